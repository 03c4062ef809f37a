/*
 * Builds, copies and releases strings in the game's own layout; the constructors first set up an
 * empty inline string, because the game's assign routines work on an existing one.
 */
#include "VornLib/GameString.hpp"
#include <cstring>
#include "VornLib/GameAllocator.hpp"

namespace VornLib {
namespace {

// assign(source, position, count): 0x4020D0; assign(characters, length): 0x402200.
using AssignString = GameString*(__thiscall*)(GameString*, const GameString*, std::uint32_t, std::uint32_t);
using AssignChars = GameString*(__thiscall*)(GameString*, const char*, std::uint32_t);

} // namespace

GameString::GameString() : _unused(0), _length(0), _capacity(inlineCapacity) {
    _chars[0] = '\0';
}

GameString::GameString(const GameString& other) : GameString() {
    // Position 0 with count 0xFFFFFFFF takes the whole source.
    hostFunction<AssignString>(Address::stringAssignString)(this, &other, 0, 0xFFFFFFFFu);
}

GameString::GameString(const char* text) : GameString() {
    *this = text;
}

GameString::~GameString() {
    // _heap shares its storage with _chars, so the capacity tells which is live: at 15 there is no
    // block to free.
    if (_capacity > inlineCapacity) {
        gameFree(_heap);
    }
}

GameString& GameString::operator=(const GameString& other) {
    hostFunction<AssignString>(Address::stringAssignString)(this, &other, 0, 0xFFFFFFFFu);
    return *this;
}

GameString& GameString::operator=(const char* text) {
    // strlen reads the text, so it must not be null.
    hostFunction<AssignChars>(Address::stringAssignChars)(this, text, static_cast<std::uint32_t>(std::strlen(text)));
    return *this;
}

const char* GameString::c_str() const {
    return _capacity > inlineCapacity ? _heap : _chars;
}

} // namespace VornLib
