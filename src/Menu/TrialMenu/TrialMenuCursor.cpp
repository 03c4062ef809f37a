// The trial menu's cursor: the filters, the help line it lights, where it may be in lists that
// changed, the lock text it shows and the scrolling that follows it.
#include "Common/Log.hpp"
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/Locks.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Menu/TrialMenu/TrialMenuParts.hpp"
#include "Menu/TrialMenu/TrialMenuRules.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Widgets/MenuTheme.hpp"

using VornLib::DrawUtils::Sprite;
using namespace TrialMenuSprites;
using namespace TrialMenuParts;

namespace TrialMenuParts {

// The filter rows have the indexes -1 to -3, so a negative index is ordinary input here. The
// returned pointer does not own the pack; loadedPacks does.
Pack* packAt(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= loadedPacks.size()) {
        return nullptr;
    }
    return loadedPacks[static_cast<std::size_t>(index)].get();
}

// A null pack is accepted, so the result of packAt or currentSelection can be passed on without a
// test.
TrialEntry* entryAt(Pack* pack, int index) {
    if (pack == nullptr || index < 0 || static_cast<std::size_t>(index) >= pack->_entries.size()) {
        return nullptr;
    }
    return pack->_entries[static_cast<std::size_t>(index)].get();
}

// A filter row or an index past the end counts as not locked. A result of true therefore also
// proves that the index lies inside loadedPacks, which applyLockTextRule relies on.
bool packLocked(int index) {
    if (packAt(index) == nullptr) {
        return false;
    }
    return packRequirementState(loadedPacks[static_cast<std::size_t>(index)]) != 0;
}

std::vector<std::unique_ptr<ScrollingText>>& currentHelpList() {
    return editorMode ? editorHelpLines : helpLines;
}

// Leaves at most one line of this list active. An index past the end only switches the lines off,
// so an empty list is fine; the other list is not touched.
void activateHelpLine(std::vector<std::unique_ptr<ScrollingText>>& list, std::size_t index) {
    for (auto& line : list) {
        line->_active = false;
    }
    if (index < list.size()) {
        list[index]->_active = true;
    }
}

void resetHelpLines() {
    for (auto& line : helpLines) {
        line->reset();
    }
    for (auto& line : editorHelpLines) {
        line->reset();
    }
}

void activateRowHelpLine() {
    activateHelpLine(currentHelpList(), currentPackIndex < 0 ? 1 : 0);
}

const std::vector<std::string>& filterList(int row) {
    return row == 0 ? packNameList : row == 1 ? packModeList : packCategoryList;
}

// Returns a reference so that stepFilter can write the new value through it. The value is an index
// into filterList of the same row, or -1 for no filter.
int& filterIndex(int row) {
    return row == 0 ? nameFilterIndex : row == 1 ? modeFilterIndex : topicFilterIndex;
}

Sprite& filterSprite(int row) {
    return row == 0 ? nameFilterSprite : row == 1 ? modeFilterSprite : topicFilterSprite;
}

// An index of -1 or one past the end shows the row's "Any" text. The sprite keeps its 300 x 20
// place, and the new measured size lets drawFilterRows centre the text.
void rebuildFilterText(int row) {
    int index = filterIndex(row);
    const std::vector<std::string>& list = filterList(row);
    std::string text = index < 0 || static_cast<std::size_t>(index) >= list.size()
                               ? anyText[row]
                               : list[static_cast<std::size_t>(index)];
    filterTextSizes[row] = makeText(filterSprite(row), text, menuFont, {300, 20});
}

