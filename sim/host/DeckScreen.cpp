/*
 * Implements the host's deck editing screen and places it at the addresses where the host looks
 * for it. The install step writes the call, the closing site and the table entries, so it has to
 * run before the host builds or drives such a screen. From then on the per-frame method reads the
 * menu keys, edits the card map together with the shown card count, and asks the closing site
 * whether the screen may be left. Bookkeeping of its own lives inside the menu object, past the
 * fields used here, and the deck is logged on opening and on each attempt to leave.
 */
#include "host/DeckScreen.hpp"
#include <cstring>
#include "VornLib/DeckEditMenu.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/Patch.hpp"
#include "host/Archive.hpp"
#include "host/Host.hpp"
#include "host/SimLog.hpp"

namespace Sim {

namespace {

namespace A = VornLib::Address;
using VornLib::DeckEditMenu;

using ClosingSite = bool(__cdecl*)();

// The screen's own bookkeeping, in a part of the record the program never reads.
struct ScreenState {
    std::int32_t character;
    VornLib::ProfileInfo* profile;
    std::int32_t frames;
};
constexpr std::size_t stateOffset = 0x700;

ScreenState& stateOf(DeckEditMenu* menu) {
    return *reinterpret_cast<ScreenState*>(reinterpret_cast<std::uint8_t*>(menu) + stateOffset);
}

// Starts from an explicit array so that an empty deck is logged as [] and not as null; each entry
// becomes a [card, copies] pair.
nlohmann::json cardsOf(const DeckEditMenu* menu) {
    nlohmann::json cards = nlohmann::json::array();
    for (const auto& [card, copies] : menu->editedCards.entries()) {
        cards.push_back({card, copies});
    }
    return cards;
}

void logScreen(const char* action, const DeckEditMenu* menu) {
    log().event("deck-screen", {{"action", action}, {"cards", cardsOf(menu)}, {"shown", menu->displayedNumberOfCards}});
}

// The zeroing has to come first, as it would wipe the vtable pointer, the map and the state set
// after it. The sprite argument goes unused but must stay in the signature: a __thiscall callee
// pops its own stack arguments.
DeckEditMenu* __thiscall construct(void* block, VornLib::ProfileInfo* profile, std::int32_t character,
                                   VornLib::Sprite*) {
    std::memset(block, 0, sizeof(DeckEditMenu));
    auto* menu = static_cast<DeckEditMenu*>(block);
    menu->vtable = reinterpret_cast<void**>(A::deckEditMenuVtable);
    menu->editedCards.construct();
    stateOf(menu) = {character, profile, 0};
    return menu;
}

// The map's head node is freed separately, after the entries are cleared. Bit 0 of flags tells
// whether the menu's own memory is released as well.
void* __thiscall destroy(DeckEditMenu* menu, unsigned char flags) {
    menu->editedCards.clear();
    gameDelete(menu->editedCards.head);
    menu->editedCards.head = nullptr;
    if (flags & 1) {
        gameDelete(menu);
    }
    return menu;
}

int __thiscall notify(DeckEditMenu*) {
    return 0;
}

// Edits a copy of the entries and writes it back with assign. With entries (5, 2) and (9, 1),
// adding gives (5, 3); removing takes the one copy of 9 and drops its entry, so no card stays
// listed with zero copies. An empty deck is left unchanged.
void changeCopies(DeckEditMenu* menu, bool add) {
    VornLib::CardCountMap::Entries cards = menu->editedCards.entries();
    if (add && !cards.empty()) {
        cards.front().second++;
        menu->displayedNumberOfCards++;
    } else if (!add && !cards.empty()) {
        if (--cards.back().second == 0) {
            cards.pop_back();
        }
        menu->displayedNumberOfCards--;
    }
    menu->editedCards.assign(cards);
}

// Returns 1 to stay open and 0 once the screen may be closed.
int __thiscall process(DeckEditMenu* menu) {
    ScreenState& state = stateOf(menu);
    if (state.frames++ == 0) {
        logScreen("open", menu);
    }
    const VornLib::KeyInput& keys = VornLib::menuInput.keys;
    // The counter is 1 or -1 on the first frame of a press, so holding a direction changes one
    // copy and not one per frame.
    if (keys.horizontal == 1 || keys.horizontal == -1) {
        changeCopies(menu, keys.horizontal == 1);
    }
    if (keys.c == 1) {
        menu->editedCards.clear();
        menu->displayedNumberOfCards = 0;
    }
    if (keys.b != 1) {
        return 1;
    }
    // Set before the site is called, because a refusal keeps the screen open only if this byte has
    // been cleared by the time the call returns.
    menu->leaving = 1;
    bool refused = reinterpret_cast<ClosingSite>(A::deckScreenClosedSite)();
    logScreen(refused ? "refused" : "close", menu);
    // The editor clears the leaving byte when it refuses the deck: the screen stays.
    return refused && menu->leaving == 0 ? 1 : 0;
}

int __thiscall render(DeckEditMenu*) {
    return 0;
}

} // namespace

void installDeckScreen() {
    // What the editor loads when it opens the screen: the card bar and the sides' portraits.
    Archive::add("data/battle/cardbar.bmp", makeBmp(64, 16, std::vector<std::uint32_t>(64 * 16, 0x303020)));
    for (const char* character : {"reimu", "marisa"}) {
        Archive::add(std::string("data/stand/") + character + ".bmp",
                     makeBmp(32, 48, std::vector<std::uint32_t>(32 * 48, 0x2A3A5A)));
    }

    // The host's call of the constructor.
    writeBytes(A::deckEditMenuConstructorCall, {0xE8, 0, 0, 0, 0});
    // A near call's displacement counts from the end of its five bytes and is stored right after
    // the E8 opcode, hence the + 1 in the copy.
    std::int32_t toConstructor =
            VornLib::nearBranchDisplacement(A::deckEditMenuConstructorCall, reinterpret_cast<HostAddress>(&construct));
    std::memcpy(reinterpret_cast<void*>(A::deckEditMenuConstructorCall + 1), &toConstructor, 4);
    // The closing site, unpatched: no refusal (xor eax, eax), then on to the resume address, which returns.
    writeBytes(A::deckScreenClosedSite, {0x31, 0xC0, 0xE9, 0, 0, 0, 0, 0x90, 0x90, 0x90});
    // The xor takes two bytes, so the jump's opcode is at + 2 and its displacement at + 3. Called
    // as a function, the site as written here clears eax, jumps to the C3 return and so answers
    // false.
    std::int32_t toResume = VornLib::nearBranchDisplacement(A::deckScreenClosedSite + 2, A::deckScreenClosedResume);
    std::memcpy(reinterpret_cast<void*>(A::deckScreenClosedSite + 3), &toResume, 4);
    writeBytes(A::deckScreenClosedResume, {0xC3});

    setVtableEntry(A::deckEditMenuVtable, 0, reinterpret_cast<const void*>(&destroy));
    setVtableEntry(A::deckEditMenuVtable, 1, reinterpret_cast<const void*>(&notify));
    setVtableEntry(A::deckEditMenuVtable, 2, reinterpret_cast<const void*>(&process));
    setVtableEntry(A::deckEditMenuVtable, 3, reinterpret_cast<const void*>(&render));

    // The player's profile, which the screen is handed a copy of: its two game strings (at 152 and at
    // 180, the name) hold their characters inline, and the name is "Sim Player".
    auto* profile = reinterpret_cast<std::uint8_t*>(A::profileInfo);
    std::memset(profile, 0, sizeof(VornLib::ProfileInfo));
    constexpr std::size_t strings[] = {152, 180};
    constexpr std::size_t chars = 4;
    constexpr std::size_t length = 20;
    constexpr std::size_t capacity = 24;
    const char name[] = "Sim Player";
    for (std::size_t at : strings) {
        const std::uint32_t inlineCapacity = VornLib::GameString::inlineCapacity;
        std::memcpy(profile + at + capacity, &inlineCapacity, 4);
    }
    // Copies 11 bytes, terminator included, to offset 184; the length stored at offset 200 is 10.
    // The other string keeps the length 0 that the memset gave it.
    std::memcpy(profile + strings[1] + chars, name, sizeof(name));
    const std::uint32_t nameLength = sizeof(name) - 1;
    std::memcpy(profile + strings[1] + length, &nameLength, 4);
}

} // namespace Sim
