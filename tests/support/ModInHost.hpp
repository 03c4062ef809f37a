#pragma once
// The mod installed in the simulated host as Initialize installs it (the scene hooks and the input
// hook), with the host's device and the menu fonts; for test programs that link the mod's code.
#include <functional>
#include "GamePatches.hpp"
#include "Hooks.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Widgets/MenuTheme.hpp"
#include "host/Display.hpp"
#include "host/Game.hpp"
#include "host/Host.hpp"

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
    installSceneHooks();
    GamePatches::installInputHook();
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