// Puts the cursor on the first pack with its list closed, or on filter row -1 when there are no
// packs. The filter texts are not rebuilt here, so a caller whose sprites show other values must
// do that.
void resetCursor() {
    currentPackIndex = loadedPacks.empty() ? -1 : 0;
    activateHelpLine(helpLines, loadedPacks.empty() ? 1 : 0);
    resetHelpLines();
    currentEntryIndex = -1;
    shownPackIndex = 0;
    nameFilterIndex = modeFilterIndex = topicFilterIndex = -1;
    packListScroll = 0;
    entryListScroll = 0;
    // These sizes are what countsUnchanged compares with at the next opening.
    lastPackCounts[0] = static_cast<std::uint32_t>(loadedPacks.size());
    lastPackCounts[1] = static_cast<std::uint32_t>(packNameList.size());
    lastPackCounts[2] = static_cast<std::uint32_t>(packModeList.size());
    lastPackCounts[3] = static_cast<std::uint32_t>(packCategoryList.size());
    entryListOpen = false;
}

bool countsUnchanged() {
    return lastPackCounts[0] == loadedPacks.size() && lastPackCounts[1] == packNameList.size() &&
           lastPackCounts[2] == packModeList.size() && lastPackCounts[3] == packCategoryList.size();
}

// Gives the pack list's scroll for the open entry list. A closed list or a missing pack counts as
// having no entries. The callers pass 229 when the cursor lands on the last entry and 239 when it
// goes round to the first.
std::uint32_t openListValue(int k) {
    Pack* pack = currentSelection().pack;
    std::size_t entries = pack != nullptr && entryListOpen ? pack->_entries.size() : 0;
    return TrialMenuRules::openListScroll(currentPackIndex, entries,
                                          static_cast<std::size_t>(currentPackIndex) + 1 == loadedPacks.size(), k);
}

} // namespace TrialMenuParts

// A pack must pass all three filters, and a filter of -1 lets everything through. A filter index
// beyond its list lets no pack through.
bool packPassesFilter(const Pack& pack) {
    if (nameFilterIndex >= 0) {
        if (static_cast<std::size_t>(nameFilterIndex) >= packNameList.size() ||
            pack._name != packNameList[static_cast<std::size_t>(nameFilterIndex)]) {
            return false;
        }
    }
    if (modeFilterIndex >= 0) {
        if (static_cast<std::size_t>(modeFilterIndex) >= packModeList.size()) {
            return false;
        }
        const std::string& mode = packModeList[static_cast<std::size_t>(modeFilterIndex)];
        bool found = false;
        // One matching mode is enough, unlike name and topic, of which a pack has just one.
        for (const auto& m : pack._modes) {
            found = found || m == mode;
        }
        if (!found) {
            return false;
        }
    }
    if (topicFilterIndex >= 0) {
        if (static_cast<std::size_t>(topicFilterIndex) >= packCategoryList.size() ||
            pack._category != packCategoryList[static_cast<std::size_t>(topicFilterIndex)]) {
            return false;
        }
    }
    return true;
}

void clampMenuCursor() {
    // The cursor is copied into one value so that the rules can correct it as a whole. The globals
    // are written back only if something changed.
    TrialMenuRules::Cursor cursor{currentPackIndex,
                                  currentEntryIndex,
                                  entryListOpen,
                                  shownPackIndex,
                                  packListScroll,
                                  entryListScroll,
                                  {nameFilterIndex, modeFilterIndex, topicFilterIndex}};
    std::size_t filterSizes[3] = {packNameList.size(), packModeList.size(), packCategoryList.size()};
    // The pack the cursor ends on does not depend on entry counts: find it first, then clamp with its entries.
    TrialMenuRules::Cursor probe = cursor;
    // The probe is a throwaway copy clamped with 0 entries. Only its pack is used, to look up the
    // real entry count for the second clamp.
    TrialMenuRules::clampCursor(probe, loadedPacks.size(), 0, filterSizes);
    Pack* target = packAt(probe.pack);
    // A result of false means the cursor already fitted, and then the help line and the filter
    // texts stay as they are.
    if (!TrialMenuRules::clampCursor(cursor, loadedPacks.size(), target != nullptr ? target->_entries.size() : 0,
                                     filterSizes)) {
        return;
    }
    logLine("Menu cursor moved back into the lists: pack %i, entry %i", cursor.pack, cursor.entry);
    currentPackIndex = cursor.pack;
    currentEntryIndex = cursor.entry;
    entryListOpen = cursor.listOpen;
    shownPackIndex = cursor.shown;
    packListScroll = cursor.packScroll;
    entryListScroll = cursor.entryScroll;
    nameFilterIndex = cursor.filters[0];
    modeFilterIndex = cursor.filters[1];
    topicFilterIndex = cursor.filters[2];
    // With the assets unloaded there are no lines to light.
    if (!helpLines.empty()) {
        activateHelpLine(currentHelpList(), entryListOpen ? 2 : currentPackIndex < 0 ? 1 : 0);
    }
    // Making text needs the menu font, which exists only while the assets are loaded.
    if (menuAssetsLoaded) {
        for (int row = 0; row < 3; row++) {
            rebuildFilterText(row);
        }
    }
}

