#pragma once
// The pack editor's rules: the pages' navigation tables, the editor's key repeat, the character grid,
// moving an entry, the icon's scale dial and shown size, the modes and version prompts, the pack
// order after a creation. No host, no globals.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include "Menu/TrialMenu/TrialMenuRules.hpp"
#include "Widgets/KeyRepeat.hpp"

namespace PackEditorRules {

// The editor's repeat is the mod's menus', one frame later than the list's.
inline bool stepsBack(std::int32_t c) {
    return KeyRepeat::stepsBackPast36(c);
}
inline bool stepsForward(std::int32_t c) {
    return KeyRepeat::stepsForwardPast36(c);
}

// The next field after a step from each field, by direction.
template <std::size_t N>
struct PageTables {
    std::array<int, N> left, right, up, down;
};

inline constexpr int packPageFields = 18;
inline constexpr int scenarioPageFields = 7;

// Fields: 0 name, 1 category, 2 icon path, 3 icon file, 4 icon asset, 5 scale, 6 x mirror, 7 y mirror,
// 8 icon offset, 9 stand path, 10 stand file, 11 stand asset, 12 characters, 13 author, 14 version,
// 15 description, 16 ending, 17 modes. They follow the page picture's layout.
inline constexpr PageTables<packPageFields> packPageTables{
        {1, 0, 8, 2, 2, 8, 5, 5, 6, 10, 9, 9, 12, 14, 13, 15, 17, 16},
        {1, 0, 3, 8, 8, 6, 8, 8, 5, 10, 9, 9, 12, 14, 13, 15, 17, 16},
        {16, 17, 0, 1, 3, 2, 4, 6, 1, 5, 7, 10, 9, 12, 12, 13, 15, 15},
        {2, 3, 5, 4, 6, 9, 7, 10, 10, 12, 11, 12, 13, 15, 15, 16, 0, 1},
};

// Fields: 0 name, 1 file, 2 preview, 3 extra, 4 may be locked, 5 name hidden, 6 description.
inline constexpr PageTables<scenarioPageFields> scenarioPageTables{
        {6, 6, 6, 6, 3, 6, 0},
        {6, 6, 6, 4, 6, 6, 0},
        {5, 0, 1, 2, 2, 3, 6},
        {1, 2, 3, 5, 5, 0, 6},
};

// The field after this frame's steps: horizontal first, then vertical, each by its counter.
template <std::size_t N>
inline int pageCursorAfter(const PageTables<N>& tables, int cursor, std::int32_t horizontal, std::int32_t vertical,
                           int& steps) {
    steps = 0;
    if (stepsBack(horizontal)) {
        cursor = tables.left[cursor];
        steps++;
    } else if (stepsForward(horizontal)) {
        cursor = tables.right[cursor];
        steps++;
    }
    if (stepsBack(vertical)) {
        cursor = tables.up[cursor];
        steps++;
    } else if (stepsForward(vertical)) {
        cursor = tables.down[cursor];
        steps++;
    }
    return cursor;
}

// The character grid: faces in columns of 9, n faces in all. Vertical step first, then horizontal.
// Returns the new cursor; `moved` tells whether any step was taken.
inline int characterCursorAfter(int c, int n, std::int32_t horizontal, std::int32_t vertical, bool& moved) {
    moved = false;
    if (n <= 0) {
        return c;
    }
    if (stepsBack(vertical)) {
        moved = true;
        do {
            c = c % 9 == 0 ? c + 8 : c - 1;
        } while (c >= n);
    } else if (stepsForward(vertical)) {
        moved = true;
        do {
            c = c % 9 == 8 ? c - 8 : c + 1;
        } while (c >= n);
    }
    if (stepsBack(horizontal)) {
        moved = true;
        if (c < 9) {
            while (c + 9 < n) {
                c += 9;
            }
        } else {
            c -= 9;
        }
    } else if (stepsForward(horizontal)) {
        moved = true;
        c += 9;
        if (c >= n) {
            c %= 9;
        }
    }
    return c;
}

// Brings the element at `from` to `to`, the ones between shifting by one place.
template <typename T>
inline void moveEntry(std::vector<T>& entries, int from, int to) {
    if (from < 0 || to < 0 || static_cast<std::size_t>(from) >= entries.size() ||
        static_cast<std::size_t>(to) >= entries.size()) {
        return;
    }
    if (to < from) {
        for (int i = to + 1; i <= from; i++) {
            std::swap(entries[to], entries[i]);
        }
    } else {
        for (int i = to; i > from; i--) {
            std::swap(entries[from], entries[i]);
        }
    }
}

// The trial menu shows the list as it will be after the move.
using TrialMenuRules::entryShownWhileMoving;

// The modes prompt: parts between commas, trimmed of ASCII white space, empty ones and repeats
// dropped, a leading a-z made upper case.
inline std::vector<std::string> readModes(const std::string& text) {
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::vector<std::string> modes;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(',', start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::size_t first = 0;
        while (first < part.size() && blank(part[first])) {
            first++;
        }
        std::size_t last = part.size();
        while (last > first && blank(part[last - 1])) {
            last--;
        }
        part = part.substr(first, last - first);
        if (!part.empty()) {
            if (part[0] >= 'a' && part[0] <= 'z') {
                part[0] = static_cast<char>(part[0] - 'a' + 'A');
            }
            if (std::find(modes.begin(), modes.end(), part) == modes.end()) {
                modes.push_back(part);
            }
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return modes;
}

inline std::string joinedWithCommas(const std::vector<std::string>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); i++) {
        text += (i == 0 ? "" : ",") + values[i];
    }
    return text;
}

// The version prompt's first check: "beta ", "alpha " or a leading digit; the parser does the rest.
inline bool looksLikeVersion(const std::string& text) {
    return text.rfind("beta ", 0) == 0 || text.rfind("alpha ", 0) == 0 ||
           (!text.empty() && text[0] >= '0' && text[0] <= '9');
}

// The scale dial: one step of 0.01 each way, down to about 0.01 and up to about 2.01.
inline float scaleAfterLeft(float scale) {
    double wide = scale;
    return wide >= 0.02 ? static_cast<float>(wide - 0.01) : scale;
}
inline float scaleAfterRight(float scale) {
    return scale < 2.0f ? static_cast<float>(static_cast<double>(scale) + 0.01) : scale;
}

struct DialPlaces {
    int needleX, needleY, gearX, gearY;
};
inline DialPlaces dialPlaces(float scale) {
    return {static_cast<int>(161 + 77 * scale), 136, static_cast<int>(153 + 77 * scale), 141};
}

// The icon's shown part and size: at most 68 x 28 screen pixels once scaled.
struct IconShownSize {
    int rectWidth, rectHeight;
    unsigned spriteWidth, spriteHeight;
};
inline IconShownSize iconShownSize(float sizeX, float sizeY, float scale) {
    IconShownSize shown{};
    shown.rectWidth = static_cast<int>(std::min(sizeX, 68.0f / scale));
    shown.rectHeight = static_cast<int>(std::min(sizeY, 28.0f / scale));
    shown.spriteWidth = static_cast<unsigned>(static_cast<float>(shown.rectWidth) * scale);
    shown.spriteHeight = static_cast<unsigned>(static_cast<float>(shown.rectHeight) * scale);
    return shown;
}

// The offset pad's knob: (dx, dy) by 4 + sx + 3 * sy.
inline constexpr std::array<std::pair<int, int>, 9> offsetPadTable{{
        {-8, 8},
        {0, 10},
        {8, 8},
        {-10, 0},
        {0, 0},
        {10, 0},
        {-8, -8},
        {0, -10},
        {8, -8},
}};
// sx by the sign of the horizontal counter; sy 1 while up is held, -1 while down is held.
inline int offsetPadIndex(bool offsetMode, std::int32_t horizontal, std::int32_t vertical) {
    if (!offsetMode) {
        return 4;
    }
    int sx = horizontal < 0 ? -1 : horizontal > 0 ? 1 : 0;
    int sy = vertical < 0 ? 1 : vertical > 0 ? -1 : 0;
    return 4 + sx + 3 * sy;
}

// The pack list's order after a creation: packs without a compatibility error first, then by category.
inline bool packGoesBefore(bool aHasError, const std::string& aCategory, bool bHasError, const std::string& bCategory) {
    if (aHasError != bHasError) {
        return !aHasError;
    }
    return aCategory < bCategory;
}

// Where the entry list scrolls to show a newly selected entry near its end.
inline std::uint32_t entryScrollFor(int entryIndex, std::uint32_t scroll) {
    return entryIndex > 15 ? static_cast<std::uint32_t>(entryIndex - 15) : scroll;
}

} // namespace PackEditorRules
