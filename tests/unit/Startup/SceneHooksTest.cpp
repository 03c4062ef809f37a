// The scene hooks driven through the simulated host's frame loop, with a scripted test trial.
#include <gtest/gtest.h>
#include "IdleTrial.hpp"
#include "ModInHost.hpp"
#include <windows.h>
#include "GamePatches.hpp"
#include "Hooks.hpp"
#include "Common/MessageBoxes.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Settings.hpp"
#include "Trial/TrialBase.hpp"
#include "TrialTestSupport.hpp"
#include "host/Game.hpp"
#include "host/Host.hpp"
#include "host/SimLog.hpp"
#include "VornLib/Host.hpp"

namespace {

// One global carries the script to the trial and the counts back to the test, because the hooks
// hold the trial only as a TrialBase and the tests never handle a ProbeTrial directly. SetUp
// replaces it whole, so no count or switch outlives a test.
struct TrialProbe {
    // Goes up on construction and down on destruction: 1 means a trial is held, 0 that the hooks
    // destroyed it.
    int alive = 0;
    int updates = 0;
    int renders = 0;
    int nextSceneCalls = 0;
    // 5 leaves the battle running: a test that never changes it still sees Scene::battle after
    // three calls.
    int nextScene = 5;
    bool disableGameUpdate = false;
    // Which steps throw: the update, the render, the next scene.
    bool updateThrows = false;
    bool renderThrows = false;
    bool nextSceneThrows = false;
};
TrialProbe probe;

class ProbeTrial : public IdleTrial {
public:
    ProbeTrial() { probe.alive++; }
    ~ProbeTrial() override { probe.alive--; }
    // The count goes up before anything can throw, so a failing update still shows that the frame
    // reached the trial. The flag is only ever cleared here; with the switch off it stays as the
    // caller passed it.
    bool update(bool& gameUpdate) override {
        probe.updates++;
        if (probe.disableGameUpdate) {
            gameUpdate = false;
        }
        if (probe.updateThrows) {
            throw std::runtime_error("update broke");
        }
        return true;
    }
    void render() const override {
        probe.renders++;
        if (probe.renderThrows) {
            throw 7; // not even a standard exception
        }
    }
    int getNextScene() override {
        probe.nextSceneCalls++;
        if (probe.nextSceneThrows) {
            throw std::invalid_argument("next scene broke");
        }
        return probe.nextScene;
    }
};

// Hooks, message handler and factory are process-wide, while SetUp runs for each test and again
// inside the throwing test, so the static flag lets only the first call through.
void installOnce() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    installModInHost();
    // The trial menu opens on an empty packs folder; a box would block the test.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string packs = std::string(temp) + "vantrel-scene-hooks-packs";
    CreateDirectoryA(packs.c_str(), nullptr);
    std::snprintf(packsSearchPattern, sizeof(packsSearchPattern), "%s\\*", packs.c_str());
    // Turns a message box into a test failure that shows its caption and text, and answers 1 at
    // once instead of waiting for a click.
    messageBoxHandler = [](const std::string& text, const std::string& caption, std::uint32_t) {
        ADD_FAILURE() << caption << ": " << text;
        return 1;
    };
    // Makes the JSON type "probe" known to createTrial. The raw pointer made here ends up in
    // currentTrial, which deletes it; that is what brings probe.alive back down.
    trialFactories["probe"] = [](const char*, VornLib::Character, const nlohmann::json&) -> TrialBase* {
        return new ProbeTrial;
    };
}

// Reads the second int of the current scene object as the number of updates the game's battle has
// run. It means this only while the battle is the current scene, so take it after startBattle.
int battleSceneFrames() {
    auto* scene = VornLib::hostRef<int*>(VornLib::Address::currentScene);
    return scene[1];
}

void frames(int count) {
    for (int i = 0; i < count; i++) {
        Sim::runFrame();
    }
}

