#pragma once
// Set-up of the result and pause menu tests: the host range with its device, the menu fonts and
// cursor, invented game pictures, message boxes taken instead of shown, packs built in a temporary
// folder, and the menu keys held frame by frame.
#include "RecordedBoxes.hpp"
#include "TestFiles.hpp"
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "host/Archive.hpp"
#include "host/Display.hpp"
#include "host/DrawRecord.hpp"
#include "host/Host.hpp"
#include "host/SimLog.hpp"
#include "loader/Intercepts.hpp"
#include "Common/MessageBoxes.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/PackLoading.hpp"
#include "Menu/TrialMenu/TrialHandIn.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Settings.hpp"
#include "VornLib/Address.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/HostRoutines.hpp"
#include "VornLib/Patch.hpp"

namespace ResultTest {

inline void __thiscall renderModeStub(void*, int) {}

// The host's menu cursor: three host sprites and the render-mode routine of drawGameCursor.
inline void installMenuCursor() {
    for (VornLib::HostAddress sprite : VornLib::Address::menuCursorSprites) {
        VornLib::hostRef<VornLib::HostAddress>(sprite) = VornLib::Address::spriteVtableEntry1 - 4;
    }
    if (auto writable = VornLib::unprotect("render mode stub", VornLib::Address::setRenderMode, 5)) {
        Sim::writeJump(VornLib::Address::setRenderMode, reinterpret_cast<const void*>(&renderModeStub));
    }
}

inline std::vector<std::uint8_t> picture(int width, int height, std::uint32_t (*colour)(int x, int y)) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            pixels[static_cast<std::size_t>(y) * width + x] = colour(x, y);
        }
    }
    return Sim::makeBmp(width, height, pixels);
}

// Invented stand-ins of the game's result and pause pictures.
inline void addGamePictures() {
    Sim::Archive::add("data/menu/result/result.bmp", picture(640, 480, [](int x, int y) -> std::uint32_t {
                          std::uint32_t shade = static_cast<std::uint32_t>(0x18 + y / 12);
                          return shade << 16 | shade << 8 | static_cast<std::uint32_t>(0x30 + x / 16);
                      }));
    Sim::Archive::add("data/infoeffect/result/resultTitle.bmp", picture(256, 48, [](int x, int y) -> std::uint32_t {
                          return (y < 4 || y > 43 || x < 4 || x > 251) ? 0xF0D060 : 0x705020;
                      }));
    Sim::Archive::add("data/menu/battle/100_Pause.bmp", picture(640, 480, [](int x, int y) -> std::uint32_t {
                          bool panel = x >= 30 && x < 340 && y >= 110 && y < 330;
                          return panel ? 0x283048 : ((x + y) % 8 < 4 ? 0x202020 : 0x282828);
                      }));
}

inline bool ensureHost() {
    static bool ready = [] {
        Sim::installHost();
        Sim::Archive::install();
        Sim::interceptImports(GetModuleHandleA(nullptr));
        installMenuCursor();
        if (!Sim::Display::create()) {
            return false;
        }
        createMenuFonts();
        addGamePictures();
        dllModule = GetModuleHandleA(nullptr);
        // The trial's menu side, as start-up hands it in.
        installTrialHandIn();
        return true;
    }();
    return ready;
}

using TestBoxes::Box;
using TestBoxes::boxes;
using TestBoxes::recordBox;

inline std::vector<int> sounds() {
    std::vector<int> ids;
    for (auto& event : Sim::log().events()) {
        if (event["kind"] == "sound") {
            ids.push_back(event["id"].get<int>());
        }
    }
    return ids;
}

// The menu keys' held-frame counters for one frame.
inline void menuKeys(int vertical, int confirm = 0, int cancel = 0) {
    VornLib::KeyInput& keys = VornLib::menuInput.keys;
    std::memset(&keys, 0, sizeof(keys));
    keys.vertical = vertical;
    keys.a = confirm;
    keys.b = cancel;
}

using TestFiles::readFile;
using TestFiles::writeFile;

// A fresh folder per test under the temporary folder.
inline std::filesystem::path testFolder(const std::string& prefix) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof(temp), temp);
    std::filesystem::path folder =
            std::filesystem::path(temp) / (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    return folder;
}

// One scenario of a pack: 'r' regular, 'x' extra.
inline nlohmann::json scenarios(const std::string& kinds) {
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < kinds.size(); i++) {
        nlohmann::json element = {{"file", "trial" + std::to_string(i) + ".json"},
                                  {"name", "Trial " + std::to_string(i)},
                                  {"description", "Scenario number " + std::to_string(i)}};
        if (kinds[i] == 'x') {
            element["extra"] = true;
        }
        list.push_back(element);
    }
    return list;
}

// Registers a pack made of the scenarios in folder (ending with a separator) as the current one.
inline std::shared_ptr<Pack> registerPack(const std::string& folder, const std::string& kinds, bool outro) {
    nlohmann::json object = {{"name", "Result drills"},
                             {"category", "reimu"},
                             {"characters", {"reimu"}},
                             {"scenarios", scenarios(kinds)}};
    if (outro) {
        object["outro"] = "ending.lua";
    }
    auto pack = std::make_shared<Pack>(folder, object);
    loadedPacks.push_back(pack);
    currentPackIndex = static_cast<int>(loadedPacks.size()) - 1;
    return pack;
}

} // namespace ResultTest
