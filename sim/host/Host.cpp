#include "host/Host.hpp"
#include <windows.h>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include "host/Battle.hpp"
#include "host/DeckScreen.hpp"
#include "host/Game.hpp"
#include "host/HostObjects.hpp"
#include "host/Keyboard.hpp"
#include "host/Scenario.hpp"
#include "host/Textures.hpp"
#include "host/TrialSupport.hpp"
#include "host/SimLog.hpp"
#include "VornLib/Host.hpp" // host globals only
#include "VornLib/Patch.hpp"
#include "VornLib/DeckEditMenu.hpp"
#include "VornLib/DeviceLock.hpp"
#include "VornLib/HostRoutines.hpp"
#include "VornLib/Routines.hpp"

namespace Sim {
namespace A = VornLib::Address;

// ---- game heap ----

namespace {
// Never destroyed: the game's objects are freed up to the very end of the process, after every
// ordinary static is gone.
std::mutex& heapMutex = *new std::mutex;
// Maps each live block to the size it was requested with, so a free can be recognised and
// liveBytes lowered by the same amount. heapMutex guards both this map and the counters in heap.
std::unordered_map<void*, std::size_t>& heapBlocks = *new std::unordered_map<void*, std::size_t>;
HeapStats heap{};

// Zero means that no failure is armed, so a request for zero bytes cannot be chosen to fail.
std::size_t failingAllocationSize = 0;

void* __cdecl hostOperatorNew(std::size_t size) {
    if (failingAllocationSize != 0 && size == failingAllocationSize) {
        // Disarmed before answering null, so one matching request fails and the next succeeds.
        // Code that calls gameNew directly never passes this check.
        failingAllocationSize = 0;
        return nullptr;
    }
    return gameNew(size);
}
void __cdecl hostOperatorDelete(void* block) {
    gameDelete(block);
}
} // namespace

void* gameNew(std::size_t size) {
    // malloc may answer null for zero bytes, so such a request takes one byte. The map still
    // records 0, which keeps liveBytes equal to the sum of the requested sizes.
    void* block = std::malloc(size == 0 ? 1 : size);
    std::lock_guard lock(heapMutex);
    heapBlocks[block] = size;
    heap.liveBlocks++;
    heap.liveBytes += size;
    heap.allocations++;
    return block;
}

void gameDelete(void* block) {
    if (block == nullptr) {
        return;
    }
    std::lock_guard lock(heapMutex);
    auto it = heapBlocks.find(block);
    // An unknown pointer is counted and logged but not handed to std::free, which would corrupt
    // the C heap. Freeing a block twice also ends here, as long as its address has not been handed
    // out again, because the first free erased its entry.
    if (it == heapBlocks.end()) {
        heap.foreignFrees++;
        log().event("heap-error", {{"text", "free of a block the game heap did not allocate"}});
        return;
    }
    heap.liveBlocks--;
    heap.liveBytes -= it->second;
    heap.frees++;
    heapBlocks.erase(it);
    std::free(block);
}

void failNextHostAllocationOf(std::size_t size) {
    failingAllocationSize = size;
}

HeapStats heapStats() {
    std::lock_guard lock(heapMutex);
    return heap;
}

// ---- writing the range ----

void writeJump(HostAddress at, const void* target) {
    auto* code = reinterpret_cast<std::uint8_t*>(at);
    // 0xE9 is a jump with a 32-bit displacement counted from the byte after the five-byte
    // instruction. From 0x1000 to 0x1800 it is 0x1800 - 0x1005 = 0x7FB; a target below the site
    // gives a negative value. Five bytes at the address are overwritten.
    code[0] = 0xE9;
    std::int32_t displacement = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(target) - (at + 5));
    std::memcpy(code + 1, &displacement, 4);
}

void writeBytes(HostAddress at, std::initializer_list<std::uint8_t> bytes) {
    std::memcpy(reinterpret_cast<void*>(at), bytes.begin(), bytes.size());
}

// Takes a slot index, not a byte offset. installHost fills the tables before it turns their pages
// read-only; a later call needs the page made writable first.
void setVtableEntry(HostAddress table, int slot, const void* function) {
    *reinterpret_cast<const void**>(VornLib::vtableSlotAddress(table, static_cast<std::size_t>(slot))) = function;
}

// ---- menus ----

