// The prompts and pickers behind the pages' A actions, and what their answers change. None saves:
// leaving the page does.
#include <windows.h>
#include <nlohmann/json.hpp>
#include "Common/BoxCaptions.hpp"
#include "Common/Log.hpp"
#include "Common/MessageBoxes.hpp"
#include "Common/PathSafety.hpp"
#include "Common/SavedFile.hpp"
#include "Menu/PackEditor/PackEditor.hpp"
#include "Menu/PackEditor/PackEditorParts.hpp"
#include "Menu/PackEditor/PackEditorRules.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/PackBuilding.hpp"
#include "Menu/Packs/PackFileKeys.hpp"
#include "Menu/Packs/PackIcon.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Menu/Packs/Versions.hpp"
#include "VornLib/Host.hpp"
#include "Widgets/AssetPicker.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/TextInputBox.hpp"

using nlohmann::json;
using namespace PackEditorParts;

namespace {

// The prompts here take the current pack or entry, open a text box, file dialog or asset picker,
// and leave the change to a callback that gets the answer. Each callback holds its pack by
// shared_ptr, so the pack outlives the prompt, but holds an entry as a raw pointer that
// entryStillIn must find again before use. Chosen files first pass through importPackFile, which
// yields a path relative to the pack folder. An accepted answer is stored, its field redrawn and
// the confirm sound played. In the filter, each string ends in a null, and the literal's own
// terminator adds the second null that closes the list.
const char allFilesFilter[] = "All files\0*.*\0";

void confirmSound() {
    VornLib::playSE(MenuSound::confirm);
}

// A refusal is this sound alone where the field itself shows that nothing changed (a version not taken,
// a picture that did not load); a typed path or a chosen file that is refused also gets a box saying why.
void refuseSound() {
    VornLib::playSE(MenuSound::refuse);
}

// The box opens with the current value, so the player edits it instead of starting from nothing;
// the callback receives the resulting text.
void openTextPrompt(const char* prompt, const std::string& initial,
                    const std::function<void(const std::string&)>& then) {
    openInputBox(prompt, initial.c_str());
    setInputBoxCallback(then);
}

// A scenario callback runs later, on the entry it was opened for, if that entry is still in its pack.
TrialEntry* entryStillIn(const std::shared_ptr<Pack>& pack, TrialEntry* entry) {
    // Only addresses are compared and the entry is not dereferenced before a match, so a pointer
    // to an entry that has since been destroyed may be passed in. A null entry comes back as null
    // too.
    for (const auto& held : pack->_entries) {
        if (held.get() == entry) {
            return entry;
        }
    }
    return nullptr;
}

// Both separators count: "C:\pics\a.png" has its last one at index 7, so the name is "a.png". A
// path ending in a separator would give an empty name, which importPackFile rules out before
// calling.
std::string fileNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Makes a path absolute and resolves its relative parts without checking that the file exists.
std::optional<std::string> fullPath(const std::string& path) {
    char buffer[MAX_PATH];
    DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, buffer, nullptr);
    // GetFullPathNameA returns 0 on failure, the length without the terminator on success, and the
    // needed size when the buffer is too small. The longest path accepted is therefore MAX_PATH -
    // 1 characters, and a result is never empty.
    if (length == 0 || length >= MAX_PATH) {
        return std::nullopt;
    }
    return std::string(buffer, length);
}

// Shows only the box; the sound is left to the callers of importPackFile, which play it for every
// missing result.
void refuseImport(const std::string& chosen, const std::string& why) {
    showMessageBox("Cannot use " + chosen + ": " + why, caption::error, errorBox);
}

// The icon's shown size after its picture changed.
void iconPictureChanged(Pack& pack) {
    // The pack must have an icon by now; both callers create or update it first.
    PackIcon& icon = *pack._icon;
    VornLib::Vector2<unsigned> size = icon._sprite.texture.getSize();
    // The size is taken from the new picture before recomputeIconSize runs, replacing the size
    // that belonged to the previous picture.
    icon._size = {static_cast<float>(size.x), static_cast<float>(size.y)};
    recomputeIconSize(pack);
    redrawIconField(pack);
    confirmSound();
}

void iconFileChosen(const std::shared_ptr<Pack>& pack, const std::string& chosen) {
    std::optional<std::string> path = importPackFile(chosen, pack->_folder);
    if (!path) {
        refuseSound();
        return;
    }
    if (pack->_icon != nullptr) {
        // The picture is loaded before the path is changed, so a failed load leaves _path and
        // _isPath naming the previous icon.
        if (!pack->_icon->_sprite.texture.loadFromFile((pack->_folder + "/" + *path).c_str())) {
            refuseSound();
            return;
        }
        pack->_icon->_path = *path;
        pack->_icon->_isPath = true;
    } else {
        // A pack without an icon gets one through the same JSON keys that describe an icon in the
        // pack's data, with isPath marking a file in the pack folder as opposed to a game asset.
        pack->_icon = std::make_unique<PackIcon>(pack->_folder,
                                                 json{{PackKeys::Icon::path, *path}, {PackKeys::Icon::isPath, true}});
    }
    iconPictureChanged(*pack);
}

