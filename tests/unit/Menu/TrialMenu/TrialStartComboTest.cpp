// The combo trial started from trial files through the start routine, then played in the simulated
// battle: sound files start, hostile ones are refused with a message or play without harm.
#include <gtest/gtest.h>
#include "ModInHost.hpp"
#include <windows.h>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <functional>
#include "GamePatches.hpp"
#include "Hooks.hpp"
#include "Common/MessageBoxes.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Menu/TrialMenu/TrialStart.hpp"
#include "Trial/TrialBase.hpp"
#include "host/Display.hpp"
#include "host/Game.hpp"
#include "host/Host.hpp"
#include "host/SimLog.hpp"
#include "VornLib/Host.hpp"

using nlohmann::json;

namespace {

// Kept outside the fixture because the handler that fills it stays installed from test to test;
// SetUp empties it.
std::vector<std::string> boxes;

void installOnce() {
    installModInHost();
    // Takes the place of real message boxes, which would wait for a click, and records their text
    // so that tests can tell a refusal with a message from a silent one.
    messageBoxHandler = [](const std::string& text, const std::string& caption, std::uint32_t) {
        boxes.push_back(caption + ": " + text);
        return 1;
    };
}

// "5a 5a ... 5a", count moves.
std::string repeatedMove(int count) {
    // The first move is there from the start, so the loop adds count - 1 more and no trailing
    // blank; a count below 1 still gives one move.
    std::string moves = "5a";
    for (int i = 1; i < count; i++) {
        moves += " 5a";
    }
    return moves;
}

// A valid trial that the tests below start from, changing single fields. The player's pos is a
// plain number while the dummy's is an object with x and y; some of the altered cases swap exactly
// these two forms.
json comboTrial() {
    return {
            {"type", "combo"},
            {"player", {{"character", "reimu"}, {"palette", 0}, {"deck", json::array()}, {"pos", 400}}},
            {"dummy",
             {{"character", "marisa"}, {"palette", 1}, {"deck", json::array()}, {"pos", {{"x", 700}, {"y", 0}}}}},
            {"stage", 12},
            {"music", 13},
            {"expected", "5a 5a 2b"},
            {"score",
             {{{"min_hits", 3}, {"min_damage", 800}, {"min_limit", 0}},
              {{"max_attempts", 20}},
              {{"max_attempts", 10}},
              {{"max_attempts", 3}}}},
    };
}

// Trial, editor flag, scene, keys and log are globals that outlive a test, so they are reset
// before each one. start() writes a trial file, hands it to the start routine and runs frames
// until the battle is reached.
class TrialStartCombo : public testing::Test {
protected:
    void SetUp() override {
        if (!isTrialTypeKnown("combo")) {
            GTEST_SKIP() << "no combo trial registered";
        }
        installOnce();
        boxes.clear();
        currentTrial.reset();
        editorMode = false;
        startTrialRequested = false;
        // A key still held from an earlier test would otherwise count as input in this one.
        Sim::deviceKeys() = {};
        backToTitleScreen();
        directory = std::filesystem::temp_directory_path() / "vantrel-trial-start-combo";
        std::filesystem::create_directories(directory);
        Sim::log().clear();
    }
    void TearDown() override {
        currentTrial.reset();
        backToTitleScreen();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    // Starts the file as the trial menu does; true when the battle runs with the trial.
    bool start(const json& trial) {
        std::string path = (directory / "trial.json").string();
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before startTrialFile reads it.
        std::ofstream(path) << trial.dump();
        std::string folder = directory.string() + "\\";
        startTrialFile(folder.c_str(), path);
        // Copied before more frames run, so boxes that appear later, during loading or battle,
        // don't count as messages of the start.
        startBoxes = boxes;
        if (!startTrialRequested) {
            return false;
        }
        // Allows 20 frames for the change of scene. A battle reached without a current trial
        // counts as not started.
        return framesUntil([] { return VornLib::sceneId == VornLib::Scene::battle; }, 20) && currentTrial != nullptr;
    }

    std::filesystem::path directory;
    // The boxes the start itself showed.
    std::vector<std::string> startBoxes;
};

} // namespace

TEST_F(TrialStartCombo, ASoundFileStartsAndPlays) {
    ASSERT_TRUE(start(comboTrial()));
    // The streamed text is evaluated only when the check fails, which is when the list has a first
    // element.
    EXPECT_TRUE(startBoxes.empty()) << startBoxes.front();
    EXPECT_EQ(VornLib::leftPlayerInfo.character, VornLib::CHARACTER_REIMU);
    EXPECT_EQ(VornLib::rightPlayerInfo.character, VornLib::CHARACTER_MARISA);
    EXPECT_EQ(VornLib::stageId, 12);
    EXPECT_EQ(VornLib::musicId, 13);
    int setups = 0;
    for (const json& event : Sim::log().events()) {
        if (event["kind"] == "battle-setup") {
            setups++;
            EXPECT_EQ(event["mode"], 3);
            EXPECT_EQ(event["option"], 0);
        }
    }
    // The checks inside the loop say nothing if no such event was logged; the count makes sure
    // there was exactly one.
    EXPECT_EQ(setups, 1);
    // Without input the battle must last 300 frames with its trial still set; the loop ends early
    // if the scene changes, and the checks after it then fail.
    for (int i = 0; i < 300 && VornLib::sceneId == VornLib::Scene::battle; i++) {
        Sim::runFrame();
    }
    EXPECT_EQ(VornLib::sceneId, VornLib::Scene::battle);
    EXPECT_NE(currentTrial, nullptr);
}

TEST_F(TrialStartCombo, HostileFilesAreRefusedOrPlayHarmlessly) {
    // Builds a new trial for each change, so the cases don't inherit each other's edits.
    auto edit = [](const std::function<void(json&)>& change) {
        json trial = comboTrial();
        change(trial);
        return trial;
    };
    json hugeMacro = json::array();
    // Twenty thousand items, most of their values at or near the limits of 32-bit integers, so
    // both the length of the macro and arithmetic on its items are put under strain.
    for (int i = 0; i < 20000; i++) {
        hugeMacro.push_back({2147483647, -2147483647, 2147483647, 1, 0, 2147483647, 1, 1, 4294967295.0, 5, 6});
    }
    const std::pair<const char*, json> cases[] = {
            {"absurd positions", edit([](json& t) {
                 t["player"]["pos"] = 1e308;
                 t["dummy"]["pos"] = {{"x", -1e308}, {"y", 1e308}};
             })},
            {"positions of the wrong type", edit([](json& t) {
                 t["player"]["pos"] = {{"x", 1}};
                 t["dummy"]["pos"] = 3;
             })},
            {"huge macro", edit([&](json& t) { t["inputs"] = hugeMacro; })},
            {"short macro items", edit([](json& t) {
                 t["inputs"] = {{1, 2}, json::array(), "x"};
             })},
            {"empty expected", edit([](json& t) { t["expected"] = ""; })},
            {"blank expected", edit([](json& t) { t["expected"] = "   "; })},
            {"long expected", edit([](json& t) {
                 std::string moves = "5a";
                 t["expected"] = repeatedMove(1000);
             })},
            {"empty score list", edit([](json& t) { t["score"] = json::array(); })},
            {"score elements of the wrong type", edit([](json& t) {
                 t["score"] = {1, 2, 3, 4};
             })},
            {"negative fail timer", edit([](json& t) { t["fail_timer"] = -1; })},
            {"huge fail timer", edit([](json& t) { t["fail_timer"] = 1e300; })},
            {"absurd weather and card cost", edit([](json& t) {
                 t["weather"] = 100000;
                 t["uniform_card_cost"] = -5;
             })},
            {"absurd skills and hand", edit([](json& t) {
                 t["skills"] = {{9, 200}, {-1, -1}, {2, 1e300}, {0, 0}, {1, 1}, {1, 1}};
                 t["hand"] = json::array({70000, -1, 1e300});
             })},
            {"absurd dolls", edit([](json& t) {
                 t["player"]["character"] = "alice";
                 t["dolls"] = {{{"x", 1e308}, {"y", -1e308}, {"dir", 1000}}, {{"x", 0}, {"y", 0}, {"dir", -1e300}}};
             })},
    };
    for (const auto& [name, trial] : cases) {
        SCOPED_TRACE(name);
        // Called by hand, with TearDown at the end of the pass, so each case starts from the title
        // screen with no boxes or trial from the one before. The framework also calls both around
        // the whole test, so they have to bear being repeated.
        SetUp();
        // Both outcomes are accepted: the trial plays for up to 600 frames, or it is refused. What
        // fails is a start that gets nowhere without showing a message.
        if (start(trial)) {
            int frames = 0;
            for (; frames < 600 && VornLib::sceneId == VornLib::Scene::battle; frames++) {
                Sim::runFrame();
            }
            std::printf("[ outcome  ] %s: played %d frames\n", name, frames);
        } else {
            // Has to be an ASSERT, since back() below needs at least one element.
            ASSERT_FALSE(startBoxes.empty()) << "a refusal gets a message";
            EXPECT_FALSE(startTrialRequested);
            std::printf("[ outcome  ] %s: refused: %s\n", name, startBoxes.back().c_str());
        }
        TearDown();
    }
}

// Known fault of the play screen: two thousand expected moves end the game with std::bad_alloc on the
// first battle frame. Run with --gtest_also_run_disabled_tests.
TEST_F(TrialStartCombo, AVeryLongExpectedComboDoesNotEndTheGame) {
    json trial = comboTrial();
    // Twice the length of the "long expected" case in the table above.
    trial["expected"] = repeatedMove(2000);
    if (start(trial)) {
        for (int i = 0; i < 60 && VornLib::sceneId == VornLib::Scene::battle; i++) {
            Sim::runFrame();
        }
    } else {
        // A refusal would do as well, as long as the player is shown a message.
        EXPECT_FALSE(startBoxes.empty());
    }
}