namespace {

struct SimMenu {
    // Has to stay the first field: menuName and popMenu read the table address from the first word
    // of whatever menu they are given.
    void** vtable;
    int frames;
};

// One table for each HostMenu value, used both to pick a new menu's table and to fill the tables
// in installHost.
const std::pair<HostMenu, HostAddress> menuTables[] = {
        {HostMenu::VSNetwork, A::vsNetworkMenuVtable},   {HostMenu::Replay, A::replayMenuVtable},
        {HostMenu::Musicroom, A::musicroomMenuVtable},   {HostMenu::Result, A::resultMenuVtable},
        {HostMenu::Profile, A::profileMenuVtable},       {HostMenu::Config, A::configMenuVtable},
        {HostMenu::DeckConstruction, A::deckMenuVtable}, {HostMenu::Keys, A::keysMenuVtable},
};

void* __thiscall menuDestroy(SimMenu* self, unsigned char flags) {
    // Bit 0 asks for the memory to be freed as well, the convention of a deleting destructor. With
    // the bit clear the block stays with the caller.
    if (flags & 1) {
        gameDelete(self);
    }
    return self;
}
int __thiscall menuNotify(SimMenu*) {
    return 0;
}
// A host menu stays until cancel is pressed.
int __thiscall menuProcess(SimMenu* self) {
    self->frames++;
    // By the counting of advanceKeyCounters, 1 is the first frame of a press, so a button still
    // held from an earlier screen does not close this menu. 0 asks to leave, 1 to stay.
    return VornLib::menuInput.keys.b == 1 ? 0 : 1;
}
int __thiscall menuRender(SimMenu*) {
    return 0;
}

using MenuList = VornLib::GameList<void*>;

void __thiscall hostPushMenu(MenuList* list, void* menu) {
    // The node comes from the game heap because popMenu returns it there. It is linked between the
    // old tail and the sentinel; on an empty list both are the sentinel, so no special case is
    // needed.
    auto* node = static_cast<MenuList::Node*>(gameNew(sizeof(MenuList::Node)));
    node->value = menu;
    node->next = list->sentinel;
    node->previous = list->sentinel->previous;
    list->sentinel->previous->next = node;
    list->sentinel->previous = node;
    list->count++;
    log().event("menu", {{"action", "push"}, {"name", menuName(menu)}, {"depth", list->count}});
}

} // namespace

void* createHostMenu(HostMenu menu) {
    // Zeroed, and larger than SimMenu itself. The caller owns the object until it is pushed; after
    // that popMenu destroys it.
    auto* object = static_cast<SimMenu*>(gameNew(0x100));
    std::memset(object, 0, 0x100);
    for (auto& [kind, table] : menuTables) {
        if (kind == menu) {
            object->vtable = reinterpret_cast<void**>(table);
        }
    }
    return object;
}

std::string menuName(const void* menu) {
    HostAddress table = *static_cast<const HostAddress*>(menu);
    switch (table) {
        case A::vsNetworkMenuVtable:
            return "VSNetwork";
        case A::replayMenuVtable:
            return "Replay";
        case A::musicroomMenuVtable:
            return "Musicroom";
        case A::resultMenuVtable:
            return "Result";
        case A::profileMenuVtable:
            return "Profile";
        case A::configMenuVtable:
            return "Config";
        case A::deckMenuVtable:
        // Several tables belong to the deck screens, and all of them report the same name.
        case A::deckMenuVtable2:
        case A::deckEditMenuVtable:
            return "Deck construction";
        case A::keysMenuVtable:
            return "Keys";
        default:
            return "other";
    }
}

void pushMenu(void* menu) {
    hostPushMenu(&VornLib::menuManager, menu);
}

void popMenu() {
    MenuList& list = VornLib::menuManager;
    if (list.count == 0) {
        return;
    }
    MenuList::Node* node = list.sentinel->previous;
    void* menu = node->value;
    // The menu is unlinked and the count lowered before its destructor runs, so a destructor that
    // looks at the list no longer finds it.
    node->previous->next = list.sentinel;
    list.sentinel->previous = node->previous;
    list.count--;
    gameDelete(node);
    // Read while the menu still exists, since its table pointer is gone once destroy frees the
    // block.
    std::string name = menuName(menu);
    // The host deletes the menu through its destructor slot, flag 1.
    auto destroy = reinterpret_cast<void*(__thiscall*)(void*, unsigned char)>((*static_cast<void***>(menu))[0]);
    destroy(menu, 1);
    log().event("menu", {{"action", "pop"}, {"name", name}, {"depth", list.count}});
}

