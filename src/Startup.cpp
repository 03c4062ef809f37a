/*
 * Checks the game build and brings the mod up inside the game's process. initialize depends on its
 * order: the paths come first because loadSettings reads them, and the links between layers are
 * set before the hooks through which the game can reach them.
 */
#include "Startup.hpp"
#include <windows.h>
#include <shlwapi.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include "Common/Log.hpp"
#include "Common/MessageBoxes.hpp"
#include "Common/ModSettings.hpp"
#include "Explorer/PackInstaller.hpp"
#include "Explorer/Menu/ExplorerMenu.hpp"
#include "GamePatches.hpp"
#include "Hooks.hpp"
#include "Menu/PackEditor/PackEditor.hpp"
#include "Menu/TrialMenu/MenuEditorSide.hpp"
#include "Menu/TrialMenu/TrialHandIn.hpp"
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "Network/Http.hpp"
#include "Settings.hpp"
#include "TrialEditor/ComboTrialEditor/ComboTrialEditor.hpp"
#include "VornLib/SupportedBuild.hpp"

// digest must point to at least as many bytes as supportedBuildDigest holds.
bool checkVersion(const unsigned char* digest) {
    return std::memcmp(digest, VornLib::supportedBuildDigest.data(), VornLib::supportedBuildDigest.size()) == 0;
}

namespace {

void showChunkedErrorBox(const std::string& text, const std::string& title) {
    showMessageBox(text, title, errorBox);
}

} // namespace

void handIn() {
    httpChunkedErrorBox = showChunkedErrorBox;
    explorerOpener = openExplorerMenu;
    menuEditorSide = packEditorSide();
    installTrialHandIn();
}

bool initialize(HMODULE module) {
    AllocConsole();
    FILE* stream = nullptr;
    // The C streams do not follow a newly allocated console by themselves, so they are reopened
    // before the first log line.
    freopen_s(&stream, "CONOUT$", "w", stdout);
    freopen_s(&stream, "CONOUT$", "w", stderr);
    logLine("Initializing...");

    // The buffer holds the DLL's path, then its folder, which is copied to moduleFolder, and at
    // last the ini's path.
    GetModuleFileNameA(module, settingsFilePath, sizeof(settingsFilePath));
    settingsFilePath[sizeof(settingsFilePath) - 1] = '\0';
    PathRemoveFileSpecA(settingsFilePath);
    std::strcpy(moduleFolder, settingsFilePath);
    PathAppendA(settingsFilePath, "Vantrel.ini");
    loadSettings();
    handIn();
    // Before any pack is loaded: an install that the game's end cut short is finished or undone.
    recoverPackInstalls(packsFolderOf(packsSearchPattern));

    registerTrialEditors();
    installSceneHooks();
    GamePatches::installInputHook();
    logLine("Done...");
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return true;
}