void applyLockTextRule() {
    // An entry's lock is explained by the entry before it: with the cursor on locked entry 3, the
    // text names entry 2. If that one is locked too and hides its name, the question marks stand
    // in for it.
    if (currentEntryIndex != -1 && isEntryLocked(currentSelection().pack, currentEntryIndex)) {
        TrialEntry* previous = entryAt(currentSelection().pack, currentEntryIndex - 1);
        // The first entry has no predecessor to name, so the old text stays.
        if (previous == nullptr) {
            return;
        }
        std::string name =
                isEntryLocked(currentSelection().pack, currentEntryIndex - 1) && previous->_nameHiddenWhenLocked
                        ? std::string(hiddenName)
                        : previous->_name;
        makeText(lockTextSprite, "Unlocked by completing " + name, menuFont, {300, 150});
        return;
    }
    // Uses the shown pack and not the cursor's, because on a filter row the panel still shows a
    // pack. When nothing is locked the text is left alone, since drawRightPanel then does not draw
    // it outside editor mode.
    if (currentEntryIndex == -1 && packLocked(shownPackIndex)) {
        makeText(lockTextSprite,
                 "Unlocked by completing " + loadedPacks[static_cast<std::size_t>(shownPackIndex)]->_requirement +
                         "'s<br>episode",
                 menuFont, {300, 150});
    }
}

void scrollAfterMoveUp() {
    Pack* pack = currentSelection().pack;
    if (currentPackIndex < 0) {
        entryListScroll = 0;
    } else if (currentEntryIndex < 0) {
        auto index = static_cast<std::uint32_t>(currentPackIndex);
        // Keeps the pack within the seven rows from packListScroll on. Going round from the filter
        // rows to pack 9 with scroll 0 gives scroll 3, so packs 3 to 9 are in range.
        if (index < packListScroll) {
            packListScroll = index;
        } else if (index - packListScroll > 6) {
            packListScroll = index - 6;
        }
    } else if (pack != nullptr && static_cast<std::size_t>(currentEntryIndex) + 1 == pack->_entries.size()) {
        packListScroll = openListValue(229);
        if (currentEntryIndex > 15) {
            entryListScroll = static_cast<std::uint32_t>(currentEntryIndex - 15);
        }
    } else if (static_cast<std::uint32_t>(currentEntryIndex) < entryListScroll) {
        entryListScroll = static_cast<std::uint32_t>(currentEntryIndex);
    }
}

void scrollAfterMoveDown() {
    if (currentPackIndex < 0) {
        packListScroll = 0;
        entryListScroll = 0;
    } else if (currentEntryIndex < 0) {
        if (entryListOpen) {
            // Taking the larger value lets the list scroll forward but never back here.
            packListScroll = std::max(packListScroll, openListValue(239));
        } else if (static_cast<std::uint32_t>(currentPackIndex) >= packListScroll &&
                   static_cast<std::uint32_t>(currentPackIndex) - packListScroll > 6) {
            packListScroll = static_cast<std::uint32_t>(currentPackIndex) - 6;
        }
        entryListScroll = 0;
    } else if (static_cast<std::uint32_t>(currentEntryIndex) >= entryListScroll &&
               static_cast<std::uint32_t>(currentEntryIndex) - entryListScroll > 15) {
        entryListScroll = static_cast<std::uint32_t>(currentEntryIndex) - 15;
    }
}
