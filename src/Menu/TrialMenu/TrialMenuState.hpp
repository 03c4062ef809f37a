#pragma once
// The trial menu's state: globals that survive the menu's closing, its fonts, the pack outro being
// played, and the host's menu cursor. Game thread only.
#include <cstdint>
#include <memory>
#include "VornLib/SWRFont.hpp"

class PackOutro;

// -3 name filter row, -2 mode filter row, -1 topic filter row, 0.. an index into loadedPacks.
extern int currentPackIndex;
// Selected entry of the current pack; -1 on a pack row.
extern int currentEntryIndex;
extern bool entryListOpen;
extern int shownPackIndex;
extern std::uint32_t packListScroll;
extern std::uint32_t entryListScroll;
// Indices into packNameList, packModeList, packCategoryList; -1 means no filter.
extern int nameFilterIndex;
extern int modeFilterIndex;
extern int topicFilterIndex;
// Sizes of loadedPacks, packNameList, packModeList and packCategoryList at the last cursor reset.
extern std::uint32_t lastPackCounts[4];
extern bool editorMode;
extern bool startTrialRequested;
extern bool goNextTrial;
extern bool restartRequested;
extern bool menuAssetsLoaded;
// 1 when the game runs with its doubled font size, read when the menu's assets load.
extern std::uint8_t menuFontScale;

extern VornLib::SWRFont smallMenuFont;
extern VornLib::SWRFont menuFont;
extern VornLib::SWRFont largeMenuFont;

extern std::unique_ptr<PackOutro> packOutro;

void createMenuFonts();
// The host's menu cursor over a rectangle.
void drawGameCursor(int x, int y, int width, int height);
