#pragma once
// Message boxes recorded instead of shown (set messageBoxHandler to recordBox).
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

namespace TestBoxes {

struct Box {
    std::string text;
    std::string caption;
    std::uint32_t type;
};

inline std::vector<Box>& boxes() {
    static std::vector<Box> shown;
    return shown;
}

inline int recordBox(const std::string& text, const std::string& caption, std::uint32_t type) {
    boxes().push_back({text, caption, type});
    return IDOK;
}

} // namespace TestBoxes
