#pragma once
// The game's font object and the description the program fills before handing it to the game.
#include <cstdint>
#include "VornLib/GameString.hpp"
#include "VornLib/Layout.hpp"

namespace VornLib {

#pragma pack(push, 4)
struct FontDescription {
    char faceName[256];
    std::uint8_t r1, g1, b1; // first (top) colour
    std::uint8_t r2, g2, b2; // second (bottom) colour
    std::int32_t height;
    std::int32_t weight; // 400 for normal
    bool italic;
    bool shadow;
    bool styleFlag;
    std::int32_t bufferSize;
    std::int32_t offsetX;
    std::int32_t offsetY;
    std::int32_t charSpaceX;
    std::int32_t charSpaceY;
};
#pragma pack(pop)
static_assert(sizeof(FontDescription) == 296);
VORNLIB_CHECK_OFFSET(FontDescription, r2, 259);
VORNLIB_CHECK_OFFSET(FontDescription, height, 264);
VORNLIB_CHECK_OFFSET(FontDescription, italic, 272);
VORNLIB_CHECK_OFFSET(FontDescription, styleFlag, 274);
VORNLIB_CHECK_OFFSET(FontDescription, bufferSize, 276);
VORNLIB_CHECK_OFFSET(FontDescription, charSpaceY, 292);

// The game's font. Only the string member is the program's to build; create and setDescription make
// the rest. Host routines: create 0x4116D0, release 0x411760, setDescription 0x411840 (thiscall).
class SWRFont {
public:
    SWRFont() = default;
    SWRFont(const SWRFont&) = delete;
    SWRFont& operator=(const SWRFont&) = delete;

    void create();
    void release();
    void setDescription(const FontDescription& description);

private:
    std::uint8_t _data[368];
    GameString _name;
    std::uint8_t _tail[4];
};
static_assert(sizeof(SWRFont) == 400);

} // namespace VornLib
