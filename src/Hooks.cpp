/*
 * Steers the host's scenes for the running trial: the hooks run the host's method, or skip it, let
 * the trial act, and return the scene number the host goes to next. A requested trial passes from
 * the title update to loading, then each battle frame updates and draws it until the battle leads
 * elsewhere, which drops it. The trial menu hooks stand in for the host's own update and render,
 * and close the menu once returningToTitle is set.
 */
#include "Hooks.hpp"
#include <exception>
#include "Common/Log.hpp"
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Settings.hpp"
#include "Trial/TrialBase.hpp"
#include "VornLib/DrawUtils/Texture.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/Patch.hpp"

bool gameUpdateEnabled = true;
bool returningToTitle = false;

namespace {

using SceneMethod = int(__thiscall*)(void*);
using MenuDestructor = void*(__thiscall*)(void*, unsigned char);

// Live as long as the mod: the host calls through them every frame.
VornLib::VtableSlot<SceneMethod> battleUpdate;
VornLib::VtableSlot<SceneMethod> battleRender;
VornLib::VtableSlot<SceneMethod> titleUpdate;
VornLib::VtableSlot<MenuDestructor> trialMenuDestroy;
VornLib::VtableSlot<SceneMethod> trialMenuUpdate;
VornLib::VtableSlot<SceneMethod> trialMenuRender;

constexpr int titleStripResource = 48;
constexpr int titleStripHighlightResource = 52;

VornLib::DrawUtils::Texture titleStrips[2];
bool titleStripsLoaded = false;

// The host calls the scene slots from its own code, which no exception may cross: a trial step that
// throws is reported and the frame goes on without it.
template <class Step>
void guarded(const char* slotName, Step step) {
    try {
        step();
    } catch (const std::exception& error) {
        logError("%s: %s", slotName, error.what());
    } catch (...) {
        logError("%s: unknown exception", slotName);
    }
}

int __thiscall battleUpdateHook(void* scene) {
    if (!currentTrial) {
        return battleUpdate.original()(scene);
    }
    // Stays the answer if getNextScene throws inside guarded, so a failing trial keeps the battle
    // going.
    int result = VornLib::Scene::battle;
    if (gameUpdateEnabled) {
        result = battleUpdate.original()(scene);
    } else {
        guarded("Battle update", [&] { result = currentTrial->getNextScene(); });
    }
    // Set back before the trial's update, so a skip lasts one frame unless it is asked for again
    // from here on.
    gameUpdateEnabled = true;
    // While this key is down a scene change is overruled, whether the host or the trial asked for
    // it.
    if (VornLib::menuInput.keys.a != 0) {
        result = VornLib::Scene::battle;
    }
    if (restartRequested) {
        return VornLib::Scene::titleScreen;
    }
    // A reload of the battle neither updates nor drops the trial, so it is still there when the
    // battle is back.
    if (result != VornLib::Scene::loadingBattle) {
        if (result == VornLib::Scene::battle) {
            guarded("Battle update", [] { currentTrial->update(gameUpdateEnabled); });
        } else {
            currentTrial.reset();
        }
    }
    returningToTitle = result == VornLib::Scene::titleScreen;
    return result == VornLib::Scene::characterSelect ? VornLib::Scene::titleScreen : result;
}

int __thiscall battleRenderHook(void* scene) {
    int result = battleRender.original()(scene);
    if (currentTrial) {
        guarded("Battle render", [] { currentTrial->render(); });
    }
    return result;
}

int __thiscall titleUpdateHook(void* scene) {
    if (!titleStripsLoaded) {
        titleStrips[0].loadFromResource(dllModule, titleStripResource);
        titleStrips[1].loadFromResource(dllModule, titleStripHighlightResource);
        titleStripsLoaded = true;
    }
    // The title scene draws its menu with these handles; the textures must never free them.
    auto* title = static_cast<VornLib::TitleScene*>(scene);
    title->stripHandle = titleStrips[0].releaseHandle();
    title->stripHighlightHandle = titleStrips[1].releaseHandle();

    int result = titleUpdate.original()(scene);
    // Must come before the reset below: this path keeps currentTrial alive for the battle being
    // loaded, and clearing the request makes it act once.
    if (startTrialRequested) {
        startTrialRequested = false;
        logLine("Moving to LOADING !");
        return VornLib::Scene::loadingBattle;
    }
    currentTrial.reset();
    return result;
}

void* __thiscall trialMenuDestroyHook(void* menu, unsigned char flags) {
    unloadMenuAssets();
    // Cleared here so that the next trial menu does not close on its first update.
    returningToTitle = false;
    return trialMenuDestroy.original()(menu, flags);
}

int __thiscall trialMenuUpdateHook(void* menu) {
    // updateTrialMenu stands first in the condition, so it runs even on the update that closes the
    // menu.
    return updateTrialMenu(menu) != 0 && !returningToTitle ? 1 : 0;
}

int __thiscall trialMenuRenderHook(void* menu) {
    renderTrialMenu(menu);
    return 0;
}

} // namespace

void installSceneHooks() {
    namespace A = VornLib::Address;
    using VornLib::VtableSlot;
    static bool installed = false;
    if (installed) {
        return; // a second swap would take the hooks for the host's methods
    }
    installed = true;
    // Slot numbers belong to each table: in both scenes 1 is the update, while the menu has its
    // update at 2 and its render at 3.
    battleRender = VtableSlot<SceneMethod>("battle render", A::battleSceneVtable, 2, &battleRenderHook);
    battleUpdate = VtableSlot<SceneMethod>("battle update", A::battleSceneVtable, 1, &battleUpdateHook);
    trialMenuRender = VtableSlot<SceneMethod>("trial menu render", A::resultMenuVtable, 3, &trialMenuRenderHook);
    trialMenuUpdate = VtableSlot<SceneMethod>("trial menu update", A::resultMenuVtable, 2, &trialMenuUpdateHook);
    trialMenuDestroy = VtableSlot<MenuDestructor>("trial menu destroy", A::resultMenuVtable, 0, &trialMenuDestroyHook);
    titleUpdate = VtableSlot<SceneMethod>("title update", A::titleSceneVtable, 1, &titleUpdateHook);
}
