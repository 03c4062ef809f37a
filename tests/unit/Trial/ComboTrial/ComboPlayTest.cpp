// A combo trial played in the simulated battle: through the scene hooks and the input hook, with the
// player's keys on the simulated device.
#include <gtest/gtest.h>
#include "ModInHost.hpp"
#include <windows.h>
#include <algorithm>
#include <functional>
#include "GamePatches.hpp"
#include "Hooks.hpp"
#include "Common/MessageBoxes.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Trial/ComboTrial/ComboTrial.hpp"
#include "host/Battle.hpp"
#include "host/Display.hpp"
#include "host/DrawRecord.hpp"
#include "host/Game.hpp"
#include "host/Host.hpp"
#include "host/SimLog.hpp"
#include "VornLib/Host.hpp"

namespace {

// Reaches into the trial's play state.
class PlayProbe : public ComboTrial {
public:
    using ComboTrial::ComboTrial;
    // The accessors read the trial's state as it stands after the frame last run. Counters are
    // cast to plain int so that tests can compare them with literals.
    int attempts() const { return _attempts; }
    int currentMove() const { return static_cast<int>(_battle.currentMove); }
    bool demo() const { return _demoPlaying; }
    bool cleared() const { return _battle.attempt.cleared; }
    std::uint32_t successCountdown() const { return _battle.attempt.successCountdown; }
    std::int32_t restartCountdown() const { return static_cast<std::int32_t>(_battle.restartCountdown); }
    bool introDone() const { return _introPlayed; }
    bool needsReset() const { return _battle.attempt.needsReset; }
    int dollIndex() const { return static_cast<int>(_battle.dollsPlaced); }
    std::size_t moveCount() const { return _moves.size(); }
    std::uint32_t macroStep() const { return _battle.attempt.macroIndex; }
    // Only raises the flag. The trial acts on it in a later frame, so callers wait for demo()
    // before they check anything.
    void requestDemo() { _demoRequested = true; }
    // The pause menu's mirror mode: the next attempt starts mirrored.
    void mirror() {
        _mirrored = true;
        // The places are mirrored when an attempt is set up, so the flag needs a reset to take
        // effect.
        _battle.attempt.needsReset = true;
    }
};

void installOnce() {
    installModInHost();
    // Any message box becomes a test failure with its text and is answered with 1, so the frame
    // loop never waits for a click.
    messageBoxHandler = [](const std::string& text, const std::string& caption, std::uint32_t) {
        ADD_FAILURE() << caption << ": " << text;
        return 1;
    };
}

// Builds a small combo trial with the two characters 100 apart. dummyExtra is merged key by key
// into the dummy section: {"jump", true} adds a key and keeps the position.
nlohmann::json trialFile(const std::string& expected, nlohmann::json dummyExtra = nlohmann::json::object(),
                         const char* player = "reimu") {
    nlohmann::json dummy = {{"character", "marisa"},
                            {"deck", nlohmann::json::array()},
                            {"palette", 1},
                            {"pos", {{"x", 540}, {"y", 0}}}};
    dummy.update(dummyExtra);
    // The score rows run from easiest to hardest. A clear at the first try also meets the last
    // one, max_attempts 1, and scores 3, the index of that row.
    return {
            {"type", "combo"},
            {"expected", expected},
            {"fail_timer", 40},
            {"player", {{"character", player}, {"deck", nlohmann::json::array()}, {"palette", 0}, {"pos", 440}}},
            {"dummy", dummy},
            {"score",
             {{{"min_hits", 1}, {"min_damage", 1}, {"min_limit", 0}},
              {{"max_attempts", 5}},
              {{"max_attempts", 3}},
              {{"max_attempts", 1}}}},
    };
}

void frames(int count) {
    for (int i = 0; i < count; i++) {
        Sim::runFrame();
    }
}

// Runs frames until the condition holds; false when it never does within the bound.
class ComboPlay : public testing::Test {
protected:
    void SetUp() override {
        installOnce();
        // The trial of the previous test is destroyed before the game goes back to the title.
        currentTrial.reset();
        Sim::deviceKeys() = {};
        backToTitleScreen();
    }
    void TearDown() override {
        // Runs even when an ASSERT ended the test early, so a key held at that point does not
        // reach the next test.
        Sim::deviceKeys() = {};
        currentTrial.reset();
    }

