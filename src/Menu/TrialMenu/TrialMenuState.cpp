/*
 * Defines the globals through which the trial menu's frames and the trial start pass selection
 * details, requests and modes; at startup no list is open and no request is pending.
 */
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Menu/TrialMenu/MenuEditorSide.hpp"

bool entryListOpen = false;
int shownPackIndex = 0;
std::uint32_t packListScroll = 0;
std::uint32_t entryListScroll = 0;
int nameFilterIndex = -1;
int modeFilterIndex = -1;
int topicFilterIndex = -1;
std::uint32_t lastPackCounts[4] = {0, 0, 0, 0};
bool editorMode = false;
bool startTrialRequested = false;
bool goNextTrial = false;
bool restartRequested = false;
bool menuAssetsLoaded = false;
bool movingEntry = false;
int movedFromIndex = 0;
MenuEditorSide menuEditorSide;
