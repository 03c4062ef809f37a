/*
 * Builds the three menu fonts and draws the host's own cursor for the menus. createMenuFonts
 * derives heights and spacing from menuFontScale, so the scale has to be set before it runs.
 * drawGameCursor works on sprites and an angle that live in host memory, and switches the host's
 * render mode while it draws.
 */
#include "Widgets/MenuTheme.hpp"
#include <cstring>
#include "VornLib/Address.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/HostSprite.hpp"
#include "VornLib/Routines.hpp"

std::uint8_t menuFontScale = 0;

VornLib::SWRFont smallMenuFont;
VornLib::SWRFont menuFont;
VornLib::SWRFont largeMenuFont;

namespace {

void buildFont(VornLib::SWRFont& font, int height) {
    VornLib::FontDescription description{};
    std::strcpy(description.faceName, "MonoSpatialModSWR");
    description.r1 = description.g1 = description.b1 = 255;
    description.r2 = description.g2 = description.b2 = 255;
    description.height = height;
    description.weight = 400;
    description.italic = false;
    description.shadow = true;
    description.styleFlag = false;
    description.bufferSize = 1000000;
    description.offsetX = 0;
    description.offsetY = 0;
    // Spacing is zero at scale 0 and negative at scale 1: -1 across and -2 down.
    description.charSpaceX = -menuFontScale;
    description.charSpaceY = -2 * menuFontScale;
    font.create();
    font.setDescription(description);
}

struct CursorSprite {
    VornLib::Sprite* sprite;
    float& scaleX() { return VornLib::SpriteFields::of(sprite).scaleX; }
    float& scaleY() { return VornLib::SpriteFields::of(sprite).scaleY; }
    float& rotation() { return VornLib::SpriteFields::of(sprite).rotation; }
    void draw(float x, float y) {
        // slot7 takes words that hold float bits, so the bits are copied; a plain conversion would
        // pass 100.0 as the integer 100.
        std::uint32_t bitsX, bitsY;
        std::memcpy(&bitsX, &x, 4);
        std::memcpy(&bitsY, &y, 4);
        sprite->slot7(bitsX, bitsY);
    }
};

CursorSprite cursorSprite(int index) {
    return {reinterpret_cast<VornLib::Sprite*>(VornLib::Address::menuCursorSprites[index])};
}

void renderMode(int mode) {
    VornLib::Routine::setRenderMode(reinterpret_cast<void*>(VornLib::Address::renderStateObject), mode);
}

} // namespace

void createMenuFonts() {
    // Scale 0 gives heights 10, 12 and 16; scale 1 gives 12, 14 and 18.
    int s = menuFontScale;
    buildFont(smallMenuFont, 2 * s + 10);
    buildFont(menuFont, 2 * s + 12);
    buildFont(largeMenuFont, 2 * s + 16);
}

void drawGameCursor(int x, int y, int width, int height) {
    float angle = VornLib::hostRef<float>(VornLib::Address::menuCursorAngle);
    CursorSprite bar = cursorSprite(0);
    // The factor is about 1/512: width 256 gives scale 0.5, while height 16 gives 1.
    bar.scaleX() = static_cast<float>(static_cast<unsigned>(width)) * 0.00195313f;
    bar.scaleY() = static_cast<float>(static_cast<unsigned>(height)) / 16.0f;
    x -= 7;
    bar.draw(static_cast<float>(x), static_cast<float>(y));
    renderMode(2);
    CursorSprite gear = cursorSprite(1);
    gear.rotation() = 4 * angle;
    gear.draw(static_cast<float>(x), static_cast<float>(y + 8));
    CursorSprite otherGear = cursorSprite(2);
    otherGear.rotation() = -4 * angle;
    otherGear.draw(static_cast<float>(x - 14), static_cast<float>(y - 1));
    // Mode 2 is for the two gears; later drawing starts from mode 1.
    renderMode(1);
}

bool menuEscapePressed() {
    return VornLib::checkMenuInput(1, 0, 0, 0);
}
