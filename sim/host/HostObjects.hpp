#pragma once
// The host's string, font, CSV reader, sprite classes and card routines, as the simulation has them.
#include <windows.h>
#include <cstdint>
#include <string>
#include "VornLib/Records.hpp"
#include "VornLib/SWRFont.hpp"

namespace Sim {

void installHostObjects();

// The host's string as the host lays it out.
struct RawString {
    std::uint32_t unused;
    union {
        char chars[16];
        char* heap;
    };
    std::uint32_t length;
    std::uint32_t capacity;
    const char* c_str() const { return capacity > 15 ? heap : chars; }
};
static_assert(sizeof(RawString) == 28);
void initString(RawString& string);
void assignString(RawString& string, const char* text, std::uint32_t length);
void freeString(RawString& string);

// Fonts the game made (create or setDescription) and has not released.
struct FontState {
    VornLib::FontDescription description{};
    bool hasDescription = false;
    bool created = false;
    HFONT font = nullptr;
};
// The state of a font object, or null when the game knows nothing of it.
const FontState* fontState(const void* font);
std::size_t liveFonts();

// What the host sprite's setTexture stored in a sprite.
struct HostSpriteTexture {
    std::uint32_t handle;
    std::int32_t x, y, width, height;
};
HostSpriteTexture hostSpriteTexture(const void* sprite);

// The card table behind a character's deck info: the host's card lookup answers from it.
void setCardInfo(const VornLib::DeckInfo* deck, std::uint16_t id, std::uint8_t type, std::uint16_t cost,
                 std::uint32_t textureHandle);
void clearCardInfo(const VornLib::DeckInfo* deck);

} // namespace Sim
