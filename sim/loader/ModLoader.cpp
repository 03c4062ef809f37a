/*
 * Turns the Module section of SWRSToys.ini into a list of loaded and initialized modules. loadMods
 * collects the key names, resolves each value to a path, and keeps a module only if it exports
 * both entry points and accepts the digest. Outcomes go through loaderEvent into the log, so the
 * log should be open and the intercept settings made before loadMods runs, as main does.
 */
#include "loader/ModLoader.hpp"
#include <shlwapi.h>
#include "host/SimLog.hpp"
#include "loader/Intercepts.hpp"

namespace Sim {
namespace {

// With length -1 the measured size includes the terminator: "ab" gives 3, so the string gets 2
// characters and the second call's zero lands on its own terminator.
std::string utf8(const std::wstring& text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size - 1 : 0, '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, result.data(), size, nullptr, nullptr);
    }
    return result;
}

void loaderEvent(const std::string& text, const std::wstring& path) {
    log().event("loader", {{"text", text}, {"path", utf8(path)}});
}

} // namespace

std::vector<LoadedMod> loadMods(const std::wstring& gameFolder, const std::array<std::uint8_t, 16>& digest) {
    std::vector<LoadedMod> mods;
    std::wstring ini = gameFolder + L"\\SWRSToys.ini";
    std::vector<wchar_t> keys(32768);
    // A null key name returns the section's key names, each ended by a zero. Keys a and bc give
    // length 5, and the loop steps by 2, then 3, and stops.
    DWORD length = GetPrivateProfileStringW(L"Module", nullptr, L"", keys.data(), keys.size(), ini.c_str());
    for (const wchar_t* key = keys.data(); key < keys.data() + length && *key != L'\0'; key += wcslen(key) + 1) {
        wchar_t value[MAX_PATH * 2];
        GetPrivateProfileStringW(L"Module", key, L"", value, MAX_PATH * 2, ini.c_str());
        std::wstring path = value;
        if (PathIsRelativeW(value)) {
            path = gameFolder + L"\\" + value;
        }
        for (auto& c : path) {
            if (c == L'/') {
                c = L'\\';
            }
        }
        HMODULE module = LoadLibraryW(path.c_str());
        if (module == nullptr) {
            loaderEvent("load failed (error " + std::to_string(GetLastError()) + ")", path);
            continue;
        }
        // Must precede the calls below, so that what CheckVersion and Initialize call is already
        // intercepted; DllMain has run before this.
        interceptImports(module);
        using CheckVersionFunction = bool(__cdecl*)(const std::uint8_t*);
        using InitializeFunction = bool(__cdecl*)(HMODULE);
        auto checkVersion = reinterpret_cast<CheckVersionFunction>((void*)GetProcAddress(module, "CheckVersion"));
        auto initialize = reinterpret_cast<InitializeFunction>((void*)GetProcAddress(module, "Initialize"));
        if (checkVersion == nullptr || initialize == nullptr) {
            loaderEvent("not a mod (no CheckVersion or Initialize)", path);
            FreeLibrary(module);
            continue;
        }
        if (!checkVersion(digest.data())) {
            loaderEvent("declined the game build", path);
            FreeLibrary(module);
            continue;
        }
        bool initialized = initialize(module);
        // Logs what Initialize printed ahead of its outcome event.
        drainConsole();
        loaderEvent(initialized ? "initialized" : "Initialize returned false", path);
        mods.push_back({utf8(path), module});
    }
    return mods;
}

} // namespace Sim
