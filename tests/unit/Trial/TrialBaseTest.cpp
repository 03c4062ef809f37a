// The trial base in the simulated host: music paths and loop points, intro and outro frames, the pause
// menu's slots and the patches, all given back when the trial goes.
#include "TrialTestSupport.hpp"
#include <gtest/gtest.h>
#include "VornLib/HostPatches.hpp"
#include "host/TrialSupport.hpp"

using nlohmann::json;
using TrialTest::TestTrial;
using TrialTest::TrialFixture;

// The trials of these tests load scripted animations.
BattleAnimationLoader battleAnimationLoader = TrialTest::scriptedLoader;

namespace {

// Builds the smallest trial description these tests need. Keys in extra are merged over the
// defaults, so header({{"music", 9}}) replaces the 13 and keeps the combo type, while keys not
// among the defaults are added.
json header(json extra = json::object()) {
    json trial = {{"type", "combo"}, {"music", 13}};
    trial.update(extra);
    return trial;
}

// Gives the music events logged so far in the order they happened, so a test can check both how
// many tracks were loaded and which loop points each one got.
std::vector<json> musicEvents() {
    return TrialTest::events("music");
}

} // namespace

class TrialBase_ : public TrialFixture {};

TEST_F(TrialBase_, MusicPathRules) {
    // A number is cut to its whole part and padded to two digits: 9 gives st09, 5.8 gives st05,
    // and 123 keeps its three digits. A string is taken as the path itself, with each complete
    // marker replaced by the pack folder. The last row lacks one closing brace, so it is no marker
    // and stays as written.
    const std::pair<json, std::string> cases[] = {
            {0, "data/bgm/st00.ogg"},
            {9, "data/bgm/st09.ogg"},
            {10, "data/bgm/st10.ogg"},
            {123, "data/bgm/st123.ogg"},
            {5.8, "data/bgm/st05.ogg"},
            {"data/bgm/st14.ogg", "data/bgm/st14.ogg"},
            {"{{pack_path}}bgm.ogg", "packs\\mine\\bgm.ogg"},
            {"{{pack_path}}a/{{pack_path}}b.ogg", "packs\\mine\\a/packs\\mine\\b.ogg"},
            {"{{pack_path}", "{{pack_path}"},
    };
    for (const auto& [music, path] : cases) {
        SCOPED_TRACE(music.dump());
        TestTrial trial("packs\\mine\\", header({{"music", music}}));
        EXPECT_EQ(trial._musicPath, path);
    }
    // The folder passed here is the marker itself. A replacement that went on searching from the
    // start of the inserted text would find it again each time and not come to an end.
    EXPECT_EQ(trialMusicPath("{{pack_path}}", "{{pack_path}}"), "{{pack_path}}")
            << "inserted text is not searched again";
}

TEST_F(TrialBase_, SharedKeysAndTheirTypeRules) {
    // Two of these values have the wrong type on purpose: the loop start and counter_hit are
    // strings. Each must count as not given, without an exception and without disturbing the valid
    // keys beside it.
    TestTrial trial("pack\\", header({{"intro", "in.lua"},
                                      {"outro", "out.lua"},
                                      {"music_loop_start", "12.5"},
                                      {"music_loop_end", 30},
                                      {"counter_hit", "true"}}));
    EXPECT_EQ(trial._folder, "pack\\");
    EXPECT_EQ(trial._introPath, "pack\\in.lua");
    EXPECT_EQ(trial._outroPath, "pack\\out.lua");
    EXPECT_EQ(trial._loopStart, 0.0) << "a string is no loop point";
    EXPECT_EQ(trial._loopEnd, 30.0);
    EXPECT_FALSE(VornLib::HostPatches::isCounterHitOnlyPatchApplied());
    EXPECT_TRUE(VornLib::HostPatches::isFilesystemPatchApplied());
    EXPECT_FALSE(trial._introPlayed || trial._outroPlayed);
    EXPECT_TRUE(musicEvents().empty()) << "the music waits for the intro";
    // An ASSERT, because the next lines index both entries and must not run on a shorter list. The
    // intro is loaded before the outro, and the last value of the record tells the two apart.
    ASSERT_EQ(TrialTest::loads.size(), 2u);
    EXPECT_EQ(TrialTest::loads[0], (TrialTest::Load{"pack\\", "pack\\in.lua", true}));
    EXPECT_EQ(TrialTest::loads[1], (TrialTest::Load{"pack\\", "pack\\out.lua", false}));

    // Built while the first trial is still alive. That one left the counter hit patch off, so
    // finding it on now shows that a real boolean true in this trial applied it. The intro given
    // as a number leaves the path empty.
    TestTrial numbers("pack\\", header({{"intro", 5}, {"counter_hit", true}}));
    EXPECT_EQ(numbers._introPath, "");
    EXPECT_TRUE(VornLib::HostPatches::isCounterHitOnlyPatchApplied());
}

