// The host's battle (see sim/README-battle.md for the model and the host items it provides): the battle
// manager, its start and end, the battle scene's frame and the menus pushed during a battle.
#include "host/BattleModel.hpp"
#include <algorithm>
#include <cstring>
#include "host/HostObjects.hpp"

namespace Sim {
namespace BattleModel {

// Runs one battle at a time. startBattle builds the manager and its two linked characters and
// publishes the manager at the host's address; endBattle releases them again, and a null manager
// means that no battle runs. In a frame battleMenusUpdate comes first: it counts how long pause is
// held and steps the top battle menu. battleSceneUpdate then holds still under a menu, opens the
// pause menu, or refreshes the inputs and advances the fight through the manager's vtable.
// menuBase divides the battle's own menus from those below them.
std::map<const void*, Fighter> fighters;
std::map<const void*, Piece> pieces;
VornLib::BattleManager* manager = nullptr;
VornLib::BattleFade* fade = nullptr;
std::uint32_t menuBase = 0;
std::uint32_t frames = 0;
std::uint32_t sceneFrames = 0;
int pauseCounter = 0;
// Without this flag the pause press that closes a menu would leave pauseCounter at 1 and the stack
// at menuBase, and battleSceneUpdate would open a new menu in the same frame.
bool menuRanThisFrame = false;

} // namespace BattleModel

using namespace BattleModel;

void startBattle() {
    endBattle();
    manager = static_cast<VornLib::BattleManager*>(gameNew(sizeof(VornLib::BattleManager)));
    std::memset(manager, 0, sizeof(VornLib::BattleManager));
    manager->vtable = reinterpret_cast<void**>(BA::battleManagerVtable);
    // The battle starts with every key of both sides released.
    leftInput()->keys = {};
    rightInput()->keys = {};
    CharacterManager* left = createCharacter(false, VornLib::leftPlayerInfo);
    CharacterManager* right = createCharacter(true, VornLib::rightPlayerInfo);
    left->opponent = right;
    right->opponent = left;
    manager->leftCharacterManager = left;
    manager->rightCharacterManager = right;
    VornLib::hostRef<VornLib::BattleManager*>(A::battleManager) = manager;
    // Written without a null check, so fade must point to its block before a battle starts.
    std::memset(fade, 0, sizeof(VornLib::BattleFade));
    VornLib::activeWeather = 21;
    VornLib::displayedWeather = 21;
    VornLib::weatherTimer = 0;
    VornLib::camera.translate = {0.0f, 0.0f};
    VornLib::camera.scale = 1.0f;
    menuBase = VornLib::menuManager.count;
    frames = 0;
    sceneFrames = 0;
    pauseCounter = 0;
    log().event("battle", {{"left", static_cast<int>(VornLib::leftPlayerInfo.character)},
                           {"right", static_cast<int>(VornLib::rightPlayerInfo.character)},
                           {"leftHand", left->cardCount},
                           {"rightHand", right->cardCount}});
}

void endBattle() {
    if (manager == nullptr) {
        return;
    }
    // Menus go before the manager, because the pause menu was constructed with a pointer to it.
    while (VornLib::menuManager.count > menuBase) {
        popMenu();
    }
    destroyCharacter(manager->leftCharacterManager);
    destroyCharacter(manager->rightCharacterManager);
    gameDelete(manager);
    manager = nullptr;
    VornLib::hostRef<VornLib::BattleManager*>(A::battleManager) = nullptr;
}

bool battleRunning() {
    return manager != nullptr;
}
std::uint32_t battleMenuBase() {
    return menuBase;
}
std::uint32_t battleFrames() {
    return frames;
}
std::uint32_t battleSceneFrames() {
    return sceneFrames;
}

int battleSceneUpdate() {
    if (manager == nullptr) {
        return VornLib::Scene::battle;
    }
    if (VornLib::menuManager.count > menuBase) {
        return VornLib::Scene::battle; // paused under a menu
    }
    if (pauseCounter == 1 && !menuRanThisFrame) {
        void* menu = gameNew(VornLib::Routine::battlePauseMenuSize);
        VornLib::Routine::pauseMenuConstructor(menu, manager);
        pushMenu(menu);
        return VornLib::Scene::battle;
    }
    sceneFrames++;
    updateSideInput(leftInput());
    updateSideInput(rightInput());
    reinterpret_cast<void(__thiscall*)(VornLib::BattleManager*)>(manager->vtable[15])(manager);
    // 21 stands for no timed weather. The decrement comes last in the condition, so a timer of 1
    // ends the weather in this frame, while a timer already at 0 leaves it running.
    if (VornLib::activeWeather != 21 && VornLib::weatherTimer > 0 && --VornLib::weatherTimer == 0) {
        log().event("weather", {{"id", 21}, {"ended", VornLib::activeWeather}});
        VornLib::activeWeather = 21;
        VornLib::displayedWeather = 21;
    }
    VornLib::Routine::cameraUpdateTarget(&VornLib::camera);
    VornLib::Routine::cameraUpdateBackground(&VornLib::camera);
    return VornLib::Scene::battle;
}

void battleMenusUpdate() {
    pauseCounter = deviceKeys().pause ? pauseCounter + 1 : 0;
    menuRanThisFrame = false;
    if (manager == nullptr || VornLib::menuManager.count <= menuBase) {
        return;
    }
    menuRanThisFrame = true;
    void* top = VornLib::menuManager.sentinel->previous->value;
    int keep = reinterpret_cast<int(__thiscall*)(void*)>((*static_cast<void***>(top))[2])(top);
    // The menu's own update may have changed the stack, so it is popped here only if it is still
    // the top one.
    if (keep == 0 && VornLib::menuManager.count > menuBase && VornLib::menuManager.sentinel->previous->value == top) {
        popMenu();
    }
}

void battleMenusRender() {
    if (manager == nullptr || VornLib::menuManager.count <= menuBase) {
        return;
    }
    std::vector<void*> menus = VornLib::menuManager.toVector();
    // Starts above the older menus and goes upwards, so the newest menu is drawn over the others.
    for (std::size_t i = menuBase; i < menus.size(); i++) {
        reinterpret_cast<int(__thiscall*)(void*)>((*static_cast<void***>(menus[i]))[3])(menus[i]);
    }
}

} // namespace Sim
