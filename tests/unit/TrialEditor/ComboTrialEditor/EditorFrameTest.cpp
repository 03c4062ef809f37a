// The editor's battle frames in the simulated host, through the scene hooks and the input hook: the
// prompt freeze, the host's busy state, recording a combo played on the device and its verification,
// previews, placements and alice's dolls.
#include <gtest/gtest.h>
#include "ModInHost.hpp"
#include <windows.h>
#include <array>
#include <string>
#include <vector>
#include "Common/MessageBoxes.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "RecordedBoxes.hpp"
#include "Trial/EditorFactory.hpp"
#include "TrialEditor/ComboTrialEditor/ComboTrialEditor.hpp"
#include "TrialTestSupport.hpp"
#include "Widgets/TextInputBox.hpp"
#include "host/Battle.hpp"
#include "host/Game.hpp"
#include "host/Host.hpp"
#include "host/SimLog.hpp"
#include "VornLib/Host.hpp"

namespace {

using nlohmann::json;

void frames(int count) {
    for (int i = 0; i < count; i++) {
        Sim::runFrame();
    }
}

// A two-move combo with a short fail timer, so a recording ends soon after the last hit. The score
// list has four elements; tests below use index 1 as the B rank and index 3 as the S rank, and
// replace an element when they need a goal out of reach.
json trialFile(const char* player = "reimu") {
    return {
            {"type", "combo"},
            {"expected", "5a 2b"},
            {"fail_timer", 40},
            {"player", {{"character", player}, {"deck", json::array()}, {"palette", 0}, {"pos", 440}}},
            {"dummy",
             {{"character", "marisa"}, {"deck", json::array()}, {"palette", 1}, {"pos", {{"x", 540}, {"y", 0}}}}},
            {"score",
             {{{"min_hits", 1}, {"min_damage", 1}, {"min_limit", 0}},
              {{"max_attempts", 5}},
              {{"max_attempts", 3}},
              {{"max_attempts", 1}}}},
    };
}

// Takes a position in the log and does not need a cleared one, so a test can mark a point and
// later ask what was played after it.
std::vector<int> soundsSince(std::size_t from) {
    std::vector<int> ids;
    const auto& events = Sim::log().events();
    for (std::size_t i = from; i < events.size(); i++) {
        if (events[i].value("kind", "") == "sound") {
            ids.push_back(events[i]["id"]);
        }
    }
    return ids;
}

class EditorFrame : public testing::Test {
protected:
    // The tests share one simulated host, so the last trial, held keys and the scene are put back
    // here before a test opens its own editor.
    void SetUp() override {
        installModInHost();
        registerTrialEditors();
        TestBoxes::boxes().clear();
        messageBoxHandler = TestBoxes::recordBox;
        currentTrial.reset();
        Sim::deviceKeys() = {};
        backToTitleScreen();
    }
    // An open prompt freezes the editor's frames, so a test that stops with one open would stall
    // the next unless the flag is cleared here.
    void TearDown() override {
        Sim::deviceKeys() = {};
        inputBoxOpen = false;
        currentTrial.reset();
    }

    // The editor opened on a trial file and in the battle, its first reset done.
    ComboTrialEditor& open(json file = trialFile(), VornLib::Character player = VornLib::CHARACTER_REIMU) {
        // The host's characters are set here and not read from the file, so a caller that changes
        // the file's player must pass the matching id as well.
        VornLib::leftPlayerInfo.character = player;
        VornLib::rightPlayerInfo.character = VornLib::CHARACTER_MARISA;
        auto* editor = new ComboTrialEditor("pack\\", "pack\\t.json", player, file);
        // currentTrial owns the editor from here on; the reference returned lasts until the next
        // open or reset.
        currentTrial.reset(editor);
        startTrialRequested = true;
        EXPECT_TRUE(framesUntil([] { return VornLib::sceneId == VornLib::Scene::battle; }, 10));
        // A reset can take several frames, because dolls are put out one at a time, so the wait
        // covers both the request and a reset still under way.
        EXPECT_TRUE(
                framesUntil([editor] { return !editor->_battle.attempt.needsReset && !editor->_resetPending; }, 20));
        return *editor;
    }

    VornLib::CharacterManager& player() { return *VornLib::getBattleManager()->leftCharacterManager; }
    VornLib::CharacterManager& dummy() { return *VornLib::getBattleManager()->rightCharacterManager; }

