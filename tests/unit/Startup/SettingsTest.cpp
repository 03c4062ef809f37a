// Vantrel.ini keys and their defaults.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include "Settings.hpp"

namespace {

// Points the global moduleFolder and settingsFilePath at a temporary folder. The process id in its
// name keeps test programs that run side by side from sharing one ini file.
class SettingsFile : public testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder = std::string(temp) + "vantrel-settings-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
        std::strcpy(moduleFolder, folder.c_str());
        std::snprintf(settingsFilePath, sizeof(settingsFilePath), "%s\\Vantrel.ini", folder.c_str());
        // An ini left by an interrupted run would hide the defaults.
        DeleteFileA(settingsFilePath);
    }
    void TearDown() override {
        DeleteFileA(settingsFilePath);
        // Windows removes only an empty folder, so the ini has to be deleted first.
        RemoveDirectoryA(folder.c_str());
    }
    // Each call replaces the whole file, so no key of an earlier case stays. The stream is a
    // temporary and closes at the end of the statement, before loadSettings reads.
    void write(const std::string& text) { std::ofstream(settingsFilePath) << "[Vantrel]\n" << text; }
    std::string folder;
};

} // namespace

TEST_F(SettingsFile, MissingFileGivesTheDefaults) {
    loadSettings();
    EXPECT_EQ(std::string(packsSearchPattern), folder + "\\packs\\*");
    EXPECT_STREQ(serverHost, defaultServerHost);
    EXPECT_EQ(serverPort, 80);
}

TEST_F(SettingsFile, KeysAreReadAsWritten) {
    // A relative PackLocation is put under the module folder, an absolute one is used as written,
    // and "\\*" is added to both. The port is kept in 16 bits: 70000 - 65536 = 4464.
    struct Case {
        const char* text;
        std::string pattern;
        const char* host;
        int port;
    } cases[] = {
            {"PackLocation=trials\n", folder + "\\trials\\*", defaultServerHost, 80},
            {"IsPathAbsolute=1\nPackLocation=D:\\games\\packs\n", "D:\\games\\packs\\*", defaultServerHost, 80},
            {"IsPathAbsolute=1\n", "packs\\*", defaultServerHost, 80},
            {"IsPathAbsolute=0\nServer=example.org\nServerPort=8080\n", folder + "\\packs\\*", "example.org", 8080},
            {"ServerPort=70000\n", folder + "\\packs\\*", defaultServerHost, 4464},
    };
    for (const Case& c : cases) {
        write(c.text);
        loadSettings();
        EXPECT_EQ(std::string(packsSearchPattern), c.pattern) << c.text;
        EXPECT_STREQ(serverHost, c.host) << c.text;
        EXPECT_EQ(serverPort, c.port) << c.text;
    }
}

TEST_F(SettingsFile, OverlongValuesAreCutToTheirBuffers) {
    write("IsPathAbsolute=1\nPackLocation=" + std::string(400, 'p') + "\nServer=" + std::string(2000, 's') + "\n");
    loadSettings();
    // The location is cut before "\\*" is added, so the search pattern keeps its ending however
    // long the value is. The host fills its buffer up to the terminating zero.
    EXPECT_EQ(std::string(packsSearchPattern), std::string(packLocationSize - 1, 'p') + "\\*");
    EXPECT_EQ(std::strlen(serverHost), sizeof(serverHost) - 1);
}
