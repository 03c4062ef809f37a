#pragma once
// Set-up shared by the widget tests: the host range, the game window and device, the menu fonts, and
// the simulation's keyboard and dialogs in place of the system's (the test program's own imports are
// redirected, as the sim does for a loaded mod).
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "host/Display.hpp"
#include "host/Host.hpp"
#include "host/Keyboard.hpp"
#include "host/SimLog.hpp"
#include "loader/Intercepts.hpp"
#include "Widgets/MenuTheme.hpp"
#include "VornLib/Address.hpp"

namespace WidgetTest {

// True when the device exists (tests that need it skip otherwise).
inline bool ensureHost() {
    static bool ready = [] {
        Sim::installHost();
        Sim::interceptImports(GetModuleHandleA(nullptr));
        if (!Sim::Display::create()) {
            return false;
        }
        createMenuFonts();
        return true;
    }();
    return ready;
}

// The library's console lines are kept out of the test output, but shown with a failure (whose text
// went to the captured stream too).
inline void beginCapture() {
    testing::internal::CaptureStdout();
}
inline void endCapture() {
    std::string captured = testing::internal::GetCapturedStdout();
    if (testing::Test::HasFailure()) {
        std::fputs(captured.c_str(), stderr);
    }
}

inline std::vector<nlohmann::json> events(const std::string& kind) {
    std::vector<nlohmann::json> found;
    for (auto& event : Sim::log().events()) {
        if (event["kind"] == kind) {
            found.push_back(event);
        }
    }
    return found;
}

inline std::vector<int> sounds() {
    std::vector<int> ids;
    for (auto& event : events("sound")) {
        ids.push_back(event["id"].get<int>());
    }
    return ids;
}

inline std::vector<std::string> music() {
    std::vector<std::string> paths;
    for (auto& event : events("music")) {
        paths.push_back(event["path"].get<std::string>());
    }
    return paths;
}

} // namespace WidgetTest