    // The key goes up after the last frame, without a frame that shows the release. A second tap
    // of the same key needs a frame in between, or the host sees one long press.
    void tap(bool Sim::DeviceKeys::*key, int hold = 1) {
        Sim::deviceKeys().*key = true;
        frames(hold);
        Sim::deviceKeys().*key = false;
    }

    // Record Combo chosen in combo mode, then 5A and 2B cancelled from it on the hit.
    void recordFiveATwoB(ComboTrialEditor& e) {
        // Sets the state that Record Combo leads to. _comboMode stays on until A is up, then goes
        // off while the recording runs and comes back once it ends.
        e._comboMode = true;
        e._recording = true;
        Sim::deviceKeys().a = true;
        frames(3);
        EXPECT_TRUE(e._comboMode) << "waits for the A that chose Record Combo to be released";
        Sim::deviceKeys().a = false;
        frames(1);
        ASSERT_FALSE(e._comboMode);
        ASSERT_TRUE(e._recording);
        frames(3);
        tap(&Sim::DeviceKeys::a);
        frames(6);
        // Down is pressed before B and released after it, so the frame with the press reads as 2B
        // and not 5B. The six frames before leave time for 5A to hit.
        Sim::deviceKeys().down = true;
        tap(&Sim::DeviceKeys::b);
        Sim::deviceKeys().down = false;
        ASSERT_TRUE(framesUntil([&] { return !e._recording; }, 200)) << "the fail timer ends the recording";
    }
};

TEST_F(EditorFrame, AnOpenPromptFreezesEverythingElse) {
    ComboTrialEditor& e = open();
    frames(5);
    std::string typed;
    openInputBox("Enter new combo.", "5a");
    setInputBoxCallback([&](const std::string& text) { typed = text; });
    ASSERT_TRUE(inputBoxOpen);
    // Serves as a probe: a running editor would take the request up and clear the flag within a
    // few frames.
    e._battle.attempt.needsReset = true;
    // The flag stops the battle's update from the next frame on.
    frames(1);
    const std::uint32_t before = Sim::battleSceneFrames();
    frames(10);
    EXPECT_EQ(Sim::battleSceneFrames(), before) << "the battle does not advance";
    EXPECT_TRUE(e._battle.attempt.needsReset) << "no other step runs";
    inputBoxOpen = false;
    frames(2);
    EXPECT_FALSE(e._battle.attempt.needsReset);
    EXPECT_GT(Sim::battleSceneFrames(), before);
}

TEST_F(EditorFrame, APlayedComboBecomesTheMovesAndIsVerified) {
    ComboTrialEditor& e = open();
    recordFiveATwoB(e);
    ASSERT_EQ(e._moves.size(), 2u);
    // Action 300 is 5a and 402 is 2b, the same moves the trial file asked for, now made from the
    // recorded actions.
    EXPECT_EQ(e._moves[0]->actions, std::vector<std::uint16_t>{300});
    EXPECT_EQ(e._moves[1]->actions, std::vector<std::uint16_t>{402});
    EXPECT_EQ(e.comboToString().rfind("5a 2b", 0), 0u) << "with the delay between them";
    EXPECT_TRUE(e._comboMode);
    EXPECT_GT(e._referenceScore.minHits, 1u);
    EXPECT_GT(e._referenceScore.minDamage, 0);
    EXPECT_FALSE(e._recordedInputs.empty());
    EXPECT_NE(e._recordedInputs.front().input.a, 0) << "the idle start is trimmed";
    // Marked after the recording, so a sound 40 found later comes from the verification.
    std::size_t mark = Sim::log().events().size();
    // The verification plays the combo as a preview; it is over when the record state is back at 0
    // and no preview runs.
    ASSERT_TRUE(framesUntil([&] { return e._recordState == 0 && !e._previewRunning; }, 1200));
    std::vector<int> sounds = soundsSince(mark);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 40), sounds.end()) << "verified";
    EXPECT_TRUE(TestBoxes::boxes().empty());
}