void iconAssetChosen(const std::shared_ptr<Pack>& pack, const std::string& asset) {
    if (asset.empty()) {
        refuseSound();
        return;
    }
    if (pack->_icon != nullptr) {
        PackIcon& icon = *pack->_icon;
        if (!icon._sprite.texture.loadFromGame(asset.c_str())) {
            refuseSound();
            return;
        }
        icon._path = asset;
        icon._isPath = false;
        VornLib::Vector2<unsigned> size = icon._sprite.texture.getSize();
        // The sprite must show the whole new texture: a 64 by 32 asset gives {0, 0, 64, 32}, where
        // the old rectangle would still have the previous picture's bounds.
        icon._sprite.rect = {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    } else {
        pack->_icon = std::make_unique<PackIcon>(pack->_folder,
                                                 json{{PackKeys::Icon::path, asset}, {PackKeys::Icon::isPath, false}});
        // Returning here skips iconPictureChanged, which would otherwise take the icon's size from
        // a texture that did not load and play the confirm sound.
        if (!pack->_icon->_sprite.texture.hasTexture()) {
            // The icon stays, without a picture, as the player asked for one.
            refuseSound();
            return;
        }
    }
    iconPictureChanged(*pack);
}

// Shared last step for both sources, run once the texture is loaded. isPath tells a file in the
// pack folder from a game asset, and chooseStandAsset later reads it to decide where the picker
// opens.
void standPictureChanged(Pack& pack, const std::string& path, bool isPath) {
    pack._standPath = path;
    pack._standIsPath = isPath;
    VornLib::Vector2<unsigned> size = pack._standSprite.texture.getSize();
    pack._standSprite.rect = {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    redrawStandField(pack);
    confirmSound();
}

void standFileChosen(const std::shared_ptr<Pack>& pack, const std::string& chosen) {
    std::optional<std::string> path = importPackFile(chosen, pack->_folder);
    if (!path) {
        refuseSound();
        return;
    }
    if (!pack->_standSprite.texture.loadFromFile((pack->_folder + "/" + *path).c_str())) {
        refuseSound();
        return;
    }
    // A pack that had no picture has no place for one yet: it gets the panel's, as the loader gives.
    if (pack->_standSprite.getSize() == VornLib::Vector2<unsigned>{0, 0}) {
        pack->_standSprite.setPosition({398, 128});
        pack->_standSprite.setSize({200, 150});
    }
    standPictureChanged(*pack, *path, true);
}

void standAssetChosen(const std::shared_ptr<Pack>& pack, const std::string& asset) {
    // The empty test comes first, so an empty answer never reaches the loader and the current
    // picture's path stays as it was.
    if (asset.empty() || !pack->_standSprite.texture.loadFromGame(asset.c_str())) {
        refuseSound();
        return;
    }
    // A game asset is put at the panel's place and size every time, while a chosen file keeps the
    // place of a sprite that already has a size.
    pack->_standSprite.setPosition({398, 128});
    pack->_standSprite.setSize({200, 150});
    standPictureChanged(*pack, asset, false);
}

void previewFileChosen(const std::shared_ptr<Pack>& pack, TrialEntry* held, const std::string& chosen) {
    // The entry is looked up before the import, so nothing is copied into the pack folder for an
    // entry that is gone. That case ends silently.
    TrialEntry* entry = entryStillIn(pack, held);
    if (entry == nullptr) {
        return;
    }
    std::optional<std::string> path = importPackFile(chosen, pack->_folder);
    if (!path) {
        refuseSound();
        return;
    }
    // The relative name and the full path are kept side by side and must change together; both are
    // set before loadPreview runs.
    entry->_preview = *path;
    entry->_previewPath = pack->_folder + "/" + *path;
    entry->_previewWanted = true;
    entry->loadPreview(true);
    redrawScenarioPreviewField(*entry);
    confirmSound();
}

// The field numbers are those promptPackText was called with, so both switches must agree on them.
// Refusals and unknown fields return from inside the switch, which keeps the confirm sound at the
// end for answers that were stored.
void packTextAnswered(const std::shared_ptr<Pack>& pack, int field, const std::string& x) {
    Pack& p = *pack;
    switch (field) {
        case 0:
            p._name = x;
            redrawPackName(p);
            redrawNameField(p);
            break;
        case 1:
            p._category = x;
            redrawPackName(p);
            redrawCategoryField(p);
            break;
        case 13:
            p._author = x;
            redrawAuthorLine(p, x);
            redrawAuthorField(p);
            break;
        case 14:
            if (!PackEditorRules::looksLikeVersion(x)) {
                refuseSound();
                return;
            }
            try {
                // Called only for its exception: the parsed result is dropped and the text itself
                // is stored, so a version that cannot be parsed never reaches _minVersion.
                parseVersion(x);
            } catch (const std::exception& e) {
                logLine("Invalid version: %s", e.what());
                refuseSound();
                return;
            }
            p._minVersion = x;
            redrawMinVersionField(p);
            break;
        case 15:
            p._description = x;
            p.prepareSprites();
            setTextSprite(p._descriptionSprite, x, menuFont, {300, 150}, false);
            p._descriptionSprite.setPosition({356, 286});
            redrawDescriptionField(p);
            break;
        case 16:
            if (isPathUnsafe(x)) {
                showMessageBox(x + " is not a path inside the pack folder.", caption::error, errorBox);
                refuseSound();
                return;
            }
            p._outro = x;
            // An empty ending must leave the full path empty too; joining it anyway would give the
            // pack folder followed by a slash.
            p._outroPath = x.empty() ? "" : p._folder + "/" + x;
            redrawOutroField(p);
            break;
        case 17:
            p._modes = PackEditorRules::readModes(x);
            // The text is rebuilt from the parsed list, so the field and the next prompt show the
            // modes as they were read, not as they were typed.
            packPage._modesText = PackEditorRules::joinedWithCommas(p._modes);
            redrawModesField();
            break;
        default:
            return;
    }
    confirmSound();
}

void scenarioTextAnswered(const std::shared_ptr<Pack>& pack, TrialEntry* held, int field, const std::string& x) {
    TrialEntry* entry = entryStillIn(pack, held);
    if (entry == nullptr) {
        return;
    }
    switch (field) {
        case 0:
            entry->_name = x;
            redrawEntryName(*entry, x);
            redrawScenarioNameField(*entry);
            break;
        case 1:
            // typedPathIsSafe has already shown the box when it returns false, so only the sound
            // is added here.
            if (!typedPathIsSafe(x, caption::error)) {
                refuseSound();
                return;
            }
            entry->_file = x;
            entry->_filePath = entry->_folder + "/" + x;
            // An entry without a name is listed under its file, so the listed text follows the new
            // file; a named entry keeps its name.
            if (entry->_name.empty()) {
                redrawEntryName(*entry, x);
            }
            redrawScenarioFileField(*entry);
            break;
        case 6:
            entry->_description = x;
            // Set for an empty answer as well, so a description cleared by the player still counts
            // as given.
            entry->_descriptionGiven = true;
            setEntryDescription(*entry, x);
            break;
        default:
            return;
    }
    confirmSound();
}

} // namespace

namespace PackEditorParts {

bool typedPathIsSafe(const std::string& typed, const char* caption) {
    if (!isPathUnsafe(typed)) {
        return true;
    }
    showMessageBox(typed + " is not a path inside the pack folder.", caption, errorBox);
    return false;
}

// Returns the path relative to the pack folder, or nothing when the choice cannot be used. An
// empty choice is turned down without a box; the other failures explain themselves through
// refuseImport.
std::optional<std::string> importPackFile(const std::string& chosen, const std::string& folder) {
    if (chosen.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> file = fullPath(chosen);
    std::optional<std::string> packFolder = fullPath(folder);
    // The last character can be read because fullPath never returns an empty string, and the test
    // for a missing result stands before it. A path ending in a separator names a folder, not a
    // file.
    if (!file || !packFolder || isSeparator(file->back())) {
        refuseImport(chosen, "the path is too long or names no file.");
        return std::nullopt;
    }
    // A file already under the pack folder is used where it lies, without a second copy.
    if (std::optional<std::string> inside = pathInsideFolder(*file, *packFolder)) {
        return inside;
    }
    // From outside the pack: a copy inside it, under a name no file has there.
    FileStore& disk = systemFileStore();
    // The callback answers whether a name is taken. GetFileAttributesA succeeds for folders as
    // well as files, so a folder's name counts as taken too.
    const std::string name = freeFileName(fileNameOf(*file), [&](const std::string& candidate) {
        return GetFileAttributesA((folder + "/" + candidate).c_str()) != INVALID_FILE_ATTRIBUTES;
    });
    // The source is read in full before anything is written, so an unreadable file leaves nothing
    // behind in the pack.
    std::optional<FileBytes> content = disk.read(*file);
    if (!content) {
        refuseImport(chosen, "the file cannot be read.");
        return std::nullopt;
    }
    // The check passed to the writer accepts any bytes, since an imported file has no format to
    // verify here.
    if (!writeSavedFile(folder + "/" + name, name + ".backup", *content, [](const FileBytes&) { return true; })) {
        refuseImport(chosen, "it cannot be copied into the pack folder.");
        return std::nullopt;
    }
    return name;
}

void promptPackText(int field) {
    std::shared_ptr<Pack> pack = currentPackShared();
    if (pack == nullptr) {
        return;
    }
    // The pack is captured now, so the answer goes to the pack the prompt was opened for even if
    // another one is current by then.
    auto answer = [pack, field](const std::string& x) { packTextAnswered(pack, field, x); };
    switch (field) {
        case 0:
            openTextPrompt("Enter new name", pack->_name, answer);
            break;
        case 1:
            openTextPrompt("Enter new category", pack->_category, answer);
            break;
        case 13:
            openTextPrompt("Enter new author", pack->_author, answer);
            break;
        case 14:
            openTextPrompt("Enter new minimum mod version required", pack->_minVersion, answer);
            break;
        case 15:
            openTextPrompt("Enter new description", pack->_description, answer);
            break;
        case 16:
            openTextPrompt("Enter new ending file", pack->_outro, answer);
            break;
        case 17:
            // The modes are stored as a list, so the prompt starts from the page's joined text
            // instead of a pack field.
            openTextPrompt("Enter new modes separated by commas", packPage._modesText, answer);
            break;
        default:
            break;
    }
}

void promptScenarioText(int field) {
    std::shared_ptr<Pack> pack = currentPackShared();
    TrialEntry* entry = currentEntry();
    if (pack == nullptr || entry == nullptr) {
        return;
    }
    // Capturing the pack keeps alive the entry list that entryStillIn searches; the entry pointer
    // alone would not keep its entry alive.
    auto answer = [pack, entry, field](const std::string& x) { scenarioTextAnswered(pack, entry, field, x); };
    switch (field) {
        case 0:
            openTextPrompt("Enter new name", entry->_name, answer);
            break;
        case 1:
            openTextPrompt("Enter new file path", entry->_file, answer);
            break;
        case 6:
            openTextPrompt("Enter new description", entry->_description, answer);
            break;
        default:
            break;
    }
}

void chooseIconFile() {
    std::shared_ptr<Pack> pack = currentPackShared();
    // The dialog starts in the pack folder, where a chosen file needs no copy. A pack must be
    // current, as it is used without a test.
    openFileDialog(allFilesFilter, pack->_folder, [pack](const std::string& p) { iconFileChosen(pack, p); });
}

void chooseIconAsset() {
    std::shared_ptr<Pack> pack = currentPackShared();
    // Only an icon taken from the game has a name the picker can open at; a path in the pack
    // folder would mean nothing there.
    if (pack->_icon != nullptr && !pack->_icon->_isPath) {
        openAssetPickerAt("cv2", pack->_icon->_path);
    } else {
        openAssetPicker("cv2");
    }
    // The empty function replaces any music stop callback set earlier, as this choice of a picture
    // has no use for one.
    setAssetPickerMusicStopCallback(std::function<void()>());
    setAssetPickerCallback([pack](const std::string& a) { iconAssetChosen(pack, a); });
}

void chooseStandFile() {
    std::shared_ptr<Pack> pack = currentPackShared();
    openFileDialog(allFilesFilter, pack->_folder, [pack](const std::string& p) { standFileChosen(pack, p); });
}

void chooseStandAsset() {
    std::shared_ptr<Pack> pack = currentPackShared();
    // An empty path means there is no picture yet, so the picker has no asset to start from, just
    // as with a picture from a file.
    if (pack->_standIsPath || pack->_standPath.empty()) {
        openAssetPicker("cv2");
    } else {
        openAssetPickerAt("cv2", pack->_standPath);
    }
    setAssetPickerMusicStopCallback(std::function<void()>());
    setAssetPickerCallback([pack](const std::string& a) { standAssetChosen(pack, a); });
}

void choosePreviewFile() {
    std::shared_ptr<Pack> pack = currentPackShared();
    // This may be null; entryStillIn then returns null in previewFileChosen, and the answer is
    // dropped.
    TrialEntry* entry = currentEntry();
    openFileDialog(allFilesFilter, pack->_folder,
                   [pack, entry](const std::string& p) { previewFileChosen(pack, entry, p); });
}

} // namespace PackEditorParts
