// One frame of the trial menu: the result menu's requests, the previews, the widgets on top and the keys.
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "Menu/TrialMenu/MenuEditorSide.hpp"
#include "Common/Log.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Menu/TrialMenu/TrialMenuParts.hpp"
#include "Menu/TrialMenu/PackOutroPlay.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Menu/TrialMenu/TrialStart.hpp"
#include "Widgets/MenuTheme.hpp"
#include "VornLib/Host.hpp"
#include "Widgets/AssetPicker.hpp"
#include "Widgets/ScreenEffects.hpp"
#include "Widgets/TextInputBox.hpp"

using VornLib::DrawUtils::DxVornColor;
using namespace TrialMenuSprites;
using namespace TrialMenuParts;

namespace TrialMenuParts {

// Withdraws the wish for a preview and drops the image, unless a load is busy: then the image is
// left alone and only the flag changes. Null is accepted, so the result of entryAt can be passed
// straight in.
void releasePreview(TrialEntry* entry) {
    if (entry == nullptr) {
        return;
    }
    entry->_previewWanted = false;
    if (!entry->_previewBusy.load() && entry->_previewImage != nullptr) {
        entry->_previewImage.reset();
    }
}

void requestPreview(TrialEntry* entry) {
    if (entry == nullptr) {
        return;
    }
    entry->_previewWanted = true;
    entry->loadPreview(false);
}

} // namespace TrialMenuParts

namespace {

// Works on the selected entry once per frame. A ready image is updated; otherwise a load is
// started if none is busy, and the loading gear turns by 0.1 for each frame of waiting. A load
// that ends without an image is therefore started again on a later frame.
void previewUpkeep() {
    if (currentEntryIndex < 0) {
        return;
    }
    // While an entry is moved, the panel keeps showing it.
    TrialEntry* entry = movingEntry ? currentPackEntry(movedFromIndex) : currentSelection().entry;
    if (entry == nullptr) {
        return;
    }
    // Must come before the test below, which decides by the image the entry holds now.
    entry->adoptLoadedPreview();
    if (!entry->_previewBusy.load() && entry->_previewImage != nullptr) {
        entry->_previewImage->update();
        return;
    }
    entry->_previewWanted = true;
    if (!entry->_previewBusy.load()) {
        entry->loadPreview(false);
    }
    loadingGearSprite.setRotation(loadingGearSprite.getRotation() + 0.1f);
}

} // namespace

void playBGM(const char* path) {
    VornLib::playMusic(path);
}

// Runs pending requests first, then upkeep of previews and textures, then keys, and the outro's
// frame last. Every path returns 1 except the two that quit, which return the result of
// reportLoadingImages.
int updateTrialMenu(void*) {
    // Nothing else runs while a scene change is pending.
    if (VornLib::newSceneId != VornLib::sceneId) {
        return 1;
    }
    // A restart reads no file: the trial in currentTrial stays and only its start is requested
    // again.
    if (restartRequested) {
        restartRequested = false;
        startTrialRequested = true;
        return 1;
    }
    if (goNextTrial) {
        // Cleared before the attempt, so a file that fails to load is not tried again on each
        // frame. The menu then goes on with the next entry selected.
        goNextTrial = false;
        Pack* pack = currentSelection().pack;
        TrialEntry* next = entryAt(pack, currentEntryIndex + 1);
        if (next != nullptr) {
            // The old entry is released before the index moves, since it is looked up by that
            // index.
            releasePreview(entryAt(pack, currentEntryIndex));
            currentEntryIndex++;
            requestPreview(next);
            startTrialFile(next->_folder.c_str(), next->_filePath);
            if (startTrialRequested) {
                return 1;
            }
        }
    }
    loadMenuAssets();
    previewUpkeep();
    updateNoiseTexture();
    updateScanlineTexture();
    for (auto& line : helpLines) {
        line->update();
    }
    for (auto& line : editorHelpLines) {
        line->update();
    }

    // While a pack outro plays, the menu's keys are the outro's.
    bool keysDone = packOutro != nullptr;
    // A false result means a box, the picker or the editor has used this frame, so the menu's own
    // keys are skipped.
    if (!keysDone && editorMode && !editorMenuStep()) {
        // The fade-in after a pack ending goes on under a page or prompt the editor opened meanwhile.
        packOutroFrame();
        return 1;
    }
    if (keysDone) {
    } else if (inputBoxOpen) {
        updateInputBox();
        keysDone = true;
    } else if (assetPickerOpen) {
        updateAssetPicker();
        keysDone = true;
    }
    if (!keysDone) {
        if (VornLib::menuInput.keys.b == 1) {
            VornLib::playSE(MenuSound::refuse);
            // With a list open the key only goes back to the packs, and the entry index returns to
            // -1 as a closed list requires. The frame is not over then: the escape test and
            // listInput still run.
            if (entryListOpen) {
                entryListOpen = false;
                currentEntryIndex = -1;
                activateRowHelpLine();
            } else {
                logLine("Quit");
                return reportLoadingImages();
            }
        }
        if (menuEscapePressed()) {
            VornLib::playSE(MenuSound::refuse);
            return reportLoadingImages();
        }
        listInput(&VornLib::menuInput.keys);
    }

    // Keeps the title menu's cursor on the Trial entry.
    if (auto* scene = static_cast<VornLib::TitleScene*>(VornLib::currentScene)) {
        scene->cursorEntry = 8;
        scene->cursorTargetEntry = 8;
    }
    packOutroFrame();
    return 1;
}

// Returns whether the menu may go on with its own keys. An open box or picker takes the whole
// frame, so the editor's step does not run under it; with no step set the answer is true.
bool editorMenuStep() {
    if (inputBoxOpen) {
        updateInputBox();
        return false;
    }
    if (assetPickerOpen) {
        updateAssetPicker();
        return false;
    }
    return !menuEditorSide.step || menuEditorSide.step(&VornLib::menuInput.keys);
}
