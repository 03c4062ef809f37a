/*
 * Gives the pack tests a fixture that writes packs into a temporary folder and points the loader's
 * global search pattern at it. A test writes its pack files, loads them, then looks the results up
 * in the global registry. Registry, search pattern and box list are shared by the whole process,
 * so set-up clears them and tear-down empties the registry and puts the pattern back. Where no
 * device can be created the tests are skipped, and a derived fixture has to check for that itself.
 */
#pragma once
// Shared set-up of the pack tests: the host with its device, the menu fonts, message boxes taken
// instead of shown, and pack folders built on disk.
#include "RecordedBoxes.hpp"
#include "TestFiles.hpp"
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "Common/MessageBoxes.hpp"
#include "Menu/Packs/PackLoading.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Settings.hpp"
#include "host/Archive.hpp"
#include "host/Display.hpp"
#include "host/Host.hpp"

namespace PackTest {

using TestBoxes::Box;
using TestBoxes::boxes;
using TestBoxes::recordBox;

// The device is tried once per process by the static's initialiser, so a failure is remembered and
// every later test is skipped too. The fonts are made once, and only after the device exists.
inline bool ensureHost() {
    Sim::installHost();
    Sim::Archive::install();
    static bool created = Sim::Display::create();
    static bool fonts = false;
    if (created && !fonts) {
        createMenuFonts();
        fonts = true;
    }
    return created;
}

// Z: is the Unix root under Wine.
inline std::string windowsPath(const std::string& unixPath) {
    // "/tmp/a" becomes "Z:\tmp\a".
    std::string path = "Z:" + unixPath;
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

using TestFiles::readFile;
using TestFiles::writeFile;

class PackFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from this function only, which leaves the members below unset.
        if (!ensureHost()) {
            GTEST_SKIP() << "no Direct3D device";
        }
        boxes().clear();
        messageBoxHandler = recordBox;
        clearPackRegistry();
        currentPackIndex = -3;
        char temp[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        // Named after the running test, so that tests with different names do not share a folder.
        _packs = std::filesystem::path(temp) /
                 ("vantrel-packs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes what an earlier run may have left if it ended before its tear-down.
        std::filesystem::remove_all(_packs);
        std::filesystem::create_directories(_packs);
        // Must be saved before usePattern overwrites the buffer.
        std::strcpy(_savedPattern, packsSearchPattern);
        usePattern(_packs.string() + "\\*");
    }
    void TearDown() override {
        if (IsSkipped()) {
            // GoogleTest calls TearDown after a skipped SetUp as well; _savedPattern holds nothing
            // to copy back then.
            return;
        }
        clearPackRegistry();
        std::strcpy(packsSearchPattern, _savedPattern);
        // The overload with an error code keeps a file that cannot be deleted from throwing out of
        // the tear-down.
        std::error_code ignored;
        std::filesystem::remove_all(_packs, ignored);
    }
    static void usePattern(const std::string& pattern) {
        // Cuts a pattern that is too long for the buffer and always ends it with a zero.
        std::snprintf(packsSearchPattern, sizeof(packsSearchPattern), "%s", pattern.c_str());
    }
    // The folder string the loader gives a pack folder's Pack.
    std::string folderOf(const std::string& name) const { return _packs.string() + "\\" + name + "\\"; }
    void writePack(const std::string& name, const std::string& packJson) {
        writeFile(_packs / name / "pack.json", packJson);
    }
    // Loads the packs, capturing the console.
    std::string load() {
        testing::internal::CaptureStdout();
        loadPacks();
        // Brings text still held in the stdio buffer into the capture before it is read.
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
    // The first match in load order, or null. Where two packs have the same name, packIn tells
    // them apart by folder.
    std::shared_ptr<Pack> pack(const std::string& name) const {
        for (const auto& p : loadedPacks) {
            if (p->_name == name) {
                return p;
            }
        }
        return nullptr;
    }
    // The folder has to match to the letter, with the closing backslash that folderOf adds.
    std::shared_ptr<Pack> packIn(const std::string& folder) const {
        for (const auto& p : loadedPacks) {
            if (p->_folder == folder) {
                return p;
            }
        }
        return nullptr;
    }
    std::filesystem::path _packs;
    char _savedPattern[packsSearchPatternSize];
};

} // namespace PackTest