// ---- input ----

namespace {
DeviceKeys heldKeys{};
// Index 0 is the left side, 1 the right; both are null until installHost allocates them.
VornLib::InputObject* inputObjects[2];

// The host's own input update of one side: the player's side reads the device, the other none.
void __thiscall hostUpdateKeys(VornLib::InputObject* self) {
    DeviceKeys none{};
    advanceKeyCounters(self->keys, self == inputObjects[0] ? heldKeys : none);
}

constexpr HostAddress inputCallSite = A::inputUpdateCall;
} // namespace

DeviceKeys& deviceKeys() {
    return heldKeys;
}

void advanceKeyCounters(VornLib::KeyInput& keys, const DeviceKeys& held) {
    auto button = [](std::int32_t& counter, bool down) { counter = down ? counter + 1 : 0; };
    // Signed frame count: left held for three frames gives -3, and a switch to right starts at 1
    // instead of counting up from -3. Opposite directions held together cancel to 0.
    auto axis = [](std::int32_t& counter, bool negative, bool positive) {
        if (negative == positive) {
            counter = 0;
        } else if (positive) {
            counter = counter > 0 ? counter + 1 : 1;
        } else {
            counter = counter < 0 ? counter - 1 : -1;
        }
    };
    axis(keys.horizontal, held.left, held.right);
    axis(keys.vertical, held.up, held.down);
    button(keys.a, held.a);
    button(keys.b, held.b);
    button(keys.c, held.c);
    button(keys.d, held.d);
    button(keys.changeCard, held.changeCard);
    button(keys.spellcard, held.spellcard);
}

VornLib::InputObject* leftInput() {
    return inputObjects[0];
}
VornLib::InputObject* rightInput() {
    return inputObjects[1];
}

void updateSideInput(VornLib::InputObject* side) {
    // The site holds a call followed by a return, so it can be called like a function. Going
    // through its address, not straight to hostUpdateKeys, lets a redirected call take effect.
    VornLib::hostFunction<void(__thiscall*)(VornLib::InputObject*)>(inputCallSite)(side);
}

// ---- other host routines ----

void playSound(int id) {
    log().event("sound", {{"id", id}});
}

namespace {
const char* const characterNames[] = {
        "reimu",  "marisa", "sakuya", "alice",  "patchouli", "youmu",  "remilia", "yuyuko",
        "yukari", "suika",  "udonge", "aya",    "komachi",   "iku",    "tenshi",  "sanae",
        "chirno", "meirin", "utsuho", "suwako", "random",    "namazu",
};
constexpr int characterCount = sizeof(characterNames) / sizeof(characterNames[0]);

const char* __cdecl hostCharacterShortName(VornLib::Character id) {
    // Ids run from 0 to 21 here; anything above gets an empty name instead of a read past the
    // table.
    return id < static_cast<std::uint32_t>(characterCount) ? characterNames[id] : "";
}
void __cdecl hostPlaySE(int id) {
    playSound(id);
}
} // namespace

int characterIdOf(const std::string& word) {
    for (int id = 0; id < characterCount; id++) {
        if (word == characterNames[id]) {
            return id;
        }
    }
    // At most three digits, which keeps std::stoi clear of overflow. "7" and "007" both give 7,
    // while "22" is past the last id and gives -1.
    if (!word.empty() && word.size() <= 3 && word.find_first_not_of("0123456789") == std::string::npos) {
        const int id = std::stoi(word);
        return id < characterCount ? id : -1;
    }
    return -1;
}

// ---- layout ----