class SceneHooks : public testing::Test {
protected:
    // Brings the process-wide game state back to a title screen with no trial, no request, no keys
    // and no menus, wherever the previous test stopped. One test also calls it by hand to start
    // afresh for each table row.
    void SetUp() override {
        installOnce();
        // The old trial must go before the probe is replaced: its destructor lowers probe.alive,
        // and in the other order the fresh count would start at -1.
        currentTrial.reset();
        probe = TrialProbe{};
        startTrialRequested = restartRequested = false;
        Sim::deviceKeys() = {};
        frames(1);
        // A test may end in the battle, in loading or in scene 16. The change is followed by a
        // frame so that the title is really running before the menus are looked at.
        if (VornLib::sceneId != VornLib::Scene::titleScreen) {
            VornLib::changeScene(VornLib::Scene::titleScreen);
            frames(1);
        }
        // Battle tests leave the menu that startBattle pushed on the stack, and a leftover one
        // would act on the next test's title frames.
        while (VornLib::menuManager.count != 0) {
            Sim::popMenu();
        }
        ASSERT_EQ(VornLib::sceneId, VornLib::Scene::titleScreen);
        // Checked after the menus are gone, since destroying the trial menu is what clears this
        // flag.
        EXPECT_FALSE(returningToTitle);
    }

    // The trial menu open, a trial loaded and started: the battle is running.
    void startBattle() {
        // The trial menu runs in place of the host's Result menu, so pushing that one is how a
        // test opens it.
        Sim::pushMenu(Sim::createHostMenu(Sim::HostMenu::Result));
        // The trial and the request must both be set before the next frame: a title frame that
        // finds a trial without a request destroys it.
        currentTrial.reset(createTrial("pack\\", VornLib::CHARACTER_REIMU, {{"type", "probe"}}));
        startTrialRequested = true;
        frames(1);
        // One frame takes the request and leaves the title, and three more reach the battle. The
        // ASSERT macros need a void function, and a failing one leaves only this helper, not the
        // test that called it.
        ASSERT_EQ(VornLib::sceneId, VornLib::Scene::loadingBattle);
        EXPECT_FALSE(startTrialRequested);
        frames(3);
        ASSERT_EQ(VornLib::sceneId, VornLib::Scene::battle);
        ASSERT_EQ(probe.alive, 1);
    }
};

} // namespace

TEST_F(SceneHooks, StartRequestSendsTheTitleToLoadingAndOnToTheBattle) {
    startBattle();
    EXPECT_EQ(VornLib::getCurrentMenu(), 9) << "menus are not looked at in battle";
    // The battle has already run some frames by now, so the counts are compared as differences
    // from here and not as totals.
    int updates = probe.updates;
    int renders = probe.renders;
    frames(5);
    EXPECT_EQ(probe.updates, updates + 5);
    EXPECT_EQ(probe.renders, renders + 5);
    // The trial is asked for a scene only when it has switched the game's update off, which this
    // test never does.
    EXPECT_EQ(probe.nextSceneCalls, 0);
}

TEST_F(SceneHooks, ATrialThatDisablesTheGameUpdateGivesTheNextScene) {
    startBattle();
    int gameFrames = battleSceneFrames();
    // The switch acts one frame late. In the first frame the game still updates, which gives the +
    // 1 below, and then the trial clears the flag. The next three frames ask for the next scene
    // instead, which gives the 3 calls and no further game frame.
    probe.disableGameUpdate = true;
    frames(1); // the trial clears the flag
    frames(3); // each frame: the trial's next scene instead of the game's update, then the trial's update
    EXPECT_EQ(battleSceneFrames(), gameFrames + 1);
    EXPECT_EQ(probe.nextSceneCalls, 3);
    EXPECT_EQ(VornLib::sceneId, VornLib::Scene::battle);
}

