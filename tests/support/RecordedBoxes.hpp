#pragma once
// Message boxes recorded instead of shown (set messageBoxHandler to recordBox, or
// httpChunkedErrorBox to recordErrorBox).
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
    return 1; // IDOK
}

// The HTTP client's boxes carry no type: they are always error boxes.
inline void recordErrorBox(const std::string& text, const std::string& caption) {
    recordBox(text, caption, 0x10); // MB_OK | MB_ICONERROR
}

} // namespace TestBoxes
