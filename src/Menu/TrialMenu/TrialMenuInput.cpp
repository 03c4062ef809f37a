// The trial menu's keys: moving through packs, entries and filter values, the editor switch and the
// start of a trial.
#include "Common/Log.hpp"
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "Menu/TrialMenu/MenuEditorSide.hpp"
#include <algorithm>
#include <functional>
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/Locks.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Menu/TrialMenu/TrialMenuParts.hpp"
#include "Menu/TrialMenu/TrialMenuRules.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Menu/TrialMenu/TrialStart.hpp"
#include "VornLib/Host.hpp"
#include "Widgets/AssetPicker.hpp"
#include "Widgets/MenuTheme.hpp"

using namespace TrialMenuSprites;
using namespace TrialMenuParts;

// While this is null, the key for it in listInput only plays the refusal sound.
void (*explorerOpener)() = nullptr;

namespace {

constexpr int titleSceneId = 2;

// The pack must have at least one entry, because the cursor goes straight to entry 0. listInput
// refuses empty packs before calling this.
void openEntryList(Pack& pack) {
    VornLib::playSE(MenuSound::confirm);
    entryListOpen = true;
    currentEntryIndex = 0;
    packListScroll =
            TrialMenuRules::openListScroll(currentPackIndex, pack._entries.size(),
                                           static_cast<std::size_t>(currentPackIndex) + 1 == loadedPacks.size(), 229);
    entryListScroll = 0;
    activateHelpLine(currentHelpList(), 2);
}

// The pack cursor stops on a filter row or on a pack the filters let through.
bool packCursorCanStop() {
    // A filter row always allows a stop. That ends the loops in selectPrevious and selectNext even
    // when no pack passes the filters.
    return currentPackIndex < 0 || packPassesFilter(*currentSelection().pack);
}

// The entry cursor steps through the open pack and goes round at either end. The preview follows it,
// except that a moved entry keeps its preview while the cursor looks for its new place.
void stepEntry(bool forward) {
    Pack* pack = currentSelection().pack;
    const int count = pack != nullptr ? static_cast<int>(pack->_entries.size()) : 0;
    const int old = currentEntryIndex;
    if (forward) {
        currentEntryIndex++;
        // Going round to the top also resets the entry scroll here, while the pack scroll may only
        // grow.
        if (currentEntryIndex >= count) {
            currentEntryIndex = 0;
            packListScroll = std::max(packListScroll, openListValue(239));
            entryListScroll = 0;
        }
    } else {
        currentEntryIndex--;
        if (currentEntryIndex == -1) {
            currentEntryIndex = count - 1;
        }
    }
    // The old entry gives up the preview before the new one asks for it. During a move
    // drawRightPanel goes on showing the entry at movedFromIndex, so its preview must not be
    // released.
    if (!movingEntry) {
        releasePreview(entryAt(pack, old));
        requestPreview(entryAt(pack, currentEntryIndex));
    }
}

// A step of the cursor is logged and, out of editor mode, shows the lock text of where it lands.
void afterCursorMove() {
    logLine("Pack: %i, Entry %i, Shown %i", currentPackIndex, currentEntryIndex, shownPackIndex);
    if (!editorMode) {
        applyLockTextRule();
    }
}

void stepFilter(bool forward) {
    if (currentPackIndex >= 0) {
        return;
    }
    VornLib::playSE(MenuSound::move);
    // Maps the cursor to a row: -3 is names (0), -2 is modes (1) and -1 is topics (2).
    int row = currentPackIndex + 3;
    filterIndex(row) = TrialMenuRules::cycleFilter(filterIndex(row), filterList(row).size(), forward);
    rebuildFilterText(row);
}

} // namespace

