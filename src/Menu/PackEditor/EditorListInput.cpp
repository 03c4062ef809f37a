// The editor's keys, once per frame: the scenario page, the pack page and its three modes, moving an
// entry, and the list's own keys (new pack, new, copied and deleted scenarios, the pages).
#include <direct.h>
#include <windows.h>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include "Common/BoxCaptions.hpp"
#include "Common/MessageBoxes.hpp"
#include "Common/ModSettings.hpp"
#include "Common/SavedFile.hpp"
#include "Menu/PackEditor/PackEditor.hpp"
#include "Menu/PackEditor/PackEditorParts.hpp"
#include "Menu/PackEditor/PackEditorRules.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/PackFileKeys.hpp"
#include "Menu/Packs/PackIcon.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Menu/TrialMenu/PackOutroPlay.hpp"
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "Menu/TrialMenu/TrialMenuRules.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Trial/TrialBase.hpp"
#include "VornLib/Host.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/TextInputBox.hpp"

using namespace PackEditorParts;
using PackEditorRules::stepsBack;
using PackEditorRules::stepsForward;

namespace {

void sound(int id) {
    VornLib::playSE(id);
}

bool leavingAsked(const VornLib::KeyInput* keys) {
    // The escape check is asked only when B did not already ask.
    return keys->b == 1 || menuEscapePressed();
}

// True for a folder as well as a file, so a typed name that matches a subfolder also counts as
// taken.
bool fileOrFolderExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The line a closed page leaves: the entry list's, or the pack row's on a pack row.
int listLine() {
    // An entry index of -1 stands for the pack row itself.
    return currentEntryIndex >= 0 ? entryListLine : packRowLine;
}

// Call this after the entry was appended: it selects the last one. The index is set first because
// the entry scroll is worked out from it.
void selectNewEntry(Pack& pack) {
    currentEntryIndex = static_cast<int>(pack._entries.size()) - 1;
    packListScroll =
            TrialMenuRules::openListScroll(currentPackIndex, pack._entries.size(),
                                           static_cast<std::size_t>(currentPackIndex) + 1 == loadedPacks.size(), 229);
    entryListScroll = PackEditorRules::entryScrollFor(currentEntryIndex, entryListScroll);
    activateEditorLine(entryListLine);
    entryListOpen = true;
}

// A scenario file added to the pack: an entry with the file's name and the default flags. Callers save
// the pack at once, so that pack.json and score.dat never list the entries differently.
void addScenario(Pack& pack, const std::string& file) {
    pack._entries.push_back(
            std::make_unique<TrialEntry>(-1, pack._folder, nlohmann::json{{PackKeys::Scenario::file, file}}));
    selectNewEntry(pack);
}

// The typed name is checked before it is joined to the folder path. createPack() runs only once
// the directory exists.
void newPackPrompt(const std::string& packsFolder, const std::string& typed) {
    if (!typedPathIsSafe(typed, caption::packCreationError)) {
        return;
    }
    const std::string folder = packsFolder + typed;
    // _mkdir also fails when the folder is already there, so an existing pack folder is reported
    // and not set up again.
    if (_mkdir(folder.c_str()) != 0) {
        showMessageBox(folder + ": " + std::strerror(errno), caption::packCreationError, errorBox);
        return;
    }
    createPack(folder);
}

// Runs when the input box is answered, so the pack and the entry are looked up now and may be
// gone. The source is read before the target is written, and the entry is added only after the
// write succeeded: a failure at either point leaves the pack's list unchanged.
void copyScenarioPrompt(const std::string& typed) {
    Pack* pack = currentPack();
    TrialEntry* source = currentEntry();
    if (pack == nullptr || source == nullptr || !typedPathIsSafe(typed, caption::copyError)) {
        return;
    }
    const std::string target = pack->_folder + "/" + typed;
    if (fileOrFolderExists(target)) {
        showMessageBox(target + " already exists.", caption::copyError, errorBox);
        return;
    }
    std::optional<FileBytes> content = systemFileStore().read(source->_filePath);
    if (!content) {
        showMessageBox("Cannot open file " + source->_filePath + " to read.", caption::copyError, errorBox);
        return;
    }
    // The last argument accepts whatever bytes it is given; trialTypePrompt() calls without it.
    if (!writeSavedFile(target, typed + ".backup", *content, [](const FileBytes&) { return true; })) {
        showMessageBox("Cannot open file " + target + " to write.", caption::copyError, errorBox);
        return;
    }
    addScenario(*pack, typed);
    sound(MenuSound::confirm);
    savePack();
}

// Second of the two prompts for a new scenario: it receives the file name from the first one and
// writes a minimal file holding just the type. An empty or unknown type ends the sequence before
// anything is written.
void trialTypePrompt(const std::shared_ptr<Pack>& pack, const std::string& file, const std::string& type) {
    if (type.empty()) {
        sound(MenuSound::refuse);
        return;
    }
    if (!isTrialTypeKnown(type)) {
        showMessageBox(type + " is not a valid trial type.", caption::error, errorBox);
        sound(MenuSound::refuse);
        return;
    }
    const std::string path = pack->_folder + "/" + file;
    // A known type is a plain word: it needs no escaping.
    const std::string text = "{\r\n    \"type\": \"" + type + "\"\r\n}\r\n";
    if (!writeSavedFile(path, file + ".backup", FileBytes(text.begin(), text.end()))) {
        showMessageBox("Cannot open " + path + " for writing: the file cannot be created.", caption::error, errorBox);
        sound(MenuSound::refuse);
        return;
    }
    // addScenario() moves the current selection, so it may run only while this pack is still the
    // current one. Otherwise the new file stays in the pack's folder without an entry.
    if (pack.get() == currentPack()) {
        addScenario(*pack, file);
        savePack();
    }
}

// First prompt's answer. A file that exists is listed as it is; for a new name a second box asks
// the type, and trialTypePrompt() creates the file.
void newScenarioPrompt(const std::shared_ptr<Pack>& pack, const std::string& file) {
    if (!typedPathIsSafe(file, caption::error) || pack.get() != currentPack()) {
        return;
    }
    if (fileOrFolderExists(pack->_folder + "/" + file)) {
        addScenario(*pack, file);
        savePack();
        return;
    }
    openInputBox("Enter trial type<br>Valid types are <color A0FFA0>combo</color>", nullptr);
    // The lambda holds its own copies of the pack pointer and the name, because it runs after this
    // function has returned.
    setInputBoxCallback([pack, file](const std::string& type) { trialTypePrompt(pack, file, type); });
}

// Needs a selected entry: the index is used without a check, and listKeys() calls this only when
// it is not negative.
void deleteCurrentEntry(Pack& pack) {
    const auto index = static_cast<std::size_t>(currentEntryIndex);
    if (!askYesNoQuestion("Are you sure you want to delete scenario named \"" + pack._entries[index]->_name + "\"?",
                          caption::deleteScenario)) {
        sound(MenuSound::refuse);
        return;
    }
    // The entry's destructor waits for a preview thread still loading its picture.
    pack._entries[index]->_previewWanted = false;
    pack._entries.erase(pack._entries.begin() + static_cast<std::ptrdiff_t>(index));
    // Deleting the last entry moves the selection up by one: index 3 of 4 leaves 3 entries, so it
    // becomes 2. Deleting the only entry gives -1, the pack row, and the list is closed below.
    if (currentEntryIndex == static_cast<int>(pack._entries.size())) {
        currentEntryIndex--;
    }
    entryListOpen = !pack._entries.empty();
    if (!entryListOpen) {
        replaceEditorLine(packRowLine, entryListLine);
    }
    sound(MenuSound::confirm);
    savePack();
}

// A page may be opened only on a pack that can be saved: a page is left by saving.
bool pageMayOpen(const Pack& pack) {
    if (std::optional<std::string> refusal = whyPackCannotBeSaved(pack)) {
        sound(MenuSound::refuse);
        showMessageBox(*refusal, caption::savingError, errorBox);
        return false;
    }
    return true;
}

// Moves the cursor through the table set of the page in question and plays one sound for each step
// that the rules report, so no step means no sound.
bool pageStep(const VornLib::KeyInput* keys, int& cursor, bool scenario) {
    int steps = 0;
    cursor = scenario ? PackEditorRules::pageCursorAfter(PackEditorRules::scenarioPageTables, cursor, keys->horizontal,
                                                         keys->vertical, steps)
                      : PackEditorRules::pageCursorAfter(PackEditorRules::packPageTables, cursor, keys->horizontal,
                                                         keys->vertical, steps);
    for (int i = 0; i < steps; i++) {
        sound(MenuSound::move);
    }
    return true;
}

bool scenarioPageInput(const VornLib::KeyInput* keys) {
    if (leavingAsked(keys)) {
        sound(MenuSound::refuse);
        // The page closes only when the save succeeded. After a failed one it stays open with the
        // edits still in memory, and leaving can be tried again.
        if (savePack()) {
            scenarioPage._open = false;
            replaceEditorLine(listLine(), pageLine);
        }
        return false;
    }
    // The cursor moves before the keys below are looked at, so a direction and A in the same frame
    // act on the field just reached.
    pageStep(keys, scenarioPage._cursor, true);
    if (keys->a == 1) {
        scenarioPage.runEdit();
    }
    if (keys->c == 1) {
        scenarioPage.runReset();
    }
    return true;
}

// Toggles characters directly in the pack's list. Leaving keeps the changes and does not save; the
// save comes when the pack page itself is left.
bool characterGridInput(const VornLib::KeyInput* keys, bool leaving, Pack& pack) {
    const std::vector<std::string>& names = TrialMenuSprites::characterFaceNames;
    if (leaving) {
        redrawCharactersField(pack);
        sound(MenuSound::refuse);
        packPage._characterMode = false;
        replaceEditorLine(pageLine, characterGridLine);
        return false;
    }
    // The cast turns a negative cursor into a huge number, so this one comparison guards both ends
    // of the list.
    if (keys->a == 1 && static_cast<std::size_t>(packPage._characterCursor) < names.size()) {
        const std::string& name = names[static_cast<std::size_t>(packPage._characterCursor)];
        // A listed name is removed and a missing one is appended, so the list keeps the order in
        // which characters were picked.
        auto found = std::find(pack._characters.begin(), pack._characters.end(), name);
        if (found != pack._characters.end()) {
            pack._characters.erase(found);
        } else {
            pack._characters.push_back(name);
        }
        sound(MenuSound::confirm);
    }
    bool moved = false;
    // Unlike on the pages, the cursor moves after A was handled: the toggle applies to the face
    // that was under the cursor when the frame began.
    packPage._characterCursor = PackEditorRules::characterCursorAfter(
            packPage._characterCursor, static_cast<int>(names.size()), keys->horizontal, keys->vertical, moved);
    if (moved) {
        sound(MenuSound::move);
    }
    return true;
}

// Both A and leaving close the pad and keep the offset as it stands; they differ only in the
// sound. There is no way back to the earlier value here.
bool offsetPadInput(const VornLib::KeyInput* keys, bool leaving, Pack& pack) {
    if (keys->a == 1 || leaving) {
        sound(leaving ? MenuSound::refuse : MenuSound::confirm);
        packPage._offsetMode = false;
        replaceEditorLine(pageLine, offsetPadLine);
        // True even when closing, so that the step in packEditorSide() still places the knob for
        // this frame.
        return true;
    }
    // Tested after the closing keys, so that the mode can be left even when the pack has no icon.
    if (pack._icon == nullptr) {
        return true;
    }
    VornLib::Vector2<float>& offset = pack._icon->_offset;
    bool moved = false;
    // The two axes are handled separately, so a diagonal changes x and y by 1 each in one frame
    // and still plays a single sound.
    if (stepsBack(keys->horizontal)) {
        offset.x -= 1.0f;
        moved = true;
    } else if (stepsForward(keys->horizontal)) {
        offset.x += 1.0f;
        moved = true;
    }
    if (stepsBack(keys->vertical)) {
        offset.y -= 1.0f;
        moved = true;
    } else if (stepsForward(keys->vertical)) {
        offset.y += 1.0f;
        moved = true;
    }
    if (moved) {
        sound(MenuSound::move);
    }
    return true;
}

// Same closing rules as the offset pad: the scale was changed in place and is kept whichever key
// ends the mode.
bool scaleDialInput(const VornLib::KeyInput* keys, bool leaving, Pack& pack) {
    if (keys->a == 1 || leaving) {
        sound(leaving ? MenuSound::refuse : MenuSound::confirm);
        packPage._scaleMode = false;
        replaceEditorLine(pageLine, scaleDialLine);
        return true;
    }
    if (pack._icon == nullptr) {
        return true;
    }
    float& scale = pack._icon->_scale;
    bool stepped = false;
    if (stepsBack(keys->horizontal)) {
        stepped = true;
        sound(MenuSound::move);
        float after = PackEditorRules::scaleAfterLeft(scale);
        // When the rules return the same scale, the press still sounds and the icon size is still
        // recomputed, but the dial is not placed again.
        if (after != scale) {
            scale = after;
            placeScaleDial(scale, -0.1f);
        }
    } else if (stepsForward(keys->horizontal)) {
        stepped = true;
        sound(MenuSound::move);
        float after = PackEditorRules::scaleAfterRight(scale);
        if (after != scale) {
            scale = after;
            placeScaleDial(scale, 0.1f);
        }
    }
    if (stepped) {
        recomputeIconSize(pack);
    }
    return true;
}

bool packPageInput(const VornLib::KeyInput* keys) {
    Pack* pack = currentPack();
    // Without a current pack there is nothing to edit or save, so the pages are closed without a
    // save.
    if (pack == nullptr) {
        closeEditorPages();
        return true;
    }
    // Asked once and handed to the open mode. A request to leave therefore ends just that mode,
    // and a further one is needed to save and leave the page.
    const bool leaving = leavingAsked(keys);
    if (packPage._characterMode) {
        return characterGridInput(keys, leaving, *pack);
    }
    if (packPage._offsetMode) {
        return offsetPadInput(keys, leaving, *pack);
    }
    if (packPage._scaleMode) {
        return scaleDialInput(keys, leaving, *pack);
    }
    if (leaving) {
        sound(MenuSound::refuse);
        if (savePack()) {
            packPage._open = false;
            replaceEditorLine(listLine(), pageLine);
        }
        return false;
    }
    pageStep(keys, packPage._cursor, false);
    if (keys->a == 1) {
        packPage.runEdit();
    }
    if (keys->c == 1) {
        packPage.runReset();
    }
    return true;
}

// While an entry is being moved, currentEntryIndex is the place to drop it and movedFromIndex is
// where it came from. The entries stay untouched until A is pressed, so cancelling only has to put
// the index back.
bool movingInput(const VornLib::KeyInput* keys) {
    if (leavingAsked(keys)) {
        sound(MenuSound::refuse);
        movingEntry = false;
        replaceEditorLine(entryListLine, movingLine);
        currentEntryIndex = movedFromIndex;
        return false;
    }
    if (keys->a == 1) {
        sound(MenuSound::confirm);
        movingEntry = false;
        replaceEditorLine(entryListLine, movingLine);
        if (Pack* pack = currentPack()) {
            // The move is made in one go from the old index to the new one, then saved, so the
            // file never holds a half-finished order.
            PackEditorRules::moveEntry(pack->_entries, movedFromIndex, currentEntryIndex);
        }
        savePack();
        return false;
    }
    return true;
}

// The trial menu plays the outro from here on; one that cannot be built leaves the menu as it was.
void playPackEnding() {
    Pack* pack = currentPack();
    if (pack == nullptr) {
        return;
    }
    try {
        startPackOutro(pack->_folder, pack->_outroPath);
    } catch (const std::exception& e) {
        sound(MenuSound::refuse);
        showMessageBox(std::string("Error when loading pack outro: ") + e.what(), caption::packOutroLoadingError,
                       errorBox);
    }
}

// Handles the list's keys in a fixed order, where most branches return at once so that one key
// press is not used twice. Several keys depend on the selection: changeCard moves an entry or
// plays the outro, C copies a scenario or asks for a new pack, and D deletes an entry or adds one.
bool listKeys(const VornLib::KeyInput* keys) {
    if (keys->changeCard == 1 && currentPackIndex >= 0) {
        if (!entryListOpen || currentEntryIndex < 0) {
            playPackEnding();
        } else {
            sound(MenuSound::confirm);
            movingEntry = true;
            replaceEditorLine(movingLine, entryListLine);
            movedFromIndex = currentEntryIndex;
        }
        return false;
    }
    if (keys->c == 1 && !entryListOpen) {
        std::string packsFolder = packsSearchPattern;
        if (!packsFolder.empty()) {
            packsFolder.pop_back();
        }
        openInputBox("Enter a folder name", nullptr);
        setInputBoxCallback([packsFolder](const std::string& typed) { newPackPrompt(packsFolder, typed); });
        return true;
    }
    Pack* pack = currentPack();
    // pageMayOpen() comes last because it can show a message box: it must run only when the key
    // was pressed and there is a pack.
    if (keys->horizontal == 1 && pack != nullptr && pageMayOpen(*pack)) {
        if (currentEntryIndex == -1) {
            openPackPage();
        } else {
            openScenarioPage();
        }
    }
    if (keys->c == 1 && entryListOpen) {
        openInputBox("Enter file name.", nullptr);
        // Nothing is captured here: the copy is made from the entry selected when the box is
        // answered.
        setInputBoxCallback(copyScenarioPrompt);
        return true;
    }
    if (keys->d == 1 && pack != nullptr) {
        if (currentEntryIndex < 0) {
            if (!pack->_scenariosRead) {
                showMessageBox("Cannot add a scenario to " + pack->_folder +
                                       ": its scenarios could not be read, and saving would lose them.",
                               caption::error, errorBox);
                sound(MenuSound::refuse);
                return false;
            }
            // The shared pointer keeps the pack alive through both prompts, even if the registry
            // drops it meanwhile. Its address cannot be reused in that time, so comparing it with
            // currentPack() stays reliable.
            std::shared_ptr<Pack> held = currentPackShared();
            openInputBox("Enter file name. If the file doesn't<br>exist, it will be created.", nullptr);
            setInputBoxCallback([held](const std::string& file) { newScenarioPrompt(held, file); });
            return true;
        }
        deleteCurrentEntry(*pack);
        // The key was the delete's: the list must not also open the packed-data browser with it.
        return false;
    }
    return true;
}

} // namespace