TEST_F(TrialBase_, PatchesAndPauseSlotsAreGivenBackExactly) {
    // Taken before any trial exists, as the state to compare with. The inner block ends the
    // trial's life before the second snapshot, so its destructor has finished by then.
    TrialTest::HostSnapshot before;
    {
        TestTrial trial("pack\\", header({{"counter_hit", true}}));
        EXPECT_TRUE(VornLib::HostPatches::isFilesystemPatchApplied());
        EXPECT_TRUE(VornLib::HostPatches::isCounterHitOnlyPatchApplied());
        EXPECT_NE(TrialTest::pauseSlot(2), before.pauseUpdate);
        EXPECT_NE(TrialTest::pauseSlot(3), before.pauseRender);
        // The redirect must remember the host's own two functions, since these are what goes back
        // into slots 2 and 3 when the trial is destroyed.
        EXPECT_EQ(trial._pauseRedirect->update.original(), before.pauseUpdate);
        EXPECT_EQ(trial._pauseRedirect->render.original(), before.pauseRender);
        // The slots are already replaced at this point, yet the table's page protection must match
        // the earlier value. Write access may therefore last only for the write itself, not for
        // the trial's lifetime.
        EXPECT_EQ(TrialTest::protectionAt(VornLib::Address::pauseMenuVtable), before.tableProtection);
    }
    TrialTest::HostSnapshot after;
    EXPECT_TRUE(after == before);
    EXPECT_FALSE(VornLib::HostPatches::isFilesystemPatchApplied());
    EXPECT_FALSE(VornLib::HostPatches::isCounterHitOnlyPatchApplied());
}

// The menu builds the next trial before the one it replaces goes: the patches and the pause slots
// must stay with the new trial, and the host's own come back when the last trial goes.
TEST_F(TrialBase_, TheNextTrialKeepsThePatchesWhenTheOneBeforeGoes) {
    TrialTest::HostSnapshot before;
    // Held by pointers so that the older trial can be destroyed first, which local variables would
    // not allow: they go in reverse order of their creation.
    auto first = std::make_unique<TestTrial>("pack\\", header({{"counter_hit", true}}));
    TrialTest::HostSnapshot during;
    auto next = std::make_unique<TestTrial>("pack\\", header({{"counter_hit", true}}));
    first.reset();
    TrialTest::HostSnapshot afterFirst;
    EXPECT_TRUE(afterFirst == during) << "the next trial runs with what the first one had";
    EXPECT_TRUE(VornLib::HostPatches::isFilesystemPatchApplied());
    EXPECT_TRUE(VornLib::HostPatches::isCounterHitOnlyPatchApplied());
    // When the second trial was built, the slots already held redirected functions. It must still
    // know the host's own update function; had it saved what it found in the slot, the last
    // restore would put back a redirect in place of the host's code.
    EXPECT_EQ(next->_pauseRedirect->update.original(), before.pauseUpdate);
    next.reset();
    TrialTest::HostSnapshot after;
    EXPECT_TRUE(after == before);
    EXPECT_FALSE(VornLib::HostPatches::isFilesystemPatchApplied());
    EXPECT_FALSE(VornLib::HostPatches::isCounterHitOnlyPatchApplied());

    // A next trial without counter hits does not keep the first one's.
    first = std::make_unique<TestTrial>("pack\\", header({{"counter_hit", true}}));
    // Both trials share the filesystem patch, but only the first asked for counter hits. Once it
    // goes, the counter hit patch must follow the remaining trial's setting, while the filesystem
    // patch stays.
    next = std::make_unique<TestTrial>("pack\\", header());
    first.reset();
    EXPECT_FALSE(VornLib::HostPatches::isCounterHitOnlyPatchApplied());
    EXPECT_TRUE(VornLib::HostPatches::isFilesystemPatchApplied());
    next.reset();
    EXPECT_TRUE(TrialTest::HostSnapshot() == before);
}

