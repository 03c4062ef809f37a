#pragma once
// The trial menu's state: globals that survive the menu's closing and the pack outro being played.
// The selection is in Selection.hpp, the fonts and the cursor in Widgets/MenuTheme.hpp. Game thread only.
#include <cstdint>
#include <memory>
#include "Menu/TrialMenu/Selection.hpp"

class PackOutro;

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
extern std::unique_ptr<PackOutro> packOutro;
// An entry of the open entry list is being moved (editor mode); it came from movedFromIndex.
extern bool movingEntry;
extern int movedFromIndex;
