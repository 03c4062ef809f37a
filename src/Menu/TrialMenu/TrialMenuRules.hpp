#pragma once
// The trial menu's arithmetic: list scrolling, filter cycling and keeping a remembered
// cursor inside lists that may have changed. No host, no globals.
#include <cstddef>
#include <cstdint>
#include "Widgets/KeyRepeat.hpp"

namespace TrialMenuRules {

// The menu's keys repeat as the host's do.
using KeyRepeat::stepsBack;
using KeyRepeat::stepsForward;

// First pack drawn when the list of pack `pack` with `entryCount` entries opens: keeps the open list
// on screen. k is 229 or 239.
inline std::uint32_t openListScroll(int pack, std::size_t entryCount, bool isLastPack, int k) {
    int g = isLastPack ? 0 : 20;
    float room = static_cast<float>(k - g) - 15.0f * static_cast<float>(entryCount);
    int t = static_cast<int>(room) / 35;
    int scroll = pack - t;
    if (scroll > pack) {
        scroll = pack;
    }
    if (scroll < 0) {
        scroll = 0;
    }
    return static_cast<std::uint32_t>(scroll);
}

// One step through -1, 0, ..., size - 1, -1. An empty list stays at -1.
inline int cycleFilter(int index, std::size_t size, bool forward) {
    if (size == 0) {
        return -1;
    }
    int last = static_cast<int>(size) - 1;
    if (forward) {
        return index >= last ? -1 : index + 1;
    }
    if (index < 0) {
        return last;
    }
    return index - 1;
}

// The menu's cursor as far as lists are concerned.
struct Cursor {
    int pack;
    int entry;
    bool listOpen;
    int shown;
    std::uint32_t packScroll;
    std::uint32_t entryScroll;
    int filters[3];
};

// Puts every index of a remembered cursor back inside the lists as they are now. packCount: packs
// loaded; entryCount: entries of the pack at cursor.pack (when that is a pack); filterSizes: the
// name, mode and topic lists. Returns whether anything changed.
inline bool clampCursor(Cursor& c, std::size_t packCount, std::size_t entryCount, const std::size_t filterSizes[3]) {
    Cursor before = c;
    for (int i = 0; i < 3; i++) {
        if (c.filters[i] < -1 || (c.filters[i] >= 0 && static_cast<std::size_t>(c.filters[i]) >= filterSizes[i])) {
            c.filters[i] = -1;
        }
    }
    if (c.pack < -3) {
        c.pack = -3;
    }
    if (c.pack >= 0 && static_cast<std::size_t>(c.pack) >= packCount) {
        c.pack = packCount == 0 ? -1 : static_cast<int>(packCount) - 1;
        c.entry = -1;
        c.listOpen = false;
        c.shown = c.pack < 0 ? 0 : c.pack;
    }
    if (c.pack < 0) {
        c.entry = -1;
        c.listOpen = false;
    } else if (entryCount == 0) {
        c.entry = -1;
        c.listOpen = false;
    } else if (c.entry >= 0 && static_cast<std::size_t>(c.entry) >= entryCount) {
        c.entry = static_cast<int>(entryCount) - 1;
    }
    if (c.entry < -1) {
        c.entry = -1;
    }
    if (c.entry >= 0 && !c.listOpen) {
        c.entry = -1;
    }
    if (c.entry < 0) {
        c.listOpen = false;
    }
    if (c.shown < 0 || static_cast<std::size_t>(c.shown) >= packCount) {
        c.shown = 0;
    }
    if (c.entry >= 0) {
        c.shown = c.pack;
    }
    if (packCount == 0) {
        c.packScroll = 0;
    } else if (c.packScroll >= packCount) {
        c.packScroll = static_cast<std::uint32_t>(packCount - 1);
    }
    if (c.pack >= 0 && static_cast<std::uint32_t>(c.pack) < c.packScroll) {
        c.packScroll = static_cast<std::uint32_t>(c.pack);
    }
    if (!c.listOpen) {
        c.entryScroll = 0;
    } else if (c.entry >= 0 && c.entryScroll > static_cast<std::uint32_t>(c.entry)) {
        c.entryScroll = static_cast<std::uint32_t>(c.entry);
    }
    return before.pack != c.pack || before.entry != c.entry || before.listOpen != c.listOpen ||
           before.shown != c.shown || before.packScroll != c.packScroll || before.entryScroll != c.entryScroll ||
           before.filters[0] != c.filters[0] || before.filters[1] != c.filters[1] || before.filters[2] != c.filters[2];
}

// Which entry row `row` shows while the entry at `from` is being moved to `to`: the list as it will
// be after the move.
inline int entryShownWhileMoving(int row, int from, int to) {
    if (row == to) {
        return from;
    }
    if (to < row && row <= from) {
        return row - 1;
    }
    if (from <= row && row < to) {
        return row + 1;
    }
    return row;
}

} // namespace TrialMenuRules
