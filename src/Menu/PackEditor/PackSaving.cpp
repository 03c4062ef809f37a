// Saving the current pack and creating new ones.
#include <algorithm>
#include <nlohmann/json.hpp>
#include "Common/BoxCaptions.hpp"
#include "Common/Log.hpp"
#include "Common/MessageBoxes.hpp"
#include "Common/SavedFile.hpp"
#include "Menu/PackEditor/PackEditor.hpp"
#include "Menu/PackEditor/PackEditorRules.hpp"
#include "Menu/PackEditor/PackEditorParts.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/PackFileContent.hpp"
#include "Menu/Packs/PackLoading.hpp"
#include "Menu/Packs/ScoreFile.hpp"
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "Menu/TrialMenu/TrialMenuParts.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "VornLib/Host.hpp"

namespace {

FileBytes bytesOf(const std::string& text) {
    return FileBytes(text.begin(), text.end());
}

} // namespace

namespace PackEditorParts {

// Returns the first reason that forbids writing, or nullopt when the pack may be written. The
// checks protect the file on disk: a link names no folder, a file that held no object has no
// origin to write back from, and unread scenarios would be replaced by the entries held here.
std::optional<std::string> whyPackCannotBeSaved(const Pack& pack) {
    if (pack._folder.empty() || pack._folder.rfind("http://", 0) == 0 || pack._folder.rfind("https://", 0) == 0) {
        return "Cannot save pack " + pack._name + ": its folder is unknown.";
    }
    if (!pack._fileIsObject || pack._origin == nullptr) {
        return "Cannot save pack " + pack._folder +
               ": its pack.json does not hold a pack object, so it is left as it is.";
    }
    // Unread scenarios alone do not refuse the save; with no entries added there is nothing to put
    // in their place.
    if (!pack._scenariosRead && !pack._entries.empty()) {
        return "Cannot save pack " + pack._folder +
               ": its scenarios could not be read, and saving the new ones would lose them.";
    }
    return std::nullopt;
}

} // namespace PackEditorParts

bool savePack() {
    Pack* pack = currentSelection().pack;
    if (pack == nullptr) {
        return false;
    }
    if (std::optional<std::string> refusal = PackEditorParts::whyPackCannotBeSaved(*pack)) {
        showMessageBox(*refusal, caption::savingError, errorBox);
        return false;
    }
    std::string text;
    try {
        // The whole text is made before any file is written, so an exception here leaves pack.json
        // and score.dat untouched.
        text = packFileText(writePackJson(*pack));
    } catch (const std::exception& e) {
        showMessageBox(std::string("Error: Cannot save pack: ") + e.what(), caption::savingError, errorBox);
        return false;
    }
    // score.dat holds one rank per entry in the order the reader will list the entries just written:
    // the two change together, or neither does.
    const PackFilePaths paths = packFilePaths(pack->_folder);
    SaveFailure failure;
    if (!writePackAndScores(pack->_folder, bytesOf(text), packRanksInReaderOrder(*pack), systemFileStore(), &failure)) {
        showMessageBox(failure.step == SaveFailure::Step::replace
                               ? "Cannot finish saving " + paths.pack + " and " + paths.score +
                                         ": a file cannot be replaced now; the save is finished when the packs "
                                         "are loaded again."
                               : "Cannot write to " + paths.pack + " and " + paths.score +
                                         ": a file is read-only or cannot be written; both are kept as they were.",
                       caption::savingError, errorBox);
        return false;
    }
    return true;
}

// The error sprite's texture stands for the compatibility error, so the order depends only on that
// flag and the category; packs that rank equal keep their places under stable_sort.
bool comparePacks(std::shared_ptr<Pack> a, std::shared_ptr<Pack> b) {
    return PackEditorRules::packGoesBefore(a->_errorSprite.texture.hasTexture(), a->_category,
                                           b->_errorSprite.texture.hasTexture(), b->_category);
}

// Writes the file first and touches the registry only when that worked, so a failed write leaves
// lists, selection and filters as they were.
void createPack(const std::string& folder) {
    logLine("Creating pack at location %s", folder.c_str());
    const nlohmann::json object = newPackObject(toAsciiName(VornLib::profileName()));
    const std::string path = folder + "\\pack.json";
    if (!writeSavedFile(path, packBackupName, bytesOf(packFileText(object)), isWholePackFile)) {
        showMessageBox("Cannot open " + path + " for writing: the file cannot be created.", caption::packCreationError,
                       errorBox);
        return;
    }
    auto pack = std::make_shared<Pack>(folder, object);
    registerPack(pack);
    std::stable_sort(loadedPacks.begin(), loadedPacks.end(), comparePacks);
    std::sort(packCategoryList.begin(), packCategoryList.end());
    std::sort(packNameList.begin(), packNameList.end());
    std::sort(packModeList.begin(), packModeList.end());
    // Looked up after the sort, which may have moved the new pack; the search compares shared_ptr
    // addresses, so a pack with the same name cannot be mistaken for it.
    const int index = static_cast<int>(std::find(loadedPacks.begin(), loadedPacks.end(), pack) - loadedPacks.begin());
    currentPackIndex = index;
    shownPackIndex = index;
    scrollAfterMoveDown();
    // With -1 no filter is chosen; the row texts are rebuilt only after all three are reset.
    nameFilterIndex = -1;
    modeFilterIndex = -1;
    topicFilterIndex = -1;
    for (int row = 0; row < 3; row++) {
        TrialMenuParts::rebuildFilterText(row);
    }
    currentEntryIndex = -1;
    // Light green replaces any lower corner colours set by the constructor. It lasts, because
    // prepareSprites renders the name later without touching fillColors.
    pack->_nameSprite.fillColors[2] = VornLib::DrawUtils::DxVornColor(128, 255, 128, 255);
    pack->_nameSprite.fillColors[3] = VornLib::DrawUtils::DxVornColor(128, 255, 128, 255);
    openPackPage();
}