TEST_F(EditorFrame, AComboThatNoPreviewReproducesEndsInTheWarningBoxAndKeepsTheMoves) {
    ComboTrialEditor& e = open();
    recordFiveATwoB(e);
    ASSERT_EQ(e._moves.size(), 2u);
    // The goal is raised after the recording, so both tries must miss it: first the preview with
    // demo inputs, then, in state 3, the one with the recorded inputs as a macro.
    e._referenceScore.minDamage = 30000; // out of any preview's reach
    ASSERT_TRUE(framesUntil([&] { return e._recordState == 3; }, 1200)) << "the demo inputs fell short";
    EXPECT_EQ(e._setup.macro.size(), e._recordedInputs.size()) << "the recorded inputs play next";
    ASSERT_TRUE(framesUntil([&] { return e._recordState == 0 && !e._previewRunning; }, 1200));
    // The test's pack folder does not exist, so the errored copy cannot be written: the save says so in
    // its own box, then the warning.
    ASSERT_EQ(TestBoxes::boxes().size(), 2u);
    EXPECT_EQ(TestBoxes::boxes()[0].caption, "Saving error");
    EXPECT_EQ(TestBoxes::boxes()[1].caption, "Macro input recording failed");
    // The errored copy's name is the trial's full path with _errored.json added, so the first
    // .json stays in it.
    EXPECT_NE(TestBoxes::boxes()[1].text.find("pack\\t.json_errored.json"), std::string::npos);
    EXPECT_NE(TestBoxes::boxes()[1].text.find("could not be saved"), std::string::npos);
    EXPECT_TRUE(e._setup.macro.empty()) << "the macro is dropped";
    EXPECT_EQ(e._moves.size(), 2u) << "the recorded moves stay";
}

TEST_F(EditorFrame, PlayComboStartsAPreviewThatDoesNotWaitForA) {
    ComboTrialEditor& e = open();
    e._comboMode = true;
    e._comboMenuCursor = 2;
    // One frame in the mode comes first, since a press on the frame that enters it is ignored.
    frames(1);
    tap(&Sim::DeviceKeys::a);
    EXPECT_TRUE(e._previewRunning);
    // A preview started from the scene page waits for A at countdown 30; getting below 30 without
    // a further key shows that this one goes straight on.
    ASSERT_TRUE(framesUntil([&] { return e._battle.restartCountdown < 30; }, 40)) << "no wait at countdown 30";
    ASSERT_TRUE(framesUntil([&] { return e._battle.currentMove == 2; }, 300)) << "the demo plays the moves";
}

TEST_F(EditorFrame, ThePressThatEntersAModeDoesNotActInIt) {
    ComboTrialEditor& e = open();
    // The pause menu's A is still pressed on the frame it closes and enters combo mode.
    Sim::deviceKeys().a = true;
    e._comboMode = true;
    frames(1);
    Sim::deviceKeys().a = false;
    frames(2);
    EXPECT_FALSE(e._recording) << "Record Combo was not chosen by the menu's press";
    tap(&Sim::DeviceKeys::a);
    EXPECT_TRUE(e._recording) << "a press of its own chooses it";
    e._recording = false;
    e._comboMode = false;
    frames(1);

    e._placingPlayer = true;
    e._placedPlayerX = e._setup.playerX;
    // Opening pause is printed when the pause menu opens, so the console tells whether the
    // placement ended and went back to it.
    std::string console = TrialTest::captureStdout([this] { tap(&Sim::DeviceKeys::a); });
    EXPECT_TRUE(e._placingPlayer) << "the placement does not end on its first frame";
    EXPECT_EQ(console.find("Opening pause"), std::string::npos);
    // A press that got through to the player would have started 5a, action 300.
    EXPECT_EQ(player().action, 0) << "nor does the press reach the player";
    // With the key up for a frame, the next tap counts as a press of its own.
    frames(1);
    tap(&Sim::DeviceKeys::a);
    EXPECT_FALSE(e._placingPlayer);
}

TEST_F(EditorFrame, DollsArePutOutOnePerResetFrame) {
    json file = trialFile("alice");
    file["dolls"] = {{{"x", 600}, {"y", 0}, {"dir", 1}},
                     {{"x", 650}, {"y", 80}, {"dir", -1}},
                     {{"x", 700}, {"y", 0}, {"dir", 1}}};
    ComboTrialEditor& e = open(file, VornLib::CHARACTER_ALICE);
    frames(2);
    e._battle.attempt.needsReset = true;
    // The first frame starts the reset and puts out the first doll, the next two put out one each
    // and the fourth finishes it. The limit of 10 keeps a reset that hangs from hanging the test.
    int resetFrames = 0;
    frames(1);
    resetFrames++;
    while (e._resetPending && resetFrames < 10) {
        frames(1);
        resetFrames++;
    }
    EXPECT_EQ(resetFrames, 4) << "3 dolls: 4 frames";
    frames(7);
    std::vector<VornLib::ObjectManager*> objects = player().objects->list.toVector();
    std::vector<VornLib::ObjectManager*> dolls;
    for (VornLib::ObjectManager* object : objects) {
        // A doll consists of two objects, so three dolls put six on the list; the action and block
        // pick the one that stands where the doll was placed.
        if (object->action == 805 && object->actionBlockId == 8) {
            dolls.push_back(object);
        }
    }
    ASSERT_EQ(dolls.size(), 3u);
    for (std::size_t i = 0; i < 3; i++) {
        EXPECT_EQ(dolls[i]->position.x, e._setup.dolls[i].x) << i;
        EXPECT_EQ(dolls[i]->position.y, e._setup.dolls[i].y) << i;
        EXPECT_EQ(dolls[i]->direction, e._setup.dolls[i].dir) << i;
    }
    // For alice, the field that holds marisa's orrery timer carries the number of dolls.
    EXPECT_EQ(player().orreriesTimeLeft, 3) << "the doll count";
}

