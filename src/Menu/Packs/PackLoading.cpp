/*
 * Finds the packs on disk with a Windows file search and puts them into the shared registry
 * containers. loadPacks calls loadPackFolder for the names found, which recovers an interrupted
 * save, parses pack.json, builds the Pack and ends in registerPack. A folder that fails is logged
 * or reported and left out, and the scan goes on. Sorting is done once, after the scan.
 */
#include "Menu/Packs/PackLoading.hpp"
#include <windows.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <nlohmann/json.hpp>
#include "Common/BoxCaptions.hpp"
#include "Common/JsonReading.hpp"
#include "Common/Log.hpp"
#include "Menu/Packs/PackOrder.hpp"
#include "Common/MessageBoxes.hpp"
#include "Menu/Packs/PackWriter.hpp"
#include "Menu/Packs/ScoreFile.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Common/ModSettings.hpp"

namespace {

// Keeps the list free of duplicates when several packs share a category, name or mode.
void addOnce(std::vector<std::string>& list, const std::string& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) {
        list.push_back(value);
    }
}

void loadPackFolder(const std::string& folderPath) {
    logLine("Looking for pack.json in %s", folderPath.c_str());
    std::string jsonPath = folderPath + "\\pack.json";
    // A save of pack.json with score.dat that was cut short is completed or undone before either is read.
    if (!finishPackSave(folderPath + "\\")) {
        logError("The last save of %s could not be finished", jsonPath.c_str());
    }
    const auto parse = [](const FileBytes& bytes) {
        return parseOutsideJson({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    };
    nlohmann::json object;
    // A pack.json that parses is whole: read once, parsed once. Anything else goes the crash-safe way.
    bool parsed = false;
    if (std::optional<FileBytes> content = systemFileStore().read(jsonPath)) {
        try {
            object = parse(*content);
            // Set only once parse has returned. If it throws, the flag stays false, the exception
            // is dropped, and the attempt below is the one that reports an error.
            parsed = true;
        } catch (const std::exception&) {
        }
    }
    if (!parsed) {
        // After a save cut short, the backup holds the pack when pack.json is missing or torn.
        std::optional<FileBytes> content = readSavedFile(jsonPath, packBackupName, isWholePackFile);
        if (!content) {
            logLine("%s -> Not found...", jsonPath.c_str());
            return;
        }
        try {
            object = parse(*content);
        } catch (const std::exception& e) {
            showMessageBox("File " + jsonPath + " is not valid: " + e.what() + ".\n", caption::trialPackLoadingError,
                           errorBox);
            return;
        }
    }
    std::string packFolder = folderPath + "\\";
    std::shared_ptr<Pack> pack;
    try {
        // The constructor may throw. Registration comes after it, so a pack that could not be
        // built never reaches the containers.
        pack = std::make_shared<Pack>(packFolder, std::move(object));
    } catch (const std::exception& e) {
        showMessageBox("Trial pack " + packFolder + " is not valid: " + e.what(), caption::trialPackLoadingError,
                       errorBox);
        return;
    }
    registerPack(pack);
}

} // namespace

void registerPack(const std::shared_ptr<Pack>& pack) {
    loadedPacks.push_back(pack);
    // Names and modes share this map: a pack named "A" with modes "B" and "C" is found under all
    // three keys.
    packsByNameOrMode[pack->_name].push_back(pack);
    packsByCategory[pack->_category].push_back(pack);
    addOnce(packCategoryList, pack->_category);
    addOnce(packNameList, pack->_name);
    for (const std::string& mode : pack->_modes) {
        packsByNameOrMode[mode].push_back(pack);
        addOnce(packModeList, mode);
    }
}

bool comparePacksForList(std::shared_ptr<Pack> a, std::shared_ptr<Pack> b) {
    // A texture in the error sprite is what marks a pack as incompatible here.
    return packListedBefore(a->_errorSprite.texture.hasTexture(), a->_name, a->_category,
                            b->_errorSprite.texture.hasTexture(), b->_name, b->_category);
}

void loadPacks() {
    logLine("Loading packs in %s", packsSearchPattern);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(packsSearchPattern, &found);
    if (search == INVALID_HANDLE_VALUE) {
        showMessageBox(std::string("Trial packs location ") + packsSearchPattern + " is not valid.\n",
                       caption::trialPackLoadingError, errorBox);
        return;
    }
    std::string base = packsSearchPattern;
    // The search needs the trailing star, but the folder paths must not have it: "packs\*" becomes
    // "packs\", and a found "abc" gives "packs\abc".
    if (!base.empty() && base.back() == '*') {
        base.pop_back();
    }
    do {
        if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0) {
            // In a do-while loop, continue jumps to the condition, so the search still moves on to
            // the next name.
            continue;
        }
        loadPackFolder(base + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // Only loadedPacks and the three lists are sorted; the packs inside the two maps keep the
    // order they were registered in.
    std::sort(loadedPacks.begin(), loadedPacks.end(), comparePacksForList);
    std::sort(packCategoryList.begin(), packCategoryList.end());
    std::sort(packNameList.begin(), packNameList.end());
    std::sort(packModeList.begin(), packModeList.end());
}

void clearPackRegistry() {
    // Blocks the caller, checking every 10 ms, until no image load is counted. Clearing may drop
    // the last reference to a pack, so it has to come after the wait.
    while (loadingImageCount.load() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    loadedPacks.clear();
    packsByNameOrMode.clear();
    packsByCategory.clear();
    packNameList.clear();
    packCategoryList.clear();
    packModeList.clear();
}