TEST_F(TrialBase_, PauseMenuStepsGoToTheRunningTrial) {
    TrialTest::startBattle();
    currentTrial.reset(new TestTrial("pack\\", header()));
    // A plain pointer to the trial that currentTrial owns. It is valid until the reset at the end
    // of the test, so nothing may use it after that.
    auto* trial = static_cast<TestTrial*>(currentTrial.get());
    // The trial's answer decides whether the menu stays: 1 keeps it open over the following
    // frames, and 0 further down makes the menu count drop by one.
    trial->pauseUpdateResult = 1;
    Sim::deviceKeys().pause = true;
    TrialTest::frames(1); // the host opens its pause menu
    Sim::deviceKeys().pause = false;
    // The update count after the opening frame is taken as a starting point rather than fixed,
    // while exactly one render is required. From here on each frame must add one of both.
    int updates = trial->pauseUpdates;
    int renders = trial->pauseRenders;
    EXPECT_EQ(renders, 1);
    TrialTest::frames(3);
    EXPECT_EQ(trial->pauseUpdates, updates + 3);
    EXPECT_EQ(trial->pauseRenders, renders + 3);
    std::uint32_t depth = VornLib::menuManager.count;
    trial->pauseUpdateResult = 0;
    TrialTest::frames(1);
    EXPECT_EQ(VornLib::menuManager.count, depth - 1) << "the trial's answer closes the menu";
    // currentTrial is not local to this test, so the trial is released here instead of being left
    // to outlive the test body.
    currentTrial.reset();
}

TEST_F(TrialBase_, NoLoopPointsPlayTheTrackAsTheGameReadsIt) {
    // Missing loop points and a pair of zeros must give the same result: no hook is installed, and
    // the track's own loop points are used.
    for (json extra : {json::object(), json{{"music_loop_start", 0}, {"music_loop_end", 0}}}) {
        // The log keeps growing between passes, and each pass expects exactly one music event, so
        // the events of the pass before have to go first.
        Sim::log().clear();
        TestTrial trial("pack\\", header(extra));
        trial.updateIntro();
        EXPECT_FALSE(isBgmLoopHookInstalled());
        auto music = musicEvents();
        ASSERT_EQ(music.size(), 1u);
        EXPECT_EQ(music[0]["path"], "data/bgm/st13.ogg");
        EXPECT_EQ(music[0]["loopStart"], Sim::trackLoopStart);
        EXPECT_EQ(music[0]["loopEnd"], Sim::trackLoopEnd);
    }
}

TEST_F(TrialBase_, LoopPointsGoToTheNextMusicLoadOnly) {
    TrialTest::HostSnapshot before;
    // The trial lives inside the lambda and is gone when it returns. The checks below therefore
    // read the log and the host's state, not the trial.
    std::string console = TrialTest::captureStdout([] {
        TestTrial trial("pack\\", header({{"music_loop_start", 12.5}, {"music_loop_end", 80}}));
        trial.updateIntro();
    });
    auto music = musicEvents();
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]["loopStart"], 12.5);
    EXPECT_EQ(music[0]["loopEnd"], 80.0);
    EXPECT_FALSE(isBgmLoopHookInstalled());
    EXPECT_TRUE(TrialTest::HostSnapshot() == before) << "call bytes and code protection as before";
    EXPECT_NE(console.find("EditLoop with loop params 12.500000 80.000000\n"), std::string::npos) << console;

    // A request that does not come from a trial. The 12.5 was good for one load, so this track
    // must get its own loop start again.
    VornLib::playMusic("data/bgm/st01.ogg");
    EXPECT_EQ(Sim::lastMusicLoop().start, Sim::trackLoopStart);
}