TEST_F(EditorFrame, ADollWhoseObjectsAreMissingDoesNotHangOrReadBeforeTheList) {
    json file = trialFile("alice");
    file["dolls"] = {{{"x", 600}, {"y", 0}, {"dir", 1}}, {{"x", 650}, {"y", 0}, {"dir", 1}}};
    ComboTrialEditor& e = open(file, VornLib::CHARACTER_ALICE);
    frames(2);
    // The reset put out its first doll; the host lost one of its two objects before the next frame.
    e._battle.attempt.needsReset = true;
    frames(1);
    // Two dolls need two placing frames, so after one frame the reset is still open with one doll
    // out: the moment before the next step looks for that doll's objects.
    ASSERT_TRUE(e._resetPending);
    ASSERT_EQ(e._battle.dollsPlaced, 1u);
    VornLib::ObjListManager* list = player().objects;
    while (list->list.count > 1) {
        // Leave a single object: the doll's thread goes first.
        auto* node = list->list.sentinel->previous;
        // Unlinks the last node by hand. The list is a ring around the sentinel, so
        // sentinel->previous is its tail. Both neighbours and the count have to change together,
        // or the count and the links would disagree.
        node->previous->next = node->next;
        node->next->previous = node->previous;
        list->list.count--;
    }
    std::string console = TrialTest::captureStdout([] { frames(1); });
    EXPECT_NE(console.find("Doll placement failed"), std::string::npos) << console;
    EXPECT_FALSE(e._resetPending) << "the remaining dolls are given up for this reset";
    // Init is printed by a reset that goes through, so giving up on the dolls does not give up the
    // reset.
    EXPECT_NE(console.find("Init"), std::string::npos) << "the reset goes on";
}