TEST_F(SceneHooks, ATrialStepThatThrowsIsReportedAndTheBattleGoesOn) {
    struct Row {
        // Pointer to the probe switch this row turns on, so one loop body serves all three steps.
        bool TrialProbe::*throws;
        bool disableGameUpdate;
        const char* line;
    };
    const Row rows[] = {
            {&TrialProbe::updateThrows, false, "Battle update: update broke"},
            {&TrialProbe::renderThrows, false, "Battle render: unknown exception"},
            {&TrialProbe::nextSceneThrows, true, "Battle update: next scene broke"},
    };
    for (const Row& row : rows) {
        // The framework calls SetUp once per test, so each later row needs its own call to get
        // back to the title with a fresh probe.
        SetUp();
        startBattle();
        probe.disableGameUpdate = row.disableGameUpdate;
        // Lets the trial's update clear the flag first. Without this frame the next scene would
        // not be asked for in the first captured frame.
        frames(1);
        probe.*row.throws = true;
        const int updates = probe.updates;
        // The three frames run inside the capture, so the text holds what the hooks reported for
        // this row only.
        std::string errors = TrialTest::captureStderr([] { frames(3); });
        EXPECT_NE(errors.find(row.line), std::string::npos) << errors;
        EXPECT_EQ(VornLib::sceneId, VornLib::Scene::battle) << row.line;
        // Holds for all three rows: a throwing update is counted before it throws, and a throwing
        // render or next scene must not keep the update from being called.
        EXPECT_EQ(probe.updates, updates + 3) << row.line << ": every frame still reaches the trial";
        EXPECT_EQ(probe.alive, 1) << row.line;
        probe.*row.throws = false;
        currentTrial.reset();
    }
}

TEST_F(SceneHooks, SceneSixKeepsTheTrialWithoutUpdatingIt) {
    startBattle();
    probe.disableGameUpdate = true;
    frames(1);
    // Loading is the one change of scene out of a disabled battle that keeps the trial: it is
    // neither updated in that frame nor destroyed.
    probe.nextScene = VornLib::Scene::loadingBattle;
    int updates = probe.updates;
    frames(1);
    EXPECT_EQ(VornLib::sceneId, VornLib::Scene::loadingBattle);
    EXPECT_EQ(probe.updates, updates);
    EXPECT_EQ(probe.alive, 1);
}

TEST_F(SceneHooks, ConfirmHeldKeepsTheBattle) {
    startBattle();
    probe.disableGameUpdate = true;
    frames(1);
    probe.nextScene = VornLib::Scene::titleScreen;
    // With confirm down, the title scene the trial asks for is not taken. The battle stays and the
    // trial goes on being updated, once in each of the two frames.
    Sim::deviceKeys().a = true;
    int updates = probe.updates;
    frames(2);
    EXPECT_EQ(VornLib::sceneId, VornLib::Scene::battle);
    EXPECT_EQ(probe.updates, updates + 2);
    EXPECT_EQ(probe.alive, 1);
}

TEST_F(SceneHooks, RestartGoesToTheTitleAndStartsTheSameTrialAgain) {
    startBattle();
    // The address is kept because probe.alive alone could not tell the same trial from a new one
    // that replaced it: both give 1.
    TrialBase* trial = currentTrial.get();
    // The flag is enough by itself. The game's update is not switched off here, and the trial's
    // next scene plays no part.
    restartRequested = true;
    int updates = probe.updates;
    frames(1);
    EXPECT_EQ(VornLib::sceneId, VornLib::Scene::titleScreen);
    EXPECT_EQ(probe.updates, updates) << "the trial is not touched";
    EXPECT_EQ(currentTrial.get(), trial);
    frames(1); // the trial menu turns the restart into a start request
    EXPECT_FALSE(restartRequested);
    EXPECT_EQ(VornLib::sceneId, VornLib::Scene::loadingBattle);
    EXPECT_EQ(currentTrial.get(), trial);
    EXPECT_EQ(probe.alive, 1);
}