void installHost() {
    static bool installed = false;
    // A second pass would fault on its first write, because the code range ends up without write
    // access.
    if (installed) {
        return;
    }
    installed = true;

    // Code range: int3 everywhere, so a stray call stops at once.
    std::memset(reinterpret_cast<void*>(A::codeRangeBegin), 0xCC, A::codeRangeSize);

    writeJump(A::operatorNew, reinterpret_cast<const void*>(&hostOperatorNew));
    writeJump(A::operatorDelete, reinterpret_cast<const void*>(&hostOperatorDelete));
    installRoutine(VornLib::Routine::pushMenu, &hostPushMenu);
    installRoutine(VornLib::Routine::playSE, &hostPlaySE);
    installRoutine(VornLib::Routine::getCharacterShortName, &hostCharacterShortName);
    installRoutine(VornLib::Routine::sceneLoader, &sceneLoaderThread);

    // The input update call site: call rel32 to the host's key update, then return.
    writeBytes(inputCallSite, {0xE8, 0, 0, 0, 0, 0xC3});
    // Fills the four zero bytes just written. As in writeJump, the distance counts from the byte
    // after the instruction, which here is the return.
    std::int32_t displacement =
            static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(&hostUpdateKeys) - (inputCallSite + 5));
    std::memcpy(reinterpret_cast<void*>(inputCallSite + 1), &displacement, 4);

    // Bytes at the sites of the mod's switchable patches.
    writeBytes(A::filesystemJump, {0x75});
    writeBytes(A::filesystemCompare, {0x0C});
    writeBytes(A::filesystemBranch, {0x0F, 0x84, 0x12, 0x34, 0x00, 0x00, 0x8B, 0x45, 0x08});
    writeBytes(A::counterHitCheck1, {0x75, 0x1E});
    writeBytes(A::counterHitCheck2, {0x75, 0x12});

    // The slot order is a contract with the callers of these tables; popMenu, for one, expects the
    // destructor in slot 0.
    for (auto& [kind, table] : menuTables) {
        setVtableEntry(table, 0, reinterpret_cast<const void*>(&menuDestroy));
        setVtableEntry(table, 1, reinterpret_cast<const void*>(&menuNotify));
        setVtableEntry(table, 2, reinterpret_cast<const void*>(&menuProcess));
        setVtableEntry(table, 3, reinterpret_cast<const void*>(&menuRender));
    }
    setVtableEntry(A::deckMenuVtable2, 0, reinterpret_cast<const void*>(&menuDestroy));
    setVtableEntry(A::deckMenuVtable2, 1, reinterpret_cast<const void*>(&menuNotify));
    setVtableEntry(A::deckMenuVtable2, 2, reinterpret_cast<const void*>(&menuProcess));
    setVtableEntry(A::deckMenuVtable2, 3, reinterpret_cast<const void*>(&menuRender));
    // These steps must stay above the protection changes: installHostObjects, for one, writes
    // jumps and table entries into the range.
    installScenes();
    installHostObjects();
    installTextures();
    Keyboard::install();
    installBattle();
    installTrialSupport();
    installDeckScreen();
    installScenarioPlayer();

    // The menu stack: an empty list with its sentinel.
    auto* sentinel = static_cast<MenuList::Node*>(gameNew(sizeof(MenuList::Node)));
    // Linked to itself, so push and pop can relink neighbours without null checks.
    sentinel->next = sentinel->previous = sentinel;
    sentinel->value = nullptr;
    VornLib::menuManager.sentinel = sentinel;
    VornLib::menuManager.count = 0;

    // The two sides' input objects behind their input sources.
    for (int side = 0; side < 2; side++) {
        inputObjects[side] = static_cast<VornLib::InputObject*>(gameNew(sizeof(VornLib::InputObject)));
        std::memset(inputObjects[side], 0, sizeof(VornLib::InputObject));
    }
    // Two steps of indirection: the player info points at the source cell, and that cell holds the
    // pointer to the input object.
    VornLib::hostRef<VornLib::InputObject*>(A::leftInputSource) = inputObjects[0];
    VornLib::hostRef<VornLib::InputObject*>(A::rightInputSource) = inputObjects[1];
    VornLib::leftPlayerInfo.inputSource = reinterpret_cast<void*>(A::leftInputSource);
    VornLib::rightPlayerInfo.inputSource = reinterpret_cast<void*>(A::rightInputSource);
    VornLib::rightPlayerInfo.isRight = 1;
    InitializeCriticalSection(&VornLib::deviceCriticalSection);

    // Protection as a loaded game has it: code read and execute, tables read only, data writable.
    DWORD previous;
    // From here on a write to code or tables faults unless its page is unprotected first, so
    // nothing may be planted below this point.
    VirtualProtect(reinterpret_cast<void*>(A::codeRangeBegin), A::codeRangeSize, PAGE_EXECUTE_READ, &previous);
    VirtualProtect(reinterpret_cast<void*>(A::vtableRangeBegin), A::vtableRangeSize, PAGE_READONLY, &previous);
    VirtualProtect(reinterpret_cast<void*>(A::vtableRangeBegin + A::vtableRangeSize),
                   A::imageEnd - (A::vtableRangeBegin + A::vtableRangeSize), PAGE_READWRITE, &previous);
    FlushInstructionCache(GetCurrentProcess(), nullptr, 0);
}

} // namespace Sim