TEST_F(EditorFrame, DollModeSettlesAndItsKeysAddMoveFlipAndRemoveDolls) {
    json file = trialFile("alice");
    file["dolls"] = {{{"x", 420}, {"y", 0}, {"dir", 1}}, {{"x", 640}, {"y", 120}, {"dir", -1}}};
    ComboTrialEditor& e = open(file, VornLib::CHARACTER_ALICE);
    frames(2);
    // Counts the resets in a console text: one line reading Init stands for one reset.
    auto resets = [](const std::string& console) {
        std::size_t count = 0;
        for (std::size_t at = console.find("Init\n"); at != std::string::npos; at = console.find("Init\n", at + 1)) {
            count++;
        }
        return count;
    };
    // Read anew for each check, since a reset puts the dolls out again and pointers from before it
    // would be stale.
    auto standing = [this] {
        std::vector<VornLib::ObjectManager*> dolls;
        for (VornLib::ObjectManager* object : player().objects->list.toVector()) {
            if (object->action == 805 && object->actionBlockId == 8) {
                dolls.push_back(object);
            }
        }
        return dolls;
    };
    // Entered as the player page's Manage Dolls does: the cursor on the first doll, a reset.
    e._dollMode = true;
    e._dollCursor = 0;
    // Sixty frames are far more than one reset needs, so a mode that keeps asking for resets while
    // the old dolls are still leaving would show up as a count above 1.
    std::string console = TrialTest::captureStdout([&] {
        e.restartPreview();
        frames(60);
    });
    EXPECT_EQ(resets(console), 1u) << "the dolls of the last attempt vanish once and leave: " << console;
    EXPECT_EQ(player().objects->list.count, 4u) << "two objects per doll";

    // A on the first doll, right held for 10 frames, B: the doll moved 60 to the right.
    tap(&Sim::DeviceKeys::a);
    // Holds the doll's index plus one, so 0 can mean that none is being moved.
    EXPECT_EQ(e._movingDoll, 1u);
    // Ten frames at 6 per frame take the doll from 420 to 480.
    tap(&Sim::DeviceKeys::right, 10);
    tap(&Sim::DeviceKeys::b);
    EXPECT_EQ(e._movingDoll, 0u);
    EXPECT_EQ(e._setup.dolls[0].x, 480.0f);
    ASSERT_EQ(standing().size(), 2u);
    EXPECT_EQ(standing()[0]->position.x, 480.0f) << "the doll's object went along";
    EXPECT_TRUE(VornLib::menuManager.count == 0) << "B while moving stops moving, nothing more";

    // C flips it.
    tap(&Sim::DeviceKeys::c);
    EXPECT_EQ(e._setup.dolls[0].dir, -1);
    EXPECT_EQ(standing()[0]->direction, -1);

    // Right twice to the add slot, A adds a doll where the player stands.
    tap(&Sim::DeviceKeys::right);
    // Shows the key released for a frame, so the second tap is a new press.
    frames(1);
    tap(&Sim::DeviceKeys::right);
    // The cursor equals the number of dolls here, one past the last of them: the add slot.
    EXPECT_EQ(e._dollCursor, 2u);
    const float playerX = player().position.x;
    console = TrialTest::captureStdout([&] {
        tap(&Sim::DeviceKeys::a);
        frames(60);
    });
    ASSERT_EQ(e._setup.dolls.size(), 3u);
    EXPECT_EQ(e._setup.dolls[2].x, playerX);
    EXPECT_EQ(resets(console), 1u) << console;
    EXPECT_EQ(player().objects->list.count, 6u);
    EXPECT_EQ(standing().size(), 3u);

    // Left to the second doll, the spell card key removes it.
    tap(&Sim::DeviceKeys::left);
    EXPECT_EQ(e._dollCursor, 1u);
    console = TrialTest::captureStdout([&] {
        tap(&Sim::DeviceKeys::spellcard);
        frames(60);
    });
    ASSERT_EQ(e._setup.dolls.size(), 2u);
    EXPECT_EQ(e._setup.dolls[0].x, 480.0f);
    // Removing index 1 moves the added doll down from index 2, so its x is found here.
    EXPECT_EQ(e._setup.dolls[1].x, playerX) << "the second doll is gone";
    EXPECT_EQ(resets(console), 1u) << console;
    EXPECT_EQ(player().objects->list.count, 4u);

    // B leaves through the pause menu.
    console = TrialTest::captureStdout([&] { tap(&Sim::DeviceKeys::b); });
    EXPECT_NE(console.find("Opening pause"), std::string::npos) << console;
}

TEST_F(EditorFrame, DollModeStopsResettingWhenTheHostNeverMatchesItsCount) {
    json file = trialFile("alice");
    file["dolls"] = {{{"x", 420}, {"y", 0}, {"dir", 1}}};
    ComboTrialEditor& e = open(file, VornLib::CHARACTER_ALICE);
    frames(2);
    e._dollMode = true;
    e._dollCursor = 0;
    // A host that keeps an object of its own on the list for good.
    VornLib::ObjectManager* stray = VornLib::spawnObject(player(), 999, 100.0f, 0.0f, VornLib::RIGHT, 1, nullptr, 0);
    ASSERT_NE(stray, nullptr);
    std::string console = TrialTest::captureStdout([&] { frames(120); });
    std::size_t count = 0;
    for (std::size_t at = console.find("Init\n"); at != std::string::npos; at = console.find("Init\n", at + 1)) {
        count++;
    }
    // One doll makes two objects, and the stray makes a third that does not go away, so the count
    // can't match. The cap ends the retries; without it the mode would reset over and over and the
    // keys would get no turn.
    EXPECT_LE(count, EditorLoop::maxDollCountResets) << console;
    console = TrialTest::captureStdout([&] { tap(&Sim::DeviceKeys::b); });
    EXPECT_NE(console.find("Opening pause"), std::string::npos) << "the keys still act: " << console;
}

