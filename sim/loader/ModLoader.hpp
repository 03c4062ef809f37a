#pragma once
// The mod loader: reads the game folder's SWRSToys.ini and loads the mods it lists.
#include <windows.h>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

struct LoadedMod {
    std::string path;
    HMODULE module;
};

// Loads every module of section Module (paths relative to the game folder): checks the build with
// CheckVersion(digest) and calls Initialize on the mods that accept it. Failures are logged and skipped.
std::vector<LoadedMod> loadMods(const std::wstring& gameFolder, const std::array<std::uint8_t, 16>& digest);

} // namespace Sim