TEST_F(TrialBase_, ASecondRequestBeforeTheLoadKeepsOneHook) {
    TrialTest::HostSnapshot before;
    // With loads held back, a request leaves its hook in place until the load runs. This opens the
    // gap in which a second request can arrive while the first is still waiting.
    Sim::deferMusicLoads(true);
    {
        TestTrial first("pack\\", header({{"music_loop_start", 1}, {"music_loop_end", 2}}));
        first.startMusic();
        EXPECT_TRUE(isBgmLoopHookInstalled());
        // The hook is already installed when this trial starts its music. Installing it a second
        // time over itself would lose the original call, so the request must only change the loop
        // points.
        TestTrial second("pack\\", header({{"music_loop_start", 3}, {"music_loop_end", 4}}));
        second.startMusic();
    }
    // Both trials are destroyed by now but their loads are still waiting. The hook and the loop
    // points must outlast the trials, and the first load to run gets 3, not the 1 its own trial
    // asked for.
    Sim::deferMusicLoads(false);
    Sim::runDeferredMusicLoads();
    auto music = musicEvents();
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[0]["loopStart"], 3.0) << "the latest loop points";
    EXPECT_EQ(music[1]["loopStart"], Sim::trackLoopStart) << "the game's own reader is back";
    EXPECT_FALSE(isBgmLoopHookInstalled());
    EXPECT_TRUE(TrialTest::HostSnapshot() == before);
}

TEST_F(TrialBase_, IntroPlaysFrameByFrameThenStartsTheMusic) {
    TrialTest::startBattle();
    // Set before the trial is built, because the scripted animation is loaded in the constructor.
    // With 3 it ends in its third update.
    TrialTest::animationLifetimes["pack\\in.lua"] = 3;
    TestTrial trial("pack\\", header({{"intro", "in.lua"}}));
    TrialTest::Probe& intro = *TrialTest::probes.at("pack\\in.lua");
    std::uint32_t battleFrames = Sim::battleFrames();
    for (int frame = 1; frame <= 3; frame++) {
        SCOPED_TRACE(frame);
        // Cleared in each pass so that the 22 must come from this call of updateIntro and not be
        // left over from the frame before.
        TrialTest::fadeLevel() = 0;
        trial.updateIntro();
        EXPECT_EQ(TrialTest::fadeLevel(), 22);
        EXPECT_EQ(intro.updates, frame);
        EXPECT_EQ(Sim::battleFrames(), battleFrames + std::uint32_t(frame)) << "both characters advance";
        // The music must start in the very frame in which the intro ends, the third one, and not
        // in the frame after it.
        EXPECT_EQ(musicEvents().size(), frame == 3 ? 1u : 0u);
        EXPECT_EQ(trial._introPlayed, frame == 3);
    }
    trial.renderIntro();
    EXPECT_EQ(intro.renders, 1);
}

TEST_F(TrialBase_, KeysReachTheIntroAndTheSkipKeyEndsIt) {
    TrialTest::startBattle();
    TrialTest::animationLifetimes["pack\\in.lua"] = 100;
    TestTrial trial("pack\\", header({{"intro", "in.lua"}}));
    TrialTest::Probe& intro = *TrialTest::probes.at("pack\\in.lua");
    // One frame's three key values, with the total number of presses the intro should have
    // received by the end of that frame.
    struct Frame {
        std::int32_t confirm, cancel, skip;
        int keyPresses;
    };
    // Confirm counts as a press at 1 but not at 2, so holding it down does not repeat. Cancel
    // still counts at 5. Skip at 2 is neither passed on as a press nor ends the intro; that takes
    // a 1, as tested after the loop.
    const Frame frames[] = {{1, 0, 0, 1}, {2, 0, 0, 1}, {0, 5, 0, 2}, {0, 0, 2, 2}};
    for (const Frame& f : frames) {
        TrialTest::menuKeys(f.confirm, f.cancel, f.skip);
        trial.updateIntro();
        EXPECT_EQ(intro.keyPresses, f.keyPresses);
    }
    EXPECT_FALSE(trial._introPlayed);
    EXPECT_TRUE(musicEvents().empty());
    TrialTest::menuKeys(0, 0, 1);
    trial.updateIntro();
    EXPECT_TRUE(trial._introPlayed);
    EXPECT_EQ(TrialTest::events("sound").back()["id"], 41);
    EXPECT_EQ(musicEvents().size(), 1u);
}