    // Starts a trial and returns once its intro is over. extra is merged over the whole file, so a
    // "player" key there replaces the entire player section and must name everything it needs. The
    // reference belongs to currentTrial and is valid only until that is reset.
    PlayProbe& start(const std::string& expected, nlohmann::json dummyExtra = nlohmann::json::object(),
                     nlohmann::json extra = nlohmann::json::object(),
                     VornLib::Character player = VornLib::CHARACTER_REIMU) {
        VornLib::leftPlayerInfo.character = player;
        VornLib::rightPlayerInfo.character = VornLib::CHARACTER_MARISA;
        // Must agree with the character passed in. A character other than these three needs a
        // branch here, or the file would say reimu.
        const char* name = player == VornLib::CHARACTER_ALICE   ? "alice"
                           : player == VornLib::CHARACTER_SUIKA ? "suika"
                                                                : "reimu";
        nlohmann::json file = trialFile(expected, dummyExtra, name);
        file.update(extra);
        // Made directly and not through createTrial, so that the test gets a PlayProbe with access
        // to the play state. currentTrial owns it from the next statement on.
        auto* trial = new PlayProbe("pack\\", player, file);
        currentTrial.reset(trial);
        startTrialRequested = true;
        // Entering the battle is not enough: the intro has to be over too, because the setup of
        // the first attempt comes after it.
        EXPECT_TRUE(framesUntil([] { return VornLib::sceneId == VornLib::Scene::battle; }, 10));
        EXPECT_TRUE(framesUntil([trial] { return trial->introDone(); }, 10));
        return *trial;
    }

    // Waits out the opening demo and the restart countdown of the first real attempt.
    void skipOpeningDemo(PlayProbe& trial) {
        ASSERT_TRUE(framesUntil([&] { return trial.demo(); }, 20)) << "the first attempt is a demo";
        // Both conditions are needed. When the demo ends, the first real attempt is still counting
        // down, and a key tapped then would come too early.
        ASSERT_TRUE(framesUntil([&] { return !trial.demo() && trial.restartCountdown() == 0; }, 1200));
        ASSERT_EQ(trial.attempts(), 0);
    }

    // Holds one key for whole frames. The release is seen by the game only in the next frame the
    // caller runs.
    void tap(bool Sim::DeviceKeys::*key, int hold = 1) {
        Sim::deviceKeys().*key = true;
        frames(hold);
        Sim::deviceKeys().*key = false;
    }

    // Counts every such sound in the log, so a test that means one attempt only has to clear the
    // log first.
    int soundCount(int id) {
        int count = 0;
        for (auto& event : Sim::log().events()) {
            if (event["kind"] == "sound" && event["id"] == id) {
                count++;
            }
        }
        return count;
    }
};

} // namespace

TEST_F(ComboPlay, TheDemoShowsTheComboThenTheAttemptBegins) {
    PlayProbe& trial = start("5a");
    ASSERT_TRUE(framesUntil([&] { return trial.demo(); }, 20));
    // The demo feeds the move's inputs: the player performs 5a and the demo clears without scoring.
    ASSERT_TRUE(framesUntil([&] { return trial.cleared(); }, 600));
    EXPECT_TRUE(trial.demo());
    // Clearing in a demo starts no success countdown, which is how it differs from a clear by the
    // player.
    EXPECT_EQ(trial.successCountdown(), 0u);
    ASSERT_TRUE(framesUntil([&] { return !trial.demo(); }, 600));
    EXPECT_EQ(trial.attempts(), 0) << "a demo counts no attempt";
    EXPECT_FALSE(trial.cleared());
}

TEST_F(ComboPlay, PerformingTheComboClearsIt) {
    PlayProbe& trial = start("5a");
    skipOpeningDemo(trial);
    // The opening demo has already cleared the combo once, so its sounds are dropped before
    // counting.
    Sim::log().clear();
    tap(&Sim::DeviceKeys::a);
    ASSERT_TRUE(framesUntil([&] { return trial.cleared(); }, 60));
    EXPECT_FALSE(trial.demo());
    EXPECT_EQ(trial.currentMove(), 1);
    // The countdown starts at 120; the looser bound allows for frames that pass before the clear
    // is noticed.
    EXPECT_GT(trial.successCountdown(), 100u);
    EXPECT_EQ(soundCount(44), 1);
    EXPECT_EQ(trial.getScore(), 3) << "first try";
    // Slow motion: the host advances every frame at first, then less and less often.
    ASSERT_TRUE(framesUntil([&] { return trial.successCountdown() == 0; }, 200));
}