TEST_F(EditorFrame, ReplayedIntrosAndOutrosPlayAndAFailedLoadIsShown) {
    struct Row {
        const char* why;
        bool intro;
        const char* file;
        const char* box; // null: played
    };
    const Row rows[] = {
            {"the intro", true, "intro.lua", nullptr},
            {"the outro", false, "outro.lua", nullptr},
            {"an intro that does not load", true, "bad-intro.lua", "Intro loading error"},
            {"an outro that does not load", false, "bad-outro.lua", "Outro loading error"},
    };
    const BattleAnimationLoader saved = battleAnimationLoader;
    // The scripted loader stands in for the usual one and leaves a record in probes, where an
    // animation's updates and renders can be counted.
    battleAnimationLoader = TrialTest::scriptedLoader;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        TestBoxes::boxes().clear();
        TrialTest::probes.clear();
        // The key is the pack folder plus the file name, the path under which the probe is looked
        // up too. Eight is the number of updates checked at the end.
        TrialTest::animationLifetimes["pack\\" + std::string(row.file)] = 8;
        json file = trialFile();
        file[row.intro ? "intro" : "outro"] = row.file;
        ComboTrialEditor& e = open(file);
        frames(3);
        ASSERT_TRUE(e._introPlayed && e._outroPlayed) << "the editor starts with both played";
        std::string console = TrialTest::captureStdout([&] {
            (row.intro ? e._introReloadRequest : e._outroReloadRequest) = 1;
            frames(1);
        });
        if (row.box != nullptr) {
            ASSERT_EQ(TestBoxes::boxes().size(), 1u);
            EXPECT_EQ(TestBoxes::boxes()[0].caption, row.box);
            EXPECT_NE(TestBoxes::boxes()[0].text.find(row.file), std::string::npos) << TestBoxes::boxes()[0].text;
            EXPECT_EQ(TestBoxes::boxes()[0].type, errorBox);
            EXPECT_TRUE(e._introPlayed && e._outroPlayed) << "nothing to play";
            EXPECT_FALSE(e._battle.attempt.cleared);
            // Both sides are bools: the console must show a reset for the intro and must show none
            // for the outro.
            EXPECT_EQ(console.find("Init") != std::string::npos, row.intro) << "an intro's failure resets: " << console;
            continue;
        }
        EXPECT_TRUE(TestBoxes::boxes().empty());
        EXPECT_FALSE(row.intro ? e._introPlayed : e._outroPlayed) << "loaded, to be played";
        if (row.intro) {
            // The file puts the player at 440 and the dummy at 540, so 480 and 800 prove that the
            // positions were changed for the intro.
            EXPECT_EQ(player().position.x, 480.0f) << "the intro's layout";
            EXPECT_EQ(dummy().position.x, 800.0f);
        }
        ASSERT_TRUE(framesUntil([&] { return e._introPlayed && e._outroPlayed; }, 80)) << "played to its end";
        auto probe = TrialTest::probes.find("pack\\" + std::string(row.file));
        ASSERT_NE(probe, TrialTest::probes.end());
        EXPECT_EQ(probe->second->updates, 8);
        EXPECT_GT(probe->second->renders, 0);
        EXPECT_FALSE(e._battle.attempt.cleared) << "the outro's clear ends with it";
    }
    battleAnimationLoader = saved;
}

TEST_F(EditorFrame, APreviewShortOfTheSRankWarnsOnceItEnds) {
    for (bool reached : {true, false}) {
        SCOPED_TRACE(reached ? "S rank reached" : "S rank missed");
        TestBoxes::boxes().clear();
        json file = trialFile();
        if (!reached) {
            // Index 3 is the S rank. 30000 damage is out of reach for 5a and 2b, while the file's
            // own S rank asks for no damage.
            file["score"][3] = {{"max_attempts", 1}, {"min_damage", 30000}};
        }
        ComboTrialEditor& e = open(file);
        frames(2);
        // Hide HUD and Watch Combo Preview: the check armed, a preview requested.
        e._previewRequested = true;
        // Arms the check; the value is back at 0 once the preview has been judged.
        e._sRankCheckCountdown = 3;
        e.restartPreview();
        // The preview from the scene page waits for A.
        frames(5);
        tap(&Sim::DeviceKeys::a);
        ASSERT_TRUE(framesUntil([&] { return e._sRankCheckCountdown == 0; }, 900));
        if (reached) {
            EXPECT_TRUE(TestBoxes::boxes().empty());
        } else {
            ASSERT_EQ(TestBoxes::boxes().size(), 1u);
            EXPECT_EQ(TestBoxes::boxes()[0].caption, "S rank requirement error");
            EXPECT_EQ(TestBoxes::boxes()[0].text, "Dummy did not get S rank. The preview should always get S rank.");
            EXPECT_EQ(TestBoxes::boxes()[0].type, warningBox);
        }
        // The extra frames give a second box the time to appear if the check stayed armed.
        frames(200);
        EXPECT_EQ(TestBoxes::boxes().size(), reached ? 0u : 1u) << "one box for one preview";
    }
}