TEST_F(SceneHooks, QuitToTrialSelectionKeepsTheTrialMenu) {
    startBattle();
    probe.disableGameUpdate = true;
    frames(1);
    probe.nextScene = VornLib::Scene::characterSelect;
    frames(1);
    EXPECT_EQ(VornLib::sceneId, VornLib::Scene::titleScreen) << "character select becomes the title";
    EXPECT_EQ(probe.alive, 0);
    EXPECT_FALSE(returningToTitle);
    // Two more title frames give the menu the chance to close, which it would do if
    // returningToTitle were set.
    frames(2);
    EXPECT_EQ(VornLib::getCurrentMenu(), 4) << "the trial menu stays open";
}

TEST_F(SceneHooks, QuitToTheTitleClosesTheTrialMenu) {
    startBattle();
    probe.disableGameUpdate = true;
    frames(1);
    probe.nextScene = VornLib::Scene::titleScreen;
    frames(1);
    EXPECT_EQ(VornLib::sceneId, VornLib::Scene::titleScreen);
    EXPECT_EQ(probe.alive, 0);
    // The flag passes the decision on: the battle side sets it when it leaves for the title, and
    // the trial menu reads it in its next update, one frame later, and closes.
    EXPECT_TRUE(returningToTitle);
    frames(1);
    EXPECT_EQ(VornLib::menuManager.count, 0u);
    EXPECT_FALSE(returningToTitle) << "destroying the menu clears the flag";
}

TEST_F(SceneHooks, AnyOtherSceneEndsTheTrialAndIsReturned) {
    startBattle();
    probe.disableGameUpdate = true;
    frames(1);
    // A scene without a rule of its own is handed on unchanged, so 16 goes in and 16 becomes the
    // current scene.
    probe.nextScene = 16;
    frames(1);
    EXPECT_EQ(VornLib::sceneId, 16);
    EXPECT_EQ(probe.alive, 0);
}

TEST_F(SceneHooks, ATitleFrameDestroysAnyTrialLeftAlive) {
    // The same trial as in startBattle but with no start request, which is why the title frame
    // throws it away.
    currentTrial.reset(createTrial("pack\\", VornLib::CHARACTER_REIMU, {{"type", "probe"}}));
    ASSERT_EQ(probe.alive, 1);
    frames(1);
    EXPECT_EQ(probe.alive, 0);
    EXPECT_EQ(VornLib::sceneId, VornLib::Scene::titleScreen);
}

TEST_F(SceneHooks, StartRequestPrintsAndTheTrialMenuRunsInPlaceOfTheResultMenu) {
    Sim::pushMenu(Sim::createHostMenu(Sim::HostMenu::Result));
    frames(2);
    EXPECT_EQ(VornLib::getCurrentMenu(), 4);
    Sim::deviceKeys().b = true; // cancel closes the trial menu
    frames(1);
    Sim::deviceKeys().b = false;
    EXPECT_EQ(VornLib::menuManager.count, 0u);
    // The capture has to start before startBattle, because the text is printed in the frame that
    // takes the request.
    testing::internal::CaptureStdout();
    startBattle();
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Moving to LOADING !\n"), std::string::npos) << output;
}

TEST_F(SceneHooks, DestroyingTheTrialMenuAlwaysClearsReturningToTitle) {
    Sim::pushMenu(Sim::createHostMenu(Sim::HostMenu::Result));
    // Set by hand, without a battle before it, to show that the menu's destruction clears the flag
    // however it came to be set.
    returningToTitle = true;
    frames(1); // the hooked update closes the menu while the flag is set
    EXPECT_EQ(VornLib::menuManager.count, 0u);
    EXPECT_FALSE(returningToTitle);
}

TEST_F(SceneHooks, TitleStripsGoToTheTitleSceneAndAreNeverFreed) {
    frames(2);
    // The cast holds because SetUp asserted that the title is the current scene and nothing here
    // leaves it.
    const auto* title = static_cast<const VornLib::TitleScene*>(VornLib::currentScene);
    std::uint32_t plain = title->stripHandle;
    std::uint32_t highlight = title->stripHighlightHandle;
    // No resources in the test program: the loads failed and handle 0 is written.
    EXPECT_EQ(plain, 0u);
    EXPECT_EQ(highlight, 0u);
}