TEST_F(ComboPlay, AMissedComboCountsAnAttemptAfterTheFailTimer) {
    PlayProbe& trial = start("5a 2b");
    skipOpeningDemo(trial);
    // Far from the dummy the move whiffs: progress without a combo, then the fail timer resets.
    VornLib::getBattleManager()->rightCharacterManager->position.x = 1100;
    tap(&Sim::DeviceKeys::a);
    // The timer is the fail_timer of 40 from trialFile, so the attempt has to be counted well
    // within 200 frames. Progress then returns to the first move.
    ASSERT_TRUE(framesUntil([&] { return trial.attempts() == 1; }, 200));
    EXPECT_FALSE(trial.cleared());
    EXPECT_EQ(trial.currentMove(), 0);
}

TEST_F(ComboPlay, TheDummyIsHeldInPlaceUntilHit) {
    PlayProbe& trial = start("5a");
    skipOpeningDemo(trial);
    auto* dummy = VornLib::getBattleManager()->rightCharacterManager;
    dummy->position.x = 900;
    frames(1);
    // One frame is enough to bring the dummy from 900 back to 540, its x in the trial file.
    EXPECT_FLOAT_EQ(dummy->position.x, 540);
    EXPECT_TRUE(dummy->nameHidden);
}

TEST_F(ComboPlay, RequestingADemoDuringAnAttemptCountsNothing) {
    PlayProbe& trial = start("5a 2b");
    skipOpeningDemo(trial);
    // An attempt broken off for a demo is not a failed one, so the count has to stay at 0.
    trial.requestDemo();
    ASSERT_TRUE(framesUntil([&] { return trial.demo(); }, 20));
    EXPECT_EQ(trial.attempts(), 0);
}

TEST_F(ComboPlay, EveryDemoPlaysTheRecordedInputsFromTheirStart) {
    // 5a pressed for a few frames, then nothing.
    const nlohmann::json inputs = {{0, 0, 1, 0, 0, 0, 0, 0, 4}, {0, 0, 0, 0, 0, 0, 0, 0, 30}};
    PlayProbe& trial = start("5a", nlohmann::json::object(), {{"inputs", inputs}});
    ASSERT_TRUE(framesUntil([&] { return trial.demo(); }, 20));
    ASSERT_TRUE(framesUntil([&] { return trial.cleared(); }, 600)) << "the opening demo performs the combo";
    // Makes sure the step is past 0 here, so that the 0 checked further down proves the recording
    // was wound back.
    ASSERT_EQ(trial.macroStep(), 1u) << "cleared before the idle step";
    skipOpeningDemo(trial);
    trial.requestDemo();
    ASSERT_TRUE(framesUntil([&] { return trial.demo(); }, 20));
    // Had the step stayed at 1, the second demo would play only the idle row and could not clear
    // the combo.
    EXPECT_EQ(trial.macroStep(), 0u);
    ASSERT_TRUE(framesUntil([&] { return trial.cleared(); }, 600)) << "the replayed inputs perform the combo again";
    EXPECT_TRUE(trial.demo());
}

TEST_F(ComboPlay, OptionalMovesMayBeSkipped) {
    PlayProbe& trial = start("5a !5b 2b");
    skipOpeningDemo(trial);
    tap(&Sim::DeviceKeys::a);
    ASSERT_TRUE(framesUntil([&] { return trial.currentMove() == 1; }, 30));
    frames(6);
    // Down is set before the button and released after it, so the frame that sees b also sees down
    // and reads 2b.
    Sim::deviceKeys().down = true;
    tap(&Sim::DeviceKeys::b);
    Sim::deviceKeys().down = false;
    ASSERT_TRUE(framesUntil([&] { return trial.cleared(); }, 60));
    // The count goes from 1 to 3 with a single input: index 1 is passed over and index 2 is
    // performed.
    EXPECT_EQ(trial.currentMove(), 3) << "the skipped optional move counts as passed";
}