TEST_F(EditorFrame, CopyPreviewPerformanceFillsTheElementFromThePreviewAndReturnsToTheMenu) {
    ComboTrialEditor& e = open();
    frames(2);
    // The score page on the B rank (element 1), its Copy Preview Performance row.
    e._scorePageOpen = true;
    e._scoreIndex = 1;
    e._scoreRow = 3;
    const std::uint32_t attempts = e._setup.scores[1].maxAttempts;
    const std::size_t menus = VornLib::menuManager.count;
    // Emptied so that the sound count at the end starts with the press on the row.
    Sim::log().clear();
    EXPECT_FALSE(e.editScoreElement()) << "the menu closes for the run";
    // The element starts the run at 0, so what stands there afterwards was measured in the
    // preview.
    EXPECT_EQ(e._setup.scores[1].minHits, 0u) << "cleared before the run";
    frames(1);
    EXPECT_TRUE(e._copyingScore);
    EXPECT_TRUE(e._previewRunning);
    // The demo plays the moves; the combo's end resets, which ends the copy and opens the pause menu.
    std::string console =
            TrialTest::captureStdout([&] { ASSERT_TRUE(framesUntil([&] { return !e._copyingScore; }, 900)); });
    EXPECT_NE(console.find("Opening pause"), std::string::npos) << console;
    EXPECT_EQ(VornLib::menuManager.count, menus + 1);
    EXPECT_GE(e._setup.scores[1].minHits, 2u) << "5a and 2b";
    EXPECT_GT(e._setup.scores[1].minDamage, 0);
    EXPECT_EQ(e._setup.scores[1].maxAttempts, attempts) << "the attempts are not touched";
    EXPECT_EQ(e._setup.scores[0].minHits, 1u) << "the other elements stay";
    std::vector<int> sounds = soundsSince(0);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 40), 2) << "the row, then the copy's end";
}

TEST_F(EditorFrame, EachResetRefillsTheCharactersTimerAndRebuildsTheHand) {
    struct Row {
        const char* character;
        VornLib::Character id;
        const char* flag;
        // A member pointer, because the time left sits in a different field for each character;
        // one loop body can then read it.
        std::uint16_t VornLib::CharacterManager::*timer;
        std::uint16_t full;
    };
    const Row rows[] = {
            {"suika", VornLib::CHARACTER_SUIKA, "mpp", &VornLib::CharacterManager::missingPurplePowerTimeLeft, 480},
            {"patchouli", VornLib::CHARACTER_PATCHOULI, "stones", &VornLib::CharacterManager::philosophersStoneTime,
             900},
            {"marisa", VornLib::CHARACTER_MARISA, "orreries", &VornLib::CharacterManager::orreriesTimeLeft, 600},
            {"sakuya", VornLib::CHARACTER_SAKUYA, "private_square", &VornLib::CharacterManager::privateSquare, 300},
            {"youmu", VornLib::CHARACTER_YOUMU, "clones", &VornLib::CharacterManager::youmuCloneTimeLeft, 600},
    };
    for (const Row& row : rows) {
        // Without tick_timer the value is held at full; with it the value runs down, so the full
        // value after a reset is checked in the first case alone.
        for (bool tick : {false, true}) {
            SCOPED_TRACE(std::string(row.character) + (tick ? " with its timer ticking" : ""));
            json file = trialFile(row.character);
            file["player"][row.flag] = true;
            file["player"]["tick_timer"] = tick;
            file["hand"] = {1, 2, 3};
            ComboTrialEditor& e = open(file, row.id);
            frames(40);
            const std::uint16_t full = row.full;
            // Reads the field anew on each call and drops its lowest bit, so 480 and 481 both
            // count as 480, while 479 reads as 478. The full values in the table are even and lose
            // nothing.
            auto value = [&] { return static_cast<std::uint16_t>(player().*row.timer & ~1u); };
            if (tick) {
                EXPECT_LT(value(), full & ~1u) << "runs down once the attempt is under way";
            } else {
                EXPECT_EQ(value(), full & ~1u) << "held full";
            }
            // The hand used up, then a reset: the trial's hand again.
            player().cardCount = 0;
            // Both the card count and the hand's size go to 0, so the three cards seen after the
            // reset must have come from the file's hand.
            player().hand._size = 0;
            e._battle.attempt.needsReset = true;
            ASSERT_TRUE(framesUntil([&] { return !e._battle.attempt.needsReset && !e._resetPending; }, 5));
            EXPECT_EQ(player().cardCount, 3);
            frames(1);
            if (!tick) {
                EXPECT_EQ(value(), full & ~1u) << "full again after the reset";
            }
        }
    }
}

