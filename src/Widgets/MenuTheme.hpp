#pragma once
// What every menu of the mod shares: its three fonts, the host's menu cursor, the escape check and the
// sound ids.
// Game thread only.
#include <cstdint>
#include "VornLib/SWRFont.hpp"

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

// The host's sounds the mod plays, as VornLib::playSE takes them.
namespace MenuSound {
inline constexpr int move = 39;
inline constexpr int confirm = 40;
inline constexpr int refuse = 41;
// Editor mode switched on (off sounds as a refusal).
inline constexpr int editorOn = 48;
// A skipped intro or outro.
inline constexpr int skip = refuse;
// A combo trial met its first score.
inline constexpr int trialCleared = 44;
} // namespace MenuSound