TEST_F(ComboPlay, TheMoveListShowsWhatComesNext) {
    PlayProbe& trial = start("5a !5b 2b 6a");
    skipOpeningDemo(trial);
    // The record is emptied and exactly one frame is run, so each move name appears once.
    Sim::DrawRecord::clear();
    frames(1);
    // The move names are drawn at x 120 from y 60 down; the tint is the vertices' colour.
    std::vector<std::pair<float, std::uint32_t>> rows;
    for (const auto& call : Sim::DrawRecord::calls()) {
        // Picks the names by the first vertex of each call. The margin of 1 around x 120 and y 60
        // allows for a small offset of the drawn quads.
        if (!call.vertices.empty() && call.vertices[0].x > 119 && call.vertices[0].x < 121 &&
            call.vertices[0].y >= 59) {
            rows.emplace_back(call.vertices[0].y, call.vertices[0].color);
        }
    }
    ASSERT_EQ(rows.size(), trial.moveCount());
    // Sorting by y puts the rows in list order, whatever order they were drawn in.
    std::sort(rows.begin(), rows.end());
    EXPECT_NEAR(rows[0].first, 60, 1);
    const std::uint32_t green = 0xFF60FF60, yellow = 0xFFFFFF60, white = 0xFFFFFFFF;
    EXPECT_EQ(rows[0].second, green) << "the current move";
    EXPECT_EQ(rows[1].second, yellow) << "a later optional move";
    EXPECT_EQ(rows[2].second, white) << "a later required move behind a required current one";
    EXPECT_EQ(rows[3].second, white);
    tap(&Sim::DeviceKeys::a);
    ASSERT_TRUE(framesUntil([&] { return trial.currentMove() == 1; }, 30));
    Sim::DrawRecord::clear();
    frames(1);
    rows.clear();
    for (const auto& call : Sim::DrawRecord::calls()) {
        if (!call.vertices.empty() && call.vertices[0].x > 119 && call.vertices[0].x < 121 &&
            call.vertices[0].y >= 59) {
            rows.emplace_back(call.vertices[0].y, call.vertices[0].color);
        }
    }
    std::sort(rows.begin(), rows.end());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].second, 0xFF606060u) << "done";
    EXPECT_EQ(rows[1].second, green) << "the current, optional move";
    // From an optional move the next one can be performed as well, so both are green. The colour
    // stops at 2b because that move is required, which leaves 6a white.
    EXPECT_EQ(rows[2].second, green) << "reachable past the optional move";
    EXPECT_EQ(rows[3].second, white);
}

TEST_F(ComboPlay, SlowMotionAfterAClearThinsOutTheGameFrames) {
    PlayProbe& trial = start("5a");
    skipOpeningDemo(trial);
    tap(&Sim::DeviceKeys::a);
    ASSERT_TRUE(framesUntil([&] { return trial.successCountdown() != 0; }, 60));
    ASSERT_EQ(trial.successCountdown(), 120u);
    // Taken with the countdown still at its full 120, so the difference covers the slow motion and
    // nothing before it.
    std::uint32_t before = Sim::battleSceneFrames();
    ASSERT_TRUE(framesUntil([&] { return trial.successCountdown() == 0; }, 200));
    // Updates on 120, every 2nd from 118, 3rd from 87, 4th from 56 and 5th from 25: 38 frames.
    EXPECT_NEAR(static_cast<int>(Sim::battleSceneFrames() - before), 38, 1);
}

TEST_F(ComboPlay, AJumpingDummyJumpsFromThirtyFramesBeforeTheEndOfTheCountdown) {
    PlayProbe& trial = start("5a", {{"jump", true}});
    // Early in the countdown the dummy must still stand, which proves that the jump is timed and
    // not held from the start.
    ASSERT_TRUE(framesUntil([&] { return trial.restartCountdown() > 100; }, 30));
    EXPECT_EQ(trial.getDummyInputs().vertical, 0);
    // 29 is the first value below thirty. A vertical of -1 is up, the jump.
    ASSERT_TRUE(framesUntil([&] { return trial.restartCountdown() == 29; }, 400));
    EXPECT_EQ(trial.getDummyInputs().vertical, -1);
    VornLib::KeyInput others = trial.getDummyInputs();
    // The jump uses the vertical axis alone; the buttons and the horizontal axis stay at rest.
    EXPECT_EQ(others.a + others.b + others.c + others.d + others.horizontal, 0);
}

