#include "VornLib/Host.hpp"
#include <windows.h>

namespace VornLib {

BattleManager* getBattleManager() {
    return hostRef<BattleManager*>(Address::battleManager);
}

int getCurrentMenu() {
    if (sceneId != Scene::titleScreen) {
        return 9;
    }
    if (menuManager.count == 0 || menuManager.sentinel == nullptr) {
        return 0;
    }
    auto* top = static_cast<HostAddress*>(menuManager.sentinel->previous->value);
    if (top == nullptr) {
        return 9;
    }
    switch (*top) {
    case Address::vsNetworkMenuVtable: return 1;
    case Address::replayMenuVtable: return 2;
    case Address::musicroomMenuVtable: return 3;
    case Address::resultMenuVtable: return 4;
    case Address::profileMenuVtable: return 5;
    case Address::configMenuVtable: return 6;
    case Address::deckMenuVtable:
    case Address::deckMenuVtable2: return 7;
    case Address::keysMenuVtable: return 8;
    default: return 9;
    }
}

std::string getCurrentMenuName() {
    static const char* const names[] = {"Title screen", "VSNetwork", "Replay", "Musicroom", "Result",
                                        "Profile", "Config", "Deck construction", "Keys", "Unknown menu"};
    int menu = getCurrentMenu();
    if (menu < 0 || menu > 9) {
        return "Invalid menu";
    }
    return names[menu];
}

void changeScene(int id) {
    if (id == sceneId) {
        return;
    }
    newSceneId = id;
    hostRef<HANDLE>(Address::sceneLoaderThread) =
        CreateThread(nullptr, 0, hostFunction<LPTHREAD_START_ROUTINE>(Address::sceneLoader), nullptr, 0,
                     &hostRef<DWORD>(Address::sceneLoaderThreadId));
}

void waitForSceneChange() {
    while (sceneId != newSceneId) {
        Sleep(10);
    }
    Sleep(1000);
}

const char* getCharacterShortName(Character id) {
    return hostFunction<const char*(__cdecl*)(Character)>(Address::getCharacterShortName)(id);
}

void pushMenu(void* menu) {
    hostFunction<void(__thiscall*)(void*, void*)>(Address::pushMenu)(&menuManager, menu);
}

void playSE(int id) {
    hostFunction<void(__cdecl*)(int)>(Address::playSE)(id);
}

void setWeather(int weather, int restart) {
    hostFunction<void(__cdecl*)(int, int)>(Address::setWeather)(weather, restart);
}

void ObjectManager::initAnimation() {
    reinterpret_cast<void(__thiscall*)(ObjectManager*)>(vtable[4])(this);
}

void ObjectManager::animate() {
    reinterpret_cast<void(__thiscall*)(ObjectManager*)>(vtable[5])(this);
}

void ObjectManager::updateAnimation() {
    hostFunction<void(__thiscall*)(ObjectManager*)>(Address::updateAnimation)(this);
}

void CharacterManager::playSfx(int id) {
    hostFunction<void(__thiscall*)(CharacterManager*, int)>(Address::playSfx)(this, id);
}

void BattleManager::updateCharacters() {
    reinterpret_cast<void(__thiscall*)(BattleManager*)>(vtable[15])(this);
}

} // namespace VornLib
