/*
 * Reads the mod's own settings into shared buffers, then follows the mod loader's ini to the Vorn2
 * module and its character list. loadSettings builds the pack search pattern and server address
 * and ends with findVorn2Config, which takes an ini from findConfigPath, scans its Module section
 * and derives the list's path from the matching entry. settingsFilePath and moduleFolder must be
 * filled before loadSettings runs. A failure in the Vorn2 search leaves the settings already read
 * in place.
 */
#include "Settings.hpp"
#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <string>
#include "Common/Log.hpp"
#include "ExpansionCharacters.hpp"
#include "Menu/Packs/Characters.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"

namespace {

constexpr std::uint32_t configPathSize = 520;

// The ANSI form of a wide path, for console lines.
std::string narrow(const wchar_t* text) {
    // With a length of -1 the size includes the terminator: "abc" gives 4, the string is made 3
    // long, and the second call's terminator lands on the string's own.
    int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return std::string();
    }
    std::string result(size - 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, result.data(), size, nullptr, nullptr);
    return result;
}

// The buffer must already hold a terminated string. Text that does not fit is cut: a buffer of 8
// holding 5 characters takes 2 more, as strncat writes a terminator beyond its count.
void appendBounded(char* buffer, std::size_t size, const char* text) {
    std::size_t used = std::strlen(buffer);
    if (used + 1 < size) {
        std::strncat(buffer, text, size - used - 1);
    }
}

// dest := a + "\" + b, as PathAppendW joins them, when the result fits a MAX_PATH buffer.
bool joinPath(wchar_t (&dest)[MAX_PATH], const wchar_t* a, const wchar_t* b) {
    // Counts the joining backslash, and >= leaves room for the terminator: 200 + 1 + 58 fits, 200
    // + 1 + 59 = 260 does not.
    if (std::wcslen(a) + 1 + std::wcslen(b) >= MAX_PATH) {
        return false;
    }
    std::wcscpy(dest, a);
    return PathAppendW(dest, b) != FALSE;
}

// The configuration path: SWRSTOYS, else a second command-line word holding "ini", else the game folder's.
bool findConfigPath(wchar_t (&gameFolder)[MAX_PATH], wchar_t (&configPath)[configPathSize]) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // Emptied first, so it is a valid string even when the first command-line word cannot be used.
    gameFolder[0] = L'\0';
    if (argv != nullptr && argc > 0) {
        if (std::wcslen(argv[0]) < MAX_PATH) {
            std::wcscpy(gameFolder, argv[0]);
            PathRemoveFileSpecW(gameFolder);
        } else {
            logLine("Game path is too long, skipped");
        }
    }

    bool found = false;
    DWORD length = GetEnvironmentVariableW(L"SWRSTOYS", configPath, configPathSize);
    // On success the call returns the length without the terminator, for a short buffer the size
    // it would need, and 0 for an unset variable, which falls through to the next source.
    if (length >= configPathSize) {
        logLine("SWRSTOYS is too long, skipped");
    } else if (length != 0) {
        found = true;
    }
    if (!found && argv != nullptr && argc > 1 && StrStrIW(argv[1], L"ini") != nullptr) {
        if (std::wcslen(argv[1]) < configPathSize) {
            std::wcscpy(configPath, argv[1]);
            found = true;
        } else {
            logLine("Config path on the command line is too long, skipped");
        }
    }
    // The words share one allocation, so it is freed after argv[1] has been copied.
    if (argv != nullptr) {
        LocalFree(argv);
    }
    if (!found) {
        wchar_t path[MAX_PATH];
        if (!joinPath(path, gameFolder, L"SWRSToys.ini")) {
            logLine("Game folder is too long for the config path, skipped");
            return false;
        }
        std::wcscpy(configPath, path);
    }
    return true;
}

} // namespace

void loadSettings() {
    logLine("Loading settings...");
    // appendBounded adds to what is there, so the pattern starts empty. With the defaults and a
    // module folder of C:\game\mod it becomes C:\game\mod\packs\*.
    packsSearchPattern[0] = '\0';
    if (GetPrivateProfileIntA("Vantrel", "IsPathAbsolute", 0, settingsFilePath) == 0) {
        appendBounded(packsSearchPattern, sizeof(packsSearchPattern), moduleFolder);
        appendBounded(packsSearchPattern, sizeof(packsSearchPattern), "\\");
    }
    char packLocation[packLocationSize];
    GetPrivateProfileStringA("Vantrel", "PackLocation", "packs", packLocation, sizeof(packLocation), settingsFilePath);
    appendBounded(packsSearchPattern, sizeof(packsSearchPattern), packLocation);
    appendBounded(packsSearchPattern, sizeof(packsSearchPattern), "\\*");
    GetPrivateProfileStringA("Vantrel", "Server", defaultServerHost, serverHost, sizeof(serverHost), settingsFilePath);
    serverPort = static_cast<std::uint16_t>(GetPrivateProfileIntA("Vantrel", "ServerPort", 80, settingsFilePath));
    findVorn2Config();
}

void findVorn2Config() {
    logLine("Looking for Vorn2 config...");
    wchar_t gameFolder[MAX_PATH];
    wchar_t configPath[configPathSize];
    if (!findConfigPath(gameFolder, configPath)) {
        return;
    }
    logLine("Config file is %s", narrow(configPath).c_str());

    wchar_t keys[2048];
    // A null key name asks for the section's key names, each ended by a zero, which is why the
    // loop steps by a name's length plus one.
    DWORD keysLength = GetPrivateProfileStringW(L"Module", nullptr, L"", keys, 2048, configPath);
    wchar_t value[configPathSize];
    bool matched = false;
    for (const wchar_t* key = keys; key < keys + keysLength && *key != L'\0'; key += std::wcslen(key) + 1) {
        GetPrivateProfileStringW(L"Module", key, L"", value, configPathSize, configPath);
        logLine("Check %s", narrow(value).c_str());
        wchar_t* fileName = std::wcsrchr(value, L'/');
        fileName = fileName != nullptr ? fileName + 1 : value;
        // Lowers the file name in place for a comparison that ignores case; the folder part of
        // value keeps its spelling for the join below.
        CharLowerW(fileName);
        if (std::wcscmp(fileName, L"vorn2.dll") == 0) {
            matched = true;
            break;
        }
    }
    if (!matched) {
        return;
    }

    // Set before the paths are built, so it stays true even when the character list is not
    // reached.
    vorn2Found = true;
    wchar_t folder[MAX_PATH];
    if (!joinPath(folder, gameFolder, value)) {
        logLine("Vorn2 module path is too long, skipped");
        return;
    }
    // The shell path functions split at backslashes, so slashes are converted before the file name
    // is removed.
    for (wchar_t* c = folder; *c != L'\0'; c++) {
        if (*c == L'/') {
            *c = L'\\';
        }
    }
    PathRemoveFileSpecW(folder);
    logLine("Found Vorn2 module folder at %s", narrow(folder).c_str());
    wchar_t list[MAX_PATH];
    if (!joinPath(list, folder, L"config\\info\\characters.csv")) {
        logLine("Vorn2 character list path is too long, skipped");
        return;
    }
    loadExpansionCharacters(list);
}

void loadExpansionCharacters(const wchar_t* path) {
    std::ifstream in(path);
    // A list that cannot be opened is logged, and the character tables stay as they were.
    if (!in) {
        logLine("%s: %s", narrow(path).c_str(), std::strerror(errno));
        return;
    }
    readExpansionCharacters(in, coreCharacterNames, characterMotions);
}