TEST_F(TrialBase_, IntroEndingInTheSkipFrameStartsTheMusicOnce) {
    TrialTest::startBattle();
    // The animation ends in its first update, the same frame in which the skip key is pressed.
    // Both are reasons to finish the intro, and together they must still lead to one music start.
    TrialTest::animationLifetimes["pack\\in.lua"] = 1;
    TrialTest::HostSnapshot before;
    {
        TestTrial trial("pack\\", header({{"intro", "in.lua"}, {"music_loop_start", 7}, {"music_loop_end", 9}}));
        Sim::deferMusicLoads(true);
        TrialTest::menuKeys(0, 0, 1);
        trial.updateIntro();
        Sim::deferMusicLoads(false);
        Sim::runDeferredMusicLoads();
        EXPECT_TRUE(trial._introPlayed);
    }
    auto music = musicEvents();
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]["loopStart"], 7.0);
    EXPECT_TRUE(TrialTest::HostSnapshot() == before);
}

TEST_F(TrialBase_, WithoutIntroTheMusicStartsInTheFirstFrame) {
    TrialTest::startBattle();
    TestTrial trial("pack\\", header());
    std::uint32_t battleFrames = Sim::battleFrames();
    trial.updateIntro();
    EXPECT_TRUE(trial._introPlayed);
    EXPECT_EQ(musicEvents().size(), 1u);
    EXPECT_EQ(Sim::battleFrames(), battleFrames);
    // The intro already counts as played, so a further call must not start the track again.
    trial.updateIntro();
    EXPECT_EQ(musicEvents().size(), 1u);
}

TEST_F(TrialBase_, OutroHoldsTheWeatherAndLeavesTheMusic) {
    TrialTest::startBattle();
    // Two updates are needed: the first leaves the outro running, the second ends it.
    TrialTest::animationLifetimes["pack\\out.lua"] = 2;
    TestTrial trial("pack\\", header({{"outro", "out.lua"}}));
    TrialTest::Probe& outro = *TrialTest::probes.at("pack\\out.lua");
    VornLib::activeWeather = 15;
    // A timer about to run out, so that the 750 found after one update shows that the outro
    // refilled it.
    VornLib::weatherTimer = 3;
    TrialTest::menuKeys(1, 0, 0);
    trial.updateOutro();
    EXPECT_EQ(VornLib::weatherTimer, 750);
    EXPECT_EQ(outro.keyPresses, 1);
    EXPECT_FALSE(trial._outroPlayed);
    TrialTest::menuKeys(0, 0, 0);
    trial.updateOutro();
    EXPECT_TRUE(trial._outroPlayed);
    EXPECT_TRUE(musicEvents().empty());
    trial.renderOutro();
    EXPECT_EQ(outro.renders, 1);

    TestTrial none("pack\\", header());
    none.updateOutro();
    EXPECT_TRUE(none._outroPlayed);

    // Long enough that the animation cannot end by itself in one update, which leaves the skip key
    // as the reason for the outro being over.
    TrialTest::animationLifetimes["pack\\out.lua"] = 100;
    TestTrial skipped("pack\\", header({{"outro", "out.lua"}}));
    TrialTest::menuKeys(0, 0, 1);
    skipped.updateOutro();
    EXPECT_TRUE(skipped._outroPlayed);
}

TEST_F(TrialBase_, AnimationsAreDestroyedWithTheTrial) {
    {
        TestTrial trial("pack\\", header({{"intro", "in.lua"}, {"outro", "out.lua"}}));
        EXPECT_EQ(TrialTest::liveAnimations, 2);
    }
    EXPECT_EQ(TrialTest::liveAnimations, 0);
    // The reverse of the loading order: the outro was loaded last and is destroyed first.
    EXPECT_EQ(TrialTest::destroyed, (std::vector<std::string>{"pack\\out.lua", "pack\\in.lua"}));
}

