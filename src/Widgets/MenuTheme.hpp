#pragma once
// What every menu of the mod shares: its three fonts, the host's menu cursor, the escape check and the
// host's sounds (MenuSound, the library's sound ids).
// Game thread only.
#include <cstdint>
#include "VornLib/SWRFont.hpp"
#include "VornLib/SoundIds.hpp"

// 1 when the game runs with its doubled font size, read when the menu's assets load.
extern std::uint8_t menuFontScale;

extern VornLib::SWRFont smallMenuFont;
extern VornLib::SWRFont menuFont;
extern VornLib::SWRFont largeMenuFont;

// Builds the three fonts at menuFontScale.
void createMenuFonts();
// The host's menu cursor over a rectangle.
void drawGameCursor(int x, int y, int width, int height);
// The host's own check for the escape key in menus.
bool menuEscapePressed();

namespace MenuSound = VornLib::Sound;