TEST_F(EditorFrame, TheDummyIsPlacedWithTheArrowsAndLandsAtOnce) {
    ComboTrialEditor& e = open();
    e._placingDummy = true;
    e._setup.dummyJump = true;
    e._setup.dummyCrouch = true;
    const float x = e._setup.dummyPos.x;
    Sim::deviceKeys().right = true;
    frames(3);
    Sim::deviceKeys().right = false;
    EXPECT_GT(e._setup.dummyPos.x, x);
    Sim::deviceKeys().up = true;
    frames(4);
    Sim::deviceKeys().up = false;
    EXPECT_GT(e._setup.dummyPos.y, 0.0f);
    EXPECT_EQ(dummy().action, 9) << "falling from where it was put";
    std::string console = TrialTest::captureStdout([this] {
        tap(&Sim::DeviceKeys::a);
        frames(1);
    });
    EXPECT_FALSE(e._placingDummy);
    EXPECT_FALSE(e._setup.dummyJump) << "a dummy held in the air neither jumps";
    EXPECT_FALSE(e._setup.dummyCrouch) << "nor crouches";
    EXPECT_NE(console.find("Opening pause"), std::string::npos) << "the pause menu opened";
}

// The game cursors the overlay drew in one render (x as the host's bar is placed, 7 left of the rectangle).
std::vector<std::array<int, 4>> cursorsDrawn(const ComboTrialEditor& e) {
    // Cleared first and rendered once outside the frame loop, so the log holds the cursors of this
    // one render.
    Sim::log().clear();
    e.render();
    std::vector<std::array<int, 4>> found;
    for (const auto& event : Sim::log().events()) {
        if (event.value("kind", "") == "cursor") {
            found.push_back({static_cast<int>(event["x"].get<float>()) + 7, static_cast<int>(event["y"].get<float>()),
                             event["width"].get<int>(), event["height"].get<int>()});
        }
    }
    return found;
}

TEST_F(EditorFrame, TheOverlayPutsItsCursorsWhereTheModeSays) {
    ComboTrialEditor& e = open();
    using Cursors = std::vector<std::array<int, 4>>;
    EXPECT_EQ(cursorsDrawn(e), Cursors{}) << "free play: no cursor";

    e._comboMode = true;
    e._comboMenuCursor = 1;
    EXPECT_EQ(cursorsDrawn(e), (Cursors{{431, 137, 112, 16}})) << "the combo menu's second item";

    e._moveListShown = true;
    e._moveCursor = 1;
    // The heights depend on how the move names are drawn, so they are measured here and not
    // written as numbers. The second row starts at 60 plus the first row's height.
    const int firstHeight = static_cast<int>(e.moveSprites(*e._moves[0]).nameSprite.getSize().y);
    const int secondHeight = static_cast<int>(e.moveSprites(*e._moves[1]).nameSprite.getSize().y);
    EXPECT_EQ(cursorsDrawn(e), (Cursors{{160, 60 + firstHeight, 50, secondHeight}})) << "the second move";

    e._comboMode = false;
    e._moveListShown = false;
    e._dollMode = true;
    e._setup.dolls = {{400.0f, 0.0f, 1}};
    e._dollCursor = 0;
    // A doll's cursor is placed through the camera, so its position and scale are fixed here to
    // make the expected rectangle hold.
    VornLib::camera.translate = {0.0f, 0.0f};
    VornLib::camera.scale = 0.5f;
    EXPECT_EQ(cursorsDrawn(e), (Cursors{{187, -16, 32, 32}})) << "half size at doll mode's scale";
    // With one doll, index 1 is past the last and so the add slot.
    e._dollCursor = 1;
    EXPECT_EQ(cursorsDrawn(e), Cursors{}) << "the add slot has no cursor";
    e._dollMode = false;
    e._setup.dolls.clear();
    e._dollCursor = 0;
    VornLib::camera.scale = 1.0f;

    e._comboMode = true;
    // _comboMode is on, which gave a cursor earlier in this test, so the empty result is due to
    // the clear.
    e._battle.attempt.cleared = true;
    EXPECT_EQ(cursorsDrawn(e), Cursors{}) << "after a clear only the prompt may be drawn";
    e._comboMode = false;
    e._battle.attempt.cleared = false;
}

} // namespace
