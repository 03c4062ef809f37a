/*
 * Carries out the library's operations on the host by reading and writing its globals and calling
 * its routines, through Routine, through an object's virtual table or, for the palette loader,
 * through inline assembly. Many functions only forward their arguments. The scene functions share
 * two globals: changeScene writes newSceneId and starts the loader thread, and waitForSceneChange
 * watches until sceneId has caught up.
 */
#include "VornLib/Host.hpp"
#include "VornLib/GameString.hpp"
#include <windows.h>
#include "VornLib/Routines.hpp"

namespace VornLib {

BattleManager* getBattleManager() {
    return hostRef<BattleManager*>(Address::battleManager);
}

int getCurrentMenu() {
    if (sceneId != Scene::titleScreen) {
        return 9;
    }
    // On the title scene an empty list means that no menu is open, which is the title screen
    // itself.
    if (menuManager.count == 0 || menuManager.sentinel == nullptr) {
        return 0;
    }
    // The node before the sentinel is the last of the list, taken as the top menu. The first word
    // of a menu object is its virtual table address, so comparing that word tells which class of
    // menu it is.
    auto* top = static_cast<HostAddress*>(menuManager.sentinel->previous->value);
    if (top == nullptr) {
        return 9;
    }
    switch (*top) {
        case Address::vsNetworkMenuVtable:
            return 1;
        case Address::replayMenuVtable:
            return 2;
        case Address::musicroomMenuVtable:
            return 3;
        case Address::resultMenuVtable:
            return 4;
        case Address::profileMenuVtable:
            return 5;
        case Address::configMenuVtable:
            return 6;
        case Address::deckMenuVtable:
        case Address::deckMenuVtable2:
            return 7;
        case Address::keysMenuVtable:
            return 8;
        default:
            return 9;
    }
}

std::string getCurrentMenuName() {
    // One name for each result of getCurrentMenu, in order from 0 to 9; a new menu number needs an
    // entry here and a higher bound below.
    static const char* const names[] = {"Title screen", "VSNetwork",   "Replay", "Musicroom",
                                        "Result",       "Profile",     "Config", "Deck construction",
                                        "Keys",         "Unknown menu"};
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
    // Stored before the thread is created, so that the request is in place when the loader starts
    // to run.
    newSceneId = id;
    sceneLoaderThread = CreateThread(nullptr, 0, Routine::sceneLoader.function(), nullptr, 0,
                                     &hostRef<DWORD>(Address::sceneLoaderThreadId));
}

// Blocks the caller, polling every 10 ms, and then waits one more second after the ids agree.
// There is no timeout, so it must not run on the thread that has to bring sceneId up to date.
void waitForSceneChange() {
    while (sceneId != newSceneId) {
        Sleep(10);
    }
    Sleep(1000);
}

const char* getCharacterShortName(Character id) {
    return Routine::getCharacterShortName(id);
}

void pushMenu(void* menu) {
    Routine::pushMenu(&menuManager, menu);
}

void playSE(int id) {
    Routine::playSE(id);
}

void playMusic(const char* path) {
    Routine::playMusic(path);
}

const char* profileName() {
    // The profile record keeps the player's name as a game string 0xB4 bytes in.
    constexpr std::size_t nameOffset = 0xB4;
    // The cast to bytes makes the offset count bytes rather than whole records. The result points
    // into the game's string, so copy it if it must outlast a change of the name.
    return reinterpret_cast<const GameString*>(reinterpret_cast<const std::uint8_t*>(&profileInfo) + nameOffset)
            ->c_str();
}

bool checkMenuInput(int a, int b, int c, int d) {
    return Routine::checkMenuInput(a, b, c, d);
}

void setWeather(int weather, int restart) {
    Routine::setWeather(weather, restart);
}

CharacterManager* createCharacter(CharacterWork& work, bool right, PlayerInfo& info) {
    return Routine::createCharacter(&work, right, &info);
}

ObjectManager* spawnObject(CharacterManager& owner, std::uint32_t action, float x, float y, Direction direction,
                           int layer, const float* data, int dataCount) {
    return Routine::spawnObject(&owner, action, x, y, direction, layer, data, dataCount);
}

CardInfo* findCardInfo(const DeckInfo& deck, std::uint16_t id) {
    return Routine::findCardInfo(&deck, id);
}

void loadPaletteFile(const char* path) {
    // Path and routine are kept in registers because the push moves ESP before the call reads its
    // target. The memory clobber tells the compiler that the loader changes data it cannot see,
    // the holder included.
    PaletteHolder* holder = &paletteHolder;
    HostAddress routine = Address::paletteLoader;
    // The host's loader takes the palette holder in EDI and the path on the stack, which the caller pops.
    asm volatile("pushl %[path]\n\t"
                 "call *%[routine]\n\t"
                 "addl $4, %%esp"
                 :
                 : [path] "r"(path), [routine] "r"(routine), "D"(holder)
                 : "eax", "ecx", "edx", "memory", "cc");
}

void Camera::update() {
    Routine::cameraUpdateTarget(this);
    Routine::cameraUpdateBackground(this);
}

void ObjectManager::initAnimation() {
    // The address comes from the object's own table, so an object with a different table runs its
    // own version. The __thiscall cast passes the object in ECX, and vtable must already be set.
    reinterpret_cast<void(__thiscall*)(ObjectManager*)>(vtable[4])(this);
}

void ObjectManager::animate() {
    reinterpret_cast<void(__thiscall*)(ObjectManager*)>(vtable[5])(this);
}

void ObjectManager::updateAnimation() {
    Routine::updateAnimation(this);
}

void ObjectManager::draw() {
    Routine::objectDraw(this);
}

void ObjListManager::draw(int layer) {
    Routine::objectListDraw(this, layer);
}

void ObjListManager::update() {
    Routine::objectListUpdate(this);
}

void CharacterManager::updateMove() {
    reinterpret_cast<void(__thiscall*)(CharacterManager*)>(vtable[10])(this);
}

void CharacterManager::initialize() {
    reinterpret_cast<void(__thiscall*)(CharacterManager*)>(vtable[17])(this);
}

void CharacterManager::playSfx(int id) {
    Routine::playSfx(this, id);
}

void BattleManager::updateCharacters() {
    reinterpret_cast<void(__thiscall*)(BattleManager*)>(vtable[15])(this);
}

} // namespace VornLib
