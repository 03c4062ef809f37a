/*
 * Passes virtual calls on sprites and bitmaps to the game's own implementations. Each forwarding
 * method names its class's table and a slot number, from which forward finds the function pointer,
 * read anew on every call. The deleting destructors are implemented here instead and release
 * memory through gameFree.
 */
#include "VornLib/HostSprite.hpp"
#include <cstddef>
#include "VornLib/GameAllocator.hpp"

namespace VornLib {
namespace {

// The game's implementation in entry `slot` of a table whose entry 1 lies at entry1.
template <typename R, typename... Args>
R forward(HostAddress entry1, int slot, void* self, Args... args) {
    // Entries are 4 bytes apart and counted from 1, so slot 5 of the table at 0x8576B0 is read
    // from 0x8576B0 + 16 = 0x8576C0. The __thiscall type passes self the way the host's member
    // functions take it.
    auto function = hostRef<R(__thiscall*)(void*, Args...)>(entry1 + 4 * (slot - 1));
    return function(self, args...);
}

} // namespace

// Sprite and SpriteEx inherit this. Their fields are plain bytes, so no destructor has to run
// first. After a call with bit 0 set, the returned pointer must not be dereferenced.
IColor* IColor::destroy(unsigned int flags) {
    if (flags & 1) {
        gameFree(this);
    }
    return this;
}

void Sprite::slot1(std::uint32_t value) {
    forward<void>(Address::spriteVtableEntry1, 1, this, value);
}
void Sprite::slot2(std::uint32_t value) {
    forward<void>(Address::spriteVtableEntry1, 2, this, value);
}
void Sprite::slot3(std::uint32_t value) {
    forward<void>(Address::spriteVtableEntry1, 3, this, value);
}

int Sprite::slot4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t e, std::uint32_t f,
                  std::uint32_t g) {
    return forward<int>(Address::spriteVtableEntry1, 4, this, a, b, c, d, e, f, g);
}

int Sprite::setTexture(std::uint32_t handle, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    return forward<int>(Address::spriteVtableEntry1, 5, this, handle, x, y, width, height);
}

int Sprite::slot6(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return forward<int>(Address::spriteVtableEntry1, 6, this, a, b, c, d);
}

int Sprite::slot7(std::uint32_t a, std::uint32_t b) {
    return forward<int>(Address::spriteVtableEntry1, 7, this, a, b);
}

// Slot 5 is also what setTexture forwards to, so both reach the same game routine, but an override
// of setTexture does not affect this call.
int Sprite::init(std::uint32_t handle, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    return forward<int>(Address::spriteVtableEntry1, 5, this, handle, x, y, width, height);
}

void SpriteEx::slot1(std::uint32_t value) {
    forward<void>(Address::spriteExVtableEntry1, 1, this, value);
}
void SpriteEx::slot2(std::uint32_t value) {
    forward<void>(Address::spriteExVtableEntry1, 2, this, value);
}
void SpriteEx::slot3(std::uint32_t value) {
    forward<void>(Address::spriteExVtableEntry1, 3, this, value);
}

BitmapData::~BitmapData() {
    if (_pixels != nullptr) {
        gameFree(_pixels);
        _pixels = nullptr;
    }
}

BitmapData* BitmapData::destroy(unsigned int flags) {
    // gameFree releases only the object's own block, so the pixel buffer has to go first, while
    // _pixels can still be read. With bit 0 clear, the object's storage stays with the caller.
    this->~BitmapData();
    if (flags & 1) {
        gameFree(this);
    }
    return this;
}

int BitmapData::slot1(std::uint32_t value) {
    return forward<int>(Address::bitmapVtableEntry1, 1, this, value);
}
int BitmapData::slot2(std::uint32_t value) {
    return forward<int>(Address::bitmapVtableEntry1, 2, this, value);
}
int BitmapData::slot3(std::uint32_t value) {
    return forward<int>(Address::bitmapVtableEntry1, 3, this, value);
}
int BitmapData::slot4(std::uint32_t value) {
    return forward<int>(Address::bitmapVtableEntry1, 4, this, value);
}

} // namespace VornLib
