#include "Hooks.hpp"
#include <cstdio>
#include "GamePatches.hpp"
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Settings.hpp"
#include "Trial/TrialBase.hpp"
#include "VornLib/DrawUtils/Texture.hpp"
#include "VornLib/Host.hpp"

bool gameUpdateEnabled = true;
bool returningToTitle = false;

namespace {

using SceneMethod = int(__thiscall*)(void*);
using MenuDestructor = void*(__thiscall*)(void*, unsigned char);

SceneMethod originalBattleUpdate;
SceneMethod originalBattleRender;
SceneMethod originalTitleUpdate;
MenuDestructor originalTrialMenuDestroy;
SceneMethod originalTrialMenuUpdate;
SceneMethod originalTrialMenuRender;

constexpr int titleStripResource = 48;
constexpr int titleStripHighlightResource = 52;

VornLib::DrawUtils::Texture titleStrips[2];
bool titleStripsLoaded = false;

int __thiscall battleUpdateHook(void* scene) {
    if (!currentTrial) {
        return originalBattleUpdate(scene);
    }
    int result = gameUpdateEnabled ? originalBattleUpdate(scene) : currentTrial->getNextScene();
    gameUpdateEnabled = true;
    if (VornLib::menuInput.keys.a != 0) {
        result = VornLib::Scene::battle;
    }
    if (restartRequested) {
        return VornLib::Scene::titleScreen;
    }
    if (result != VornLib::Scene::loadingBattle) {
        if (result == VornLib::Scene::battle) {
            currentTrial->update(gameUpdateEnabled);
        } else {
            currentTrial.reset();
        }
    }
    returningToTitle = result == VornLib::Scene::titleScreen;
    return result == VornLib::Scene::characterSelect ? VornLib::Scene::titleScreen : result;
}

int __thiscall battleRenderHook(void* scene) {
    int result = originalBattleRender(scene);
    if (currentTrial) {
        currentTrial->render();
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
    auto* object = static_cast<char*>(scene);
    *reinterpret_cast<std::uint32_t*>(object + VornLib::Address::titleStripHandleOffset) = titleStrips[0].releaseHandle();
    *reinterpret_cast<std::uint32_t*>(object + VornLib::Address::titleStripHighlightHandleOffset) = titleStrips[1].releaseHandle();

    int result = originalTitleUpdate(scene);
    if (startTrialRequested) {
        startTrialRequested = false;
        std::puts("Moving to LOADING !");
        return VornLib::Scene::loadingBattle;
    }
    currentTrial.reset();
    return result;
}

void* __thiscall trialMenuDestroyHook(void* menu, unsigned char flags) {
    unloadMenuAssets();
    returningToTitle = false;
    return originalTrialMenuDestroy(menu, flags);
}

int __thiscall trialMenuUpdateHook(void* menu) {
    return updateTrialMenu(menu) != 0 && !returningToTitle ? 1 : 0;
}

int __thiscall trialMenuRenderHook(void* menu) {
    renderTrialMenu(menu);
    return 0;
}

constexpr VornLib::HostAddress slot(VornLib::HostAddress table, int index) {
    return table + 4 * index;
}

} // namespace

void installSceneHooks() {
    namespace A = VornLib::Address;
    originalBattleRender = GamePatches::swapVtableEntry<SceneMethod>(slot(A::battleSceneVtable, 2), &battleRenderHook);
    originalBattleUpdate = GamePatches::swapVtableEntry<SceneMethod>(slot(A::battleSceneVtable, 1), &battleUpdateHook);
    originalTrialMenuRender = GamePatches::swapVtableEntry<SceneMethod>(slot(A::resultMenuVtable, 3), &trialMenuRenderHook);
    originalTrialMenuUpdate = GamePatches::swapVtableEntry<SceneMethod>(slot(A::resultMenuVtable, 2), &trialMenuUpdateHook);
    originalTrialMenuDestroy = GamePatches::swapVtableEntry<MenuDestructor>(slot(A::resultMenuVtable, 0), &trialMenuDestroyHook);
    originalTitleUpdate = GamePatches::swapVtableEntry<SceneMethod>(slot(A::titleSceneVtable, 1), &titleUpdateHook);
}