TEST_F(TrialBase_, AFailedAnimationLoadLeavesTheGameAsItWas) {
    // The keys are merged into the default header, and the message must match the exception's text
    // in full.
    struct Case {
        json keys;
        std::string message;
    };
    const Case cases[] = {
            {{{"intro", "bad.lua"}, {"counter_hit", true}}, "Cannot load intro file \"pack\\bad.lua\":no such script"},
            {{{"intro", "in.lua"}, {"outro", "bad.lua"}, {"counter_hit", true}},
             "Cannot load outro file \"pack\\bad.lua\":no such script"},
            // Paths out of the pack folder are refused before anything is loaded.
            {{{"intro", "../../outside.lua"}, {"counter_hit", true}},
             "The \"intro\" field is invalid: the path \"../../outside.lua\" leaves the pack folder."},
            {{{"intro", "in.lua"}, {"outro", "..\\outside.dll"}},
             "The \"outro\" field is invalid: the path \"..\\outside.dll\" leaves the pack folder."},
            {{{"intro", "C:\\outside.lua"}},
             "The \"intro\" field is invalid: the path \"C:\\outside.lua\" leaves the pack folder."},
            {{{"outro", "/outside.lua"}},
             "The \"outro\" field is invalid: the path \"/outside.lua\" leaves the pack folder."},
            {{{"intro", "scripts/.. /../outside.lua"}},
             "The \"intro\" field is invalid: the path \"scripts/.. /../outside.lua\" leaves the pack folder."},
            // A device would be opened as a script, and the game would wait on it for good.
            {{{"intro", "COM1.lua"}},
             "The \"intro\" field is invalid: the path \"COM1.lua\" names a device, not a file."},
            {{{"outro", "sub/AUX.lua"}},
             "The \"outro\" field is invalid: the path \"sub/AUX.lua\" names a device, not a file."},
            {{{"intro", "con .lua"}},
             "The \"intro\" field is invalid: the path \"con .lua\" names a device, not a file."},
            // Music from the pack or the game's data only.
            {{{"music", "C:/outside.ogg"}},
             "The \"music\" field is invalid: Cannot open C:/outside.ogg: it is not inside the pack folder or the "
             "game's data."},
            {{{"music", "{{pack_path}}../other/x.ogg"}},
             "The \"music\" field is invalid: Cannot open pack\\../other/x.ogg: it is not inside the pack folder or "
             "the game's data."},
            {{{"music", "data/bgm/CONOUT$.ogg"}},
             "The \"music\" field is invalid: Cannot open data/bgm/CONOUT$.ogg: it is not inside the pack folder "
             "or the game's data."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TrialTest::HostSnapshot before;
        // Loads are gathered across passes, so the list is emptied to make the check at the end
        // speak for this case alone.
        TrialTest::loads.clear();
        try {
            // When a constructor throws, the destructor of that object does not run. In the second
            // case the intro is already loaded when the outro fails, so its animation and any
            // patches applied by then must be given back on the way out.
            TestTrial trial("pack\\", header(c.keys));
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        EXPECT_TRUE(TrialTest::HostSnapshot() == before);
        EXPECT_FALSE(VornLib::HostPatches::isFilesystemPatchApplied());
        EXPECT_FALSE(VornLib::HostPatches::isCounterHitOnlyPatchApplied());
        EXPECT_EQ(TrialTest::liveAnimations, 0);
        // The first two cases fail inside the loader, so loads are expected there and not checked.
        // The others must be refused earlier: a good in.lua beside an outro outside the pack is
        // not loaded either, so both paths have to be checked before the first load.
        if (c.message.find("leaves the pack folder") != std::string::npos ||
            c.message.find("device") != std::string::npos || c.message.find("Cannot open") != std::string::npos) {
            EXPECT_TRUE(TrialTest::loads.empty()) << "nothing from outside the pack is loaded";
        }
    }
}
