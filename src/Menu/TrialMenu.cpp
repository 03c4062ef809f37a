/*
 * Answers the per-frame menu calls: a pending scene change blocks the rest, a restart request
 * becomes a start request, and the b key closes the menu.
 */
#include "Menu/TrialMenu.hpp"
#include "Menu/TrialMenuState.hpp"
#include "VornLib/Host.hpp"

int updateTrialMenu(void*) {
    // Nothing else runs while a scene change is pending.
    if (VornLib::newSceneId != VornLib::sceneId) {
        return 1;
    }
    if (restartRequested) {
        restartRequested = false;
        startTrialRequested = true;
        return 1;
    }
    if (VornLib::menuInput.keys.b == 1) {
        VornLib::playSE(41);
        return 0;
    }
    return 1;
}

void renderTrialMenu(void*) {}

void unloadMenuAssets() {
    menuAssetsLoaded = false;
}