TEST_F(ComboPlay, ScreenshotOfTheAttemptCounterAndTheMoveList) {
    PlayProbe& trial = start("5a !5b 2b 6a");
    skipOpeningDemo(trial);
    tap(&Sim::DeviceKeys::a);
    ASSERT_TRUE(framesUntil([&] { return trial.currentMove() == 1; }, 30));
    frames(1);
    // The folder may exist already, so the result is not checked; a folder that could not be made
    // shows up in the screenshot call.
    CreateDirectoryA(VANTREL_ARTIFACTS, nullptr);
    ASSERT_TRUE(Sim::Display::screenshot(std::string(VANTREL_ARTIFACTS) + "\\combo-play.png"));
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels = Sim::DrawRecord::backBuffer(width, height);
    // The rectangles below are in 640-wide screen coordinates and would cover the wrong places at
    // another size.
    ASSERT_EQ(width, 640);
    // Counts the pixels in a rectangle that pass the test. The right and bottom edges are left
    // out, and the pixel at x, y has index y * width + x.
    auto count = [&](int x0, int y0, int x1, int y1, auto test) {
        int n = 0;
        for (int y = y0; y < y1; y++) {
            for (int x = x0; x < x1; x++) {
                n += test(pixels[static_cast<std::size_t>(y) * width + x]) ? 1 : 0;
            }
        }
        return n;
    };
    // The list's green 0xFF60FF60 has red and blue at 96 and green at 255, so it passes. White
    // fails on its red, and the grey of a finished move on its green of 96.
    auto greenish = [](std::uint32_t p) {
        int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        return g > 200 && r < 140 && b < 140;
    };
    auto bright = [](std::uint32_t p) {
        return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
    };
    EXPECT_GT(count(120, 60, 300, 140, greenish), 10) << "the current and the reachable moves in green";
    EXPECT_GT(count(4, 58, 120, 88, bright), 10) << "the attempt counter";
}

TEST_F(ComboPlay, DollsArePlacedOnePerResetFrame) {
    // Three dolls at x 600, 640 and 680.
    nlohmann::json dolls = nlohmann::json::array();
    for (int i = 0; i < 3; i++) {
        dolls.push_back({{"x", 600 + 40 * i}, {"y", 0}, {"dir", 1}});
    }
    PlayProbe& trial = start("5a", nlohmann::json::object(), {{"dolls", dolls}}, VornLib::CHARACTER_ALICE);
    // Frames after the intro: one doll step each, then the full reset.
    ASSERT_TRUE(framesUntil([&] { return trial.dollIndex() == 1; }, 10));
    EXPECT_TRUE(trial.needsReset());
    // Single frames from here on, because the count has to go up by exactly one in each.
    frames(1);
    EXPECT_EQ(trial.dollIndex(), 2);
    frames(1);
    EXPECT_EQ(trial.dollIndex(), 3);
    frames(1);
    // The full reset sets the index back to 0 and clears needsReset in the same frame, so a 0
    // together with needsReset would mean the dolls are still to be placed.
    EXPECT_EQ(trial.dollIndex(), 0);
    EXPECT_FALSE(trial.needsReset());
    auto* alice = VornLib::getBattleManager()->leftCharacterManager;
    int standing = 0;
    // Counts the player's objects in action 805, to prove the dolls really exist and were not
    // merely counted.
    for (VornLib::ObjectManager* object : alice->objects->list.toVector()) {
        if (object->action == 805) {
            standing++;
        }
    }
    EXPECT_EQ(standing, 3);
    EXPECT_EQ(alice->missingPurplePowerTimeLeft, 3) << "the doll count";
}

TEST_F(ComboPlay, AKeptSpecialWhoseTimerTicksStartsEachAttemptRunning) {
    // Missing Purple Power shares its timer with Alice's doll count: the reset must not empty it for
    // Suika, or a trial with a ticking timer would start every attempt without the state it keeps.
    nlohmann::json player = {{"character", "suika"}, {"deck", nlohmann::json::array()},
                             {"palette", 0},         {"pos", 440},
                             {"mpp", true},          {"tick_timer", true}};
    // This player section replaces the one from trialFile whole, which is why character, deck,
    // palette and pos are given again beside the two keys under test.
    PlayProbe& trial = start("5a", nlohmann::json::object(), {{"player", player}}, VornLib::CHARACTER_SUIKA);
    skipOpeningDemo(trial);
    frames(10);
    const std::uint16_t left = VornLib::getBattleManager()->leftCharacterManager->missingPurplePowerTimeLeft;
    // Above 400 shows that the attempt began with the timer near its full length, below 480 that
    // it has lost some since. An emptied timer would fail the first check, a frozen one the
    // second.
    EXPECT_GT(left, 400) << "started full";
    EXPECT_LT(left, 480) << "and running down";
}

