/*
 * Supplies host routines and objects reached by fixed address: strings, fonts, a CSV reader,
 * sprites, card records and the hand. installHostObjects plants them as jumps and vtable entries,
 * so it must run while the range is writable. String blocks come from the game heap, and the CSV
 * reader and the fonts build on the same string helpers. Fonts and card records live in maps keyed
 * by the address of the font or deck, each map behind its own mutex. Functions such as fontState
 * and hostSpriteTexture read back what the planted routines stored.
 */
#include "host/HostObjects.hpp"
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>
#include "host/Archive.hpp"
#include "host/Host.hpp"
#include "host/SimLog.hpp"
#include "VornLib/GameAllocator.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/HostRoutines.hpp"
#include "VornLib/Routines.hpp"

namespace Sim {
namespace A = VornLib::Address;

// ---- strings ----

void initString(RawString& string) {
    // Capacity 15 stands for text held inside the object, 15 characters and a terminator. Nothing
    // is freed here, so a string that still owns a heap block must go through freeString instead.
    string.unused = 0;
    string.chars[0] = '\0';
    string.length = 0;
    string.capacity = 15;
}

void freeString(RawString& string) {
    // Capacity alone tells whether there is a block to free. The reset afterwards leaves a usable
    // empty string, so a second call frees nothing.
    if (string.capacity > 15) {
        gameDelete(string.heap);
    }
    initString(string);
}

namespace {

// Makes room for size characters, growing by half as the host's string does.
void reserveString(RawString& string, std::uint32_t size) {
    if (size <= string.capacity) {
        return;
    }
    // Sets the low four bits, then takes one and a half times the old capacity if that is more.
    // From 15, a size of 20 gives 31, as 7 is not above 10. From 47, a size of 48 gives 63 at
    // first, but 23 is above 21, so the result is 47 + 23 = 70.
    std::uint32_t capacity = size | 15;
    if (string.capacity / 2 > capacity / 3) {
        capacity = string.capacity + string.capacity / 2;
    }
    char* block = static_cast<char*>(gameNew(capacity + 1));
    // Copied, terminator included, while the string still describes its old storage; the old block
    // may be freed only after this.
    std::memcpy(block, string.c_str(), string.length + 1);
    if (string.capacity > 15) {
        gameDelete(string.heap);
    }
    string.heap = block;
    string.capacity = capacity;
}

} // namespace

// The length leaves out the terminator, and the text may contain zero bytes. A shorter text keeps
// the present capacity, so the string never shrinks back to inline storage here.
void assignString(RawString& string, const char* text, std::uint32_t length) {
    std::string copy(text, length); // the source may lie inside the string itself
    reserveString(string, length);
    // Chosen after the reserve, which may have moved the text from the object to the heap.
    char* chars = string.capacity > 15 ? string.heap : string.chars;
    std::memcpy(chars, copy.data(), length);
    chars[length] = '\0';
    string.length = length;
}

namespace {

RawString* __thiscall hostAssignString(RawString* self, const RawString* source, std::uint32_t position,
                                       std::uint32_t count) {
    // Both values are clamped to the source. With a source of 5 characters, position 3 and a huge
    // count copy the last 2; position 9 becomes 5 and leaves an empty string.
    std::uint32_t start = std::min(position, source->length);
    std::uint32_t length = std::min(count, source->length - start);
    assignString(*self, source->c_str() + start, length);
    return self;
}

RawString* __thiscall hostAssignChars(RawString* self, const char* text, std::uint32_t length) {
    assignString(*self, text, length);
    return self;
}

// ---- fonts ----

std::mutex fontMutex;
// Keyed by the address of the font object. An entry appears with the first create or description
// and lasts until release.
std::map<const void*, FontState> fonts;
constexpr std::size_t fontNameOffset = 368;

// Expects fontMutex to be held by the caller. The old GDI handle is deleted first, so changing a
// description does not leak one.
void makeGdiFont(FontState& state) {
    if (state.font != nullptr) {
        DeleteObject(state.font);
        state.font = nullptr;
    }
    if (!state.hasDescription) {
        return;
    }
    const VornLib::FontDescription& d = state.description;
    // A negative height makes GDI match the character height instead of the cell height, so a
    // description of 16 is passed as -16.
    state.font = CreateFontA(-d.height, 0, 0, 0, d.weight, d.italic, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, d.faceName);
}

void __thiscall hostFontCreate(void* self) {
    std::lock_guard lock(fontMutex);
    FontState& state = fonts[self];
    // Create and description may come in either order: without a description no GDI font is made
    // yet, and hostFontSetDescription makes it later.
    state.created = true;
    makeGdiFont(state);
}

void __thiscall hostFontRelease(void* self) {
    std::lock_guard lock(fontMutex);
    // Releasing a font that has no entry, or releasing it twice, does nothing.
    auto it = fonts.find(self);
    if (it != fonts.end()) {
        if (it->second.font != nullptr) {
            DeleteObject(it->second.font);
        }
        fonts.erase(it);
    }
}

// Keeps the description, and the face name in the font's string member.
void __thiscall hostFontSetDescription(void* self, const VornLib::FontDescription* description) {
    std::lock_guard lock(fontMutex);
    FontState& state = fonts[self];
    std::memcpy(&state.description, description, sizeof(state.description));
    // A face name that fills the whole array would have no terminator, and the strlen below
    // depends on one.
    state.description.faceName[sizeof(state.description.faceName) - 1] = '\0';
    state.hasDescription = true;
    // The string member must already be initialised, because assignString trusts its capacity to
    // decide whether there is a block to free.
    auto* name = reinterpret_cast<RawString*>(static_cast<char*>(self) + fontNameOffset);
    assignString(*name, state.description.faceName,
                 static_cast<std::uint32_t>(std::strlen(state.description.faceName)));
    makeGdiFont(state);
}

// ---- CSV reader ----

// The parser object: the queue of lines not read yet, then the current line and the next cell's position.
struct Parser {
    // hostCsvOpen does not set the queue up, so the caller has to pass a parser whose queue is
    // already constructed.
    VornLib::HostDequeLayout<RawString> lines;
    RawString current;
    // Offset into current where the next cell starts; one past the length once the line is used
    // up.
    std::uint32_t position;
    std::uint32_t open;
};
// The parser is laid over storage that the caller provides, so added fields must not push it past
// this size.
static_assert(sizeof(Parser) <= 0x40);
using LineQueue = VornLib::GameDeque<RawString>;

bool takeLine(Parser* parser) {
    LineQueue& lines = LineQueue::of(parser->lines);
    // The old line is released before the queue is checked, so after the last line current is
    // empty and its cells read as empty.
    freeString(parser->current);
    parser->position = 0;
    if (lines.empty()) {
        return false;
    }
    parser->current = lines.front(); // moves the block, the queue's element needs no destruction
    lines.pop_front();
    return true;
}

int __thiscall hostCsvOpen(Parser* parser, const char* path) {
    initString(parser->current);
    parser->position = 0;
    parser->open = 0;
    std::vector<std::uint8_t> data;
    if (path == nullptr || !readGameFile(path, data)) {
        log().event("sim-error", {{"text", "csv file not found"}, {"path", path ? path : ""}});
        return 0;
    }
    LineQueue& lines = LineQueue::of(parser->lines);
    std::string contents(data.begin(), data.end());
    std::size_t start = 0;
    // "a\r\nb\n" gives the lines "a" and "b": a final newline adds no empty line, while a blank
    // line between others is kept as an empty one.
    while (start < contents.size()) {
        std::size_t end = contents.find('\n', start);
        std::string line = contents.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // An empty string is queued first and the queue's own copy filled afterwards. The heap
        // block of a long line then belongs to the queued element alone, and this local needs no
        // freeing.
        RawString element;
        initString(element);
        lines.push_back(element);
        assignString(lines.back(), line.data(), static_cast<std::uint32_t>(line.size()));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    parser->open = 1;
    // The first line is already current when open returns, so callers read its cells before asking
    // for the next line. An empty file still opens, with an empty current line.
    takeLine(parser);
    return 1;
}

// Closes the file; the lines not read stay in the queue for the queue's owner to free.
void __thiscall hostCsvClose(Parser* parser) {
    freeString(parser->current);
    parser->open = 0;
}

RawString* __thiscall hostCsvNextCell(Parser* parser, RawString* cell) {
    const char* line = parser->current.c_str();
    std::uint32_t length = parser->current.length;
    std::uint32_t start = std::min(parser->position, length);
    std::uint32_t end = start;
    while (end < length && line[end] != ',') {
        end++;
    }
    assignString(*cell, line + start, end - start);
    // Steps over the comma, or past the end after the last cell. "a,,b" yields "a", an empty cell
    // and "b", leaving position at 2, 3 and 5. Further calls give empty cells, so the cell alone
    // does not show that the line has ended. Quotes have no special meaning.
    parser->position = end < length ? end + 1 : length + 1;
    return cell;
}

bool __thiscall hostCsvNextLine(Parser* parser) {
    return takeLine(parser);
}

// ---- sprites ----

// Where the host sprite keeps what setTexture gave it.

void __thiscall spriteDestroy(void* self, unsigned int flags) {
    if (flags & 1) {
        gameDelete(self);
    }
}
void __thiscall spriteOne(void*, std::uint32_t) {}
int __thiscall spriteSeven(void*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                           std::uint32_t, std::uint32_t) {
    return 0;
}
int __thiscall spriteSetTexture(void* self, std::uint32_t handle, std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height) {
    // The five fields are copied as one block into the sprite itself, where hostSpriteTexture
    // finds them; the size check below guards that copy.
    HostSpriteTexture texture{handle, x, y, width, height};
    static_assert(sizeof(texture) == sizeof(VornLib::SpriteTexture));
    std::memcpy(&VornLib::SpriteFields::of(self).texture, &texture, sizeof(texture));
    return 1;
}
int __thiscall spriteFour(void*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
    return 0;
}
// The menu cursor: three host sprites the game keeps at fixed places; drawing the bar logs its
// rectangle (x, y, and the size its scales stand for).

int __thiscall spriteTwo(void* self, std::uint32_t xBits, std::uint32_t yBits) {
    // Only the first of the cursor sprites logs, so one drawn cursor gives one event. Other
    // sprites that share this slot draw silently.
    if (reinterpret_cast<VornLib::HostAddress>(self) == VornLib::Address::menuCursorSprites[0]) {
        float x, y, scaleX, scaleY;
        // The floats arrive as raw bits in integer arguments, so their bytes are copied instead of
        // their values converted.
        std::memcpy(&x, &xBits, 4);
        std::memcpy(&y, &yBits, 4);
        std::memcpy(&scaleX, &VornLib::SpriteFields::of(self).scaleX, 4);
        std::memcpy(&scaleY, &VornLib::SpriteFields::of(self).scaleY, 4);
        // The 0.5 rounds to the nearest whole size before the cast cuts the fraction. A scaleX of
        // 0.5 divides to about 255.9993, which would be cut to 255 but logs as 256; a scaleY of
        // 1.25 logs as 20.
        log().event("cursor", {{"x", x},
                               {"y", y},
                               {"width", static_cast<int>(scaleX / 0.00195313f + 0.5f)},
                               {"height", static_cast<int>(scaleY * 16 + 0.5f)}});
    }
    return 0;
}
void __thiscall hostCursorRenderMode(void*, int) {}

// What the game does before a battle is set up from a menu; the sim only notes the call.
int __cdecl hostPrepareBattleSetup(int mode, int option) {
    log().event("battle-setup", {{"mode", mode}, {"option", option}});
    return 0;
}

// The player's input profile and device: the sim's sides read their inputs behind the sources the
// trial start wires, so the device is the game's "no device" cell.
std::uint32_t __thiscall hostSetInputProfile(void*, std::uint32_t) {
    return 0;
}
std::uint32_t __thiscall hostInputDeviceFor(void*, std::uint32_t) {
    return VornLib::Address::noInputDevice;
}
int __thiscall bitmapOne(void*, std::uint32_t) {
    return 0;
}

// ---- cards ----

std::mutex cardMutex;
// The maps own the records. A pointer from hostFindCardInfo stays valid until setCardInfo replaces
// that card or clearCardInfo drops the deck.
std::map<const VornLib::DeckInfo*, std::map<std::uint16_t, std::unique_ptr<VornLib::CardInfo>>> cardTables;

VornLib::CardInfo* __thiscall hostFindCardInfo(const VornLib::DeckInfo* deck, std::uint32_t id) {
    std::lock_guard lock(cardMutex);
    auto table = cardTables.find(deck);
    if (table == cardTables.end()) {
        return nullptr;
    }
    // Only the low 16 bits of the id count, so 0x10005 finds card 5.
    auto entry = table->second.find(static_cast<std::uint16_t>(id));
    return entry == table->second.end() ? nullptr : entry->second.get();
}

// The host's card record as raw bytes: id, cost, then the card's sprite.
struct RawCard {
    std::uint8_t bytes[152];
};
using Hand = VornLib::GameDeque<RawCard>;

std::uint8_t* __thiscall hostAppendToHand(VornLib::HandContainer* hand, const VornLib::Card* card) {
    Hand& cards = Hand::of(*reinterpret_cast<VornLib::HostDequeLayout<RawCard>*>(hand));
    // Copies 152 bytes whatever the card is, so the pointer must lead to a full record of that
    // size.
    cards.push_back(*reinterpret_cast<const RawCard*>(card));
    log().event("hand", {{"action", "append"}, {"count", cards.size()}});
    // Skips the id and cost in the first four bytes and returns the address of the sprite inside
    // the queued copy, not inside the caller's card.
    return cards.back().bytes + 4;
}

// Takes the address of the slot itself, unlike setVtableEntry, which takes a table and an index.
void entry(VornLib::HostAddress address, const void* function) {
    *reinterpret_cast<const void**>(address) = function;
}

} // namespace

const FontState* fontState(const void* font) {
    std::lock_guard lock(fontMutex);
    auto it = fonts.find(font);
    // Null for a font without an entry. The pointer leads into the map, where changes to other
    // fonts do not move it; releasing this font ends its life.
    return it == fonts.end() ? nullptr : &it->second;
}

std::size_t liveFonts() {
    std::lock_guard lock(fontMutex);
    // Counts fonts not yet released, including those that have no GDI font for want of a
    // description.
    return fonts.size();
}

HostSpriteTexture hostSpriteTexture(const void* sprite) {
    HostSpriteTexture texture;
    static_assert(sizeof(texture) == sizeof(VornLib::SpriteTexture));
    std::memcpy(&texture, &VornLib::SpriteFields::of(const_cast<void*>(sprite)).texture, sizeof(texture));
    return texture;
}

void setCardInfo(const VornLib::DeckInfo* deck, std::uint16_t id, std::uint8_t type, std::uint16_t cost,
                 std::uint32_t textureHandle) {
    std::lock_guard lock(cardMutex);
    auto info = std::make_unique<VornLib::CardInfo>();
    // Fields not set below read as zero.
    std::memset(info.get(), 0, sizeof(VornLib::CardInfo));
    info->type = type;
    info->cost = cost;
    info->textureHandle = textureHandle;
    cardTables[deck][id] = std::move(info);
}

void clearCardInfo(const VornLib::DeckInfo* deck) {
    std::lock_guard lock(cardMutex);
    cardTables.erase(deck);
}

void installHostObjects() {
    // writeJump takes an untyped pointer, so nothing checks these signatures: calling convention
    // and arguments must match what the callers at each address use. installRoutine does check the
    // type.
    writeJump(A::stringAssignString, reinterpret_cast<const void*>(&hostAssignString));
    writeJump(A::stringAssignChars, reinterpret_cast<const void*>(&hostAssignChars));
    writeJump(A::fontCreate, reinterpret_cast<const void*>(&hostFontCreate));
    writeJump(A::fontRelease, reinterpret_cast<const void*>(&hostFontRelease));
    writeJump(A::fontSetDescription, reinterpret_cast<const void*>(&hostFontSetDescription));
    writeJump(A::csvOpen, reinterpret_cast<const void*>(&hostCsvOpen));
    writeJump(A::csvClose, reinterpret_cast<const void*>(&hostCsvClose));
    writeJump(A::csvNextCell, reinterpret_cast<const void*>(&hostCsvNextCell));
    writeJump(A::csvNextLine, reinterpret_cast<const void*>(&hostCsvNextLine));
    installRoutine(VornLib::Routine::findCardInfo, &hostFindCardInfo);
    installRoutine(VornLib::Routine::handAppend, &hostAppendToHand);

    // The sprite, extended sprite and bitmap tables (entry 0 sits just before entry 1).
    entry(A::spriteVtableEntry1 - 4, reinterpret_cast<const void*>(&spriteDestroy));
    // Offset 0 is entry 1, so setTexture at offset 16 is entry 5 and spriteTwo at offset 24 is
    // entry 7.
    entry(A::spriteVtableEntry1 + 0, reinterpret_cast<const void*>(&spriteOne));
    entry(A::spriteVtableEntry1 + 4, reinterpret_cast<const void*>(&spriteOne));
    entry(A::spriteVtableEntry1 + 8, reinterpret_cast<const void*>(&spriteOne));
    entry(A::spriteVtableEntry1 + 12, reinterpret_cast<const void*>(&spriteSeven));
    entry(A::spriteVtableEntry1 + 16, reinterpret_cast<const void*>(&spriteSetTexture));
    entry(A::spriteVtableEntry1 + 20, reinterpret_cast<const void*>(&spriteFour));
    entry(A::spriteVtableEntry1 + 24, reinterpret_cast<const void*>(&spriteTwo));
    for (VornLib::HostAddress cursor : VornLib::Address::menuCursorSprites) {
        // Writes the address of entry 0 into the first word of each cursor, so virtual calls on
        // that fixed memory work although no constructor ran there.
        entry(cursor, reinterpret_cast<const void*>(A::spriteVtableEntry1 - 4));
    }
    installRoutine(VornLib::Routine::setRenderMode, &hostCursorRenderMode);
    installRoutine(VornLib::Routine::prepareBattleSetup, &hostPrepareBattleSetup);
    installRoutine(VornLib::Routine::setInputProfile, &hostSetInputProfile);
    installRoutine(VornLib::Routine::inputDeviceFor, &hostInputDeviceFor);
    entry(A::spriteExVtableEntry1 - 4, reinterpret_cast<const void*>(&spriteDestroy));
    for (int slot = 0; slot < 3; slot++) {
        entry(A::spriteExVtableEntry1 + 4 * slot, reinterpret_cast<const void*>(&spriteOne));
    }
    for (int slot = 0; slot < 4; slot++) {
        entry(A::bitmapVtableEntry1 + 4 * slot, reinterpret_cast<const void*>(&bitmapOne));
    }
    VornLib::cardPictureWidth = 41;
    VornLib::cardPictureHeight = 65;
    Archive::install();
}

} // namespace Sim