// Sends the frame's keys to a single handler: an open page comes before a move in progress, and
// that before the list. The result tells the step in packEditorSide() whether the menu may go on
// with this frame.
bool editorListInput(const VornLib::KeyInput* keys) {
    if (scenarioPage._open) {
        return scenarioPageInput(keys);
    }
    if (packPage._open) {
        return packPageInput(keys);
    }
    if (movingEntry) {
        return movingInput(keys);
    }
    return listKeys(keys);
}

// Sets the knob from this frame's direction keys, not from the icon's stored offset: the pair
// picked from the table is added to the point (463, 96).
void placeOffsetPadKnob(const VornLib::KeyInput* keys) {
    int index = PackEditorRules::offsetPadIndex(packPage._offsetMode, keys->horizontal, keys->vertical);
    auto [dx, dy] = PackEditorRules::offsetPadTable[static_cast<std::size_t>(index)];
    TrialMenuSprites::offsetPadKnobSprite.setPosition({463 + dx, 96 + dy});
}

// Hands the editor to the trial menu as a set of functions. The lambda captures nothing, as the
// state it works on is global.
MenuEditorSide packEditorSide() {
    MenuEditorSide side;
    side.step = [](const VornLib::KeyInput* keys) {
        // The keys are handled first, so the page tests see a page opened in this very frame. The
        // menu gets true only when the handler returned true and no page is open.
        if (!editorListInput(keys) || scenarioPage._open) {
            return false;
        }
        if (packPage._open) {
            placeOffsetPadKnob(keys);
            return false;
        }
        return true;
    };
    side.render = renderEditorPages;
    side.closePages = closeEditorPages;
    side.destroyTexts = destroyEditorFieldTexts;
    return side;
}