TEST_F(ComboPlay, AMirroredAttemptStartsAcrossTheStage) {
    nlohmann::json dolls = {{{"x", 600}, {"y", 0}, {"dir", 1}}, {{"x", 650}, {"y", 80}, {"dir", -1}}};
    PlayProbe& trial = start("5a", nlohmann::json::object(), {{"dolls", dolls}}, VornLib::CHARACTER_ALICE);
    skipOpeningDemo(trial);
    trial.mirror();
    // The two dolls take a frame each, and the full reset that places the characters follows.
    // Positions are read only after needsReset has gone down.
    ASSERT_TRUE(framesUntil([&] { return trial.dollIndex() == 2; }, 5));
    ASSERT_TRUE(framesUntil([&] { return !trial.needsReset(); }, 5));
    const VornLib::CharacterManager* alice = VornLib::getBattleManager()->leftCharacterManager;
    const VornLib::CharacterManager* dummy = VornLib::getBattleManager()->rightCharacterManager;
    // The stage is 1280 wide and x becomes 1280 - x: the player goes from 440 to 840 and the dummy
    // from 540 to 740. The player now stands to the right of the dummy, so both directions turn
    // round.
    EXPECT_EQ(alice->position.x, 1280.0f - 440.0f);
    EXPECT_EQ(dummy->position.x, 1280.0f - 540.0f);
    EXPECT_EQ(alice->direction, VornLib::LEFT) << "facing the dummy";
    EXPECT_EQ(dummy->direction, VornLib::RIGHT);
    std::vector<const VornLib::ObjectManager*> standing;
    for (VornLib::ObjectManager* object : alice->objects->list.toVector()) {
        if (object->action == 805 && object->actionBlockId == 8) {
            standing.push_back(object);
        }
    }
    // Has to be an ASSERT, since the loop below indexes two elements.
    ASSERT_EQ(standing.size(), 2u);
    // Dolls are mirrored like the characters: 600 becomes 680 and 650 becomes 630. The height is
    // kept, and a dir of 1 turns into LEFT, -1 into RIGHT.
    const float x[] = {1280.0f - 600.0f, 1280.0f - 650.0f};
    const float y[] = {0.0f, 80.0f};
    const VornLib::Direction dir[] = {VornLib::LEFT, VornLib::RIGHT};
    for (std::size_t i = 0; i < 2; i++) {
        EXPECT_EQ(standing[i]->position.x, x[i]) << i;
        EXPECT_EQ(standing[i]->position.y, y[i]) << i;
        EXPECT_EQ(standing[i]->direction, dir[i]) << "turned with the stage: " << i;
    }
    EXPECT_EQ(alice->missingPurplePowerTimeLeft, 2) << "the doll count";
}

TEST_F(ComboPlay, ADemoRequestedInATrialWithDollsKeepsTheAttemptCount) {
    nlohmann::json dolls = {{{"x", 620}, {"y", 0}, {"dir", 1}}, {{"x", 660}, {"y", 0}, {"dir", -1}}};
    PlayProbe& trial = start("5a", nlohmann::json::object(), {{"dolls", dolls}}, VornLib::CHARACTER_ALICE);
    skipOpeningDemo(trial);
    // Several rounds, so that a count that goes up with each demo would show.
    for (int round = 0; round < 3; round++) {
        trial.requestDemo();
        // With dolls the reset is spread over several frames, and demo() can already be true while
        // they are being placed. Waiting for needsReset as well makes sure the count is read after
        // the reset is complete, when the demo begins and again when it has ended.
        ASSERT_TRUE(framesUntil([&] { return trial.demo() && !trial.needsReset(); }, 20));
        EXPECT_EQ(trial.attempts(), 0) << "round " << round;
        ASSERT_TRUE(framesUntil([&] { return !trial.demo() && !trial.needsReset(); }, 1200));
        EXPECT_EQ(trial.attempts(), 0) << "round " << round;
    }
}