// Opening the file picker, using the explorer key and starting a trial end the handling at once.
// The editor switch and opening a list let the direction keys of the same call act as well.
void listInput(const VornLib::KeyInput* keys) {
    if (keys->d == 1) {
        openAssetPicker("All files");
        setAssetPickerMusicStopCallback(std::function<void()>());
        // The callback is empty, so a file chosen in this picker has no effect through it.
        setAssetPickerCallback([](const std::string&) {});
        return;
    }
    if (keys->spellcard == 1) {
        toggleEditorMode();
    }
    if (keys->changeCard == 1) {
        if (explorerOpener == nullptr) {
            VornLib::playSE(MenuSound::refuse);
            return;
        }
        VornLib::playSE(MenuSound::confirm);
        explorerOpener();
        return;
    }
    // The confirm key works only in the title scene and on a pack or entry; on a filter row it
    // does nothing.
    if (keys->a == 1 && VornLib::newSceneId == titleSceneId && currentPackIndex >= 0) {
        Pack* pack = currentSelection().pack;
        if (pack == nullptr || pack->_entries.empty()) {
            VornLib::playSE(MenuSound::refuse);
        } else if (currentEntryIndex == -1) {
            // Editor mode passes over locks, both for packs here and for single entries below.
            if (packLocked(currentPackIndex) && !editorMode) {
                VornLib::playSE(MenuSound::refuse);
                return;
            }
            openEntryList(*pack);
        } else if (TrialEntry* entry = entryAt(pack, currentEntryIndex)) {
            if (isEntryLocked(currentSelection().pack, currentEntryIndex) && !editorMode) {
                VornLib::playSE(MenuSound::refuse);
            } else {
                logLine("Start game !");
                VornLib::playSE(MenuSound::confirm);
                startTrialFile(entry->_folder.c_str(), entry->_filePath);
                // Leaves before the direction keys, so the cursor cannot move once a trial is
                // being started.
                return;
            }
        }
    }
    if (TrialMenuRules::stepsBack(keys->vertical)) {
        selectPrevious();
    } else if (TrialMenuRules::stepsForward(keys->vertical)) {
        selectNext();
    }
    // Tested apart from the vertical keys, so one call can handle both. Off the filter rows
    // stepFilter ignores it, without a sound.
    if (TrialMenuRules::stepsBack(keys->horizontal)) {
        previousFilterValue();
    } else if (TrialMenuRules::stepsForward(keys->horizontal)) {
        nextFilterValue();
    }
}

void selectPrevious() {
    VornLib::playSE(MenuSound::move);
    if (currentEntryIndex == -1) {
        const int packCount = static_cast<int>(loadedPacks.size());
        // Steps over packs that the filters hide. With three packs the way up from pack 0 is -1,
        // -2, -3, then pack 2.
        do {
            currentPackIndex--;
            if (currentPackIndex == -4) {
                currentPackIndex = packCount - 1;
            }
            // On the filter rows the shown pack stays the last one passed, so the right-hand panel
            // does not go empty.
            if (currentPackIndex >= 0) {
                shownPackIndex = currentPackIndex;
            }
        } while (!packCursorCanStop());
        activateRowHelpLine();
    } else {
        stepEntry(false);
    }
    scrollAfterMoveUp();
    afterCursorMove();
}

void selectNext() {
    VornLib::playSE(MenuSound::move);
    // The entries are stepped through only when the cursor is on a pack with its list open. From a
    // filter row the cursor moves among rows and packs, whatever entryListOpen says.
    if (currentPackIndex < 0 || !entryListOpen) {
        const int packCount = static_cast<int>(loadedPacks.size());
        do {
            currentPackIndex++;
            if (currentPackIndex >= packCount) {
                currentPackIndex = -3;
            }
            // Unlike selectPrevious, moving down onto a filter row shows pack 0, the top of the
            // list. With two packs the way down from pack 1 is -3, -2, -1, then pack 0.
            shownPackIndex = currentPackIndex < 0 ? 0 : currentPackIndex;
            currentEntryIndex = -1;
        } while (!packCursorCanStop());
        activateRowHelpLine();
    } else {
        stepEntry(true);
    }
    scrollAfterMoveDown();
    afterCursorMove();
}

void previousFilterValue() {
    stepFilter(false);
}

void nextFilterValue() {
    stepFilter(true);
}

void toggleEditorMode() {
    // A move in progress ends only by its own keys.
    if (movingEntry) {
        return;
    }
    editorMode = !editorMode;
    // Outside editor mode a locked pack may not have its list open, so the list closes here. The
    // same happens on entering editor mode.
    if (currentPackIndex >= 0 && packLocked(currentPackIndex)) {
        entryListOpen = false;
        currentEntryIndex = -1;
    }
    VornLib::playSE(editorMode ? MenuSound::editorOn : MenuSound::refuse);
    if (menuEditorSide.closePages) {
        menuEditorSide.closePages();
    }
    // Either list may be shorter than three, or empty while the assets are unloaded, so the copy
    // is bounded by the shorter one.
    std::size_t shared = std::min(helpLines.size(), editorHelpLines.size());
    if (editorMode) {
        for (std::size_t i = 0; i < shared && i < 3; i++) {
            editorHelpLines[i]->_active = helpLines[i]->_active;
            helpLines[i]->_active = false;
        }
    } else {
        for (std::size_t i = 0; i < shared && i < 3; i++) {
            helpLines[i]->_active = editorHelpLines[i]->_active;
        }
        // All editor lines go dark, including those past the third, which have no partner in
        // helpLines.
        for (auto& line : editorHelpLines) {
            line->_active = false;
        }
        // Cursor moves in editor mode do not update the lock text, so it is brought up to date for
        // the current place on leaving.
        applyLockTextRule();
    }
}
