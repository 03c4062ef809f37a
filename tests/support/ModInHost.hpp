#pragma once
// The mod installed in the simulated host as Initialize installs it (the hand-ins, the scene hooks and
// the input hook), with the host's device and the menu fonts; for test programs that link the mod's code.
#include <functional>
#include "GamePatches.hpp"
#include "Hooks.hpp"
#include "Startup.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Widgets/MenuTheme.hpp"
#include "host/Display.hpp"
#include "host/Game.hpp"
#include "host/Host.hpp"
#include "host/SimLog.hpp"
#include "VornLib/Host.hpp"

inline void installModInHost() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    Sim::installHost();
    Sim::Display::create();
    Sim::startGame();
    createMenuFonts();
    handIn();
    installSceneHooks();
    GamePatches::installInputHook();
}

// Where each battle test starts: the title screen (two frames to get there), no menu open, one frame
// run there and the sim's log empty.
inline void backToTitleScreen() {
    if (VornLib::sceneId != VornLib::Scene::titleScreen) {
        VornLib::changeScene(VornLib::Scene::titleScreen);
        Sim::runFrame();
        Sim::runFrame();
    }
    while (VornLib::menuManager.count != 0) {
        Sim::popMenu();
    }
    Sim::runFrame();
    Sim::log().clear();
}

// Runs host frames until the condition holds; false when it still does not after the bound.
inline bool framesUntil(const std::function<bool()>& condition, int bound) {
    for (int i = 0; i < bound; i++) {
        if (condition()) {
            return true;
        }
        Sim::runFrame();
    }
    return condition();
}
