/*
 * Checks the trial menu's arithmetic on plain numbers, without a running game: when a held key
 * steps, how far an open list scrolls, how filters cycle, and how a kept cursor fits lists that
 * shrank. The first three return their answer, while clampCursor changes a Cursor in place and
 * reports whether it did. An index of -1 stands for nothing chosen throughout.
 */
#include "Menu/TrialMenu/TrialMenuRules.hpp"
#include <gtest/gtest.h>
#include <vector>

using namespace TrialMenuRules;

// The counter grows by one per frame while a direction is held, positive for forward and negative
// for back, and 0 is no key. It steps at 1, pauses until 36, then steps at each multiple of 6.
// Each function must ignore the other's sign, or one key would move both ways.
TEST(TrialMenuRules, HeldDirectionStepsOnFirstFrameThenEverySixFrom36) {
    std::vector<int> forward, back;
    for (int c = 1; c <= 60; c++) {
        if (stepsForward(c)) {
            forward.push_back(c);
        }
        if (stepsBack(-c)) {
            back.push_back(c);
        }
        EXPECT_FALSE(stepsForward(-c)) << c;
        EXPECT_FALSE(stepsBack(c)) << c;
    }
    EXPECT_EQ(forward, (std::vector<int>{1, 36, 42, 48, 54, 60}));
    EXPECT_EQ(back, forward);
    EXPECT_FALSE(stepsForward(0));
    EXPECT_FALSE(stepsBack(0));
}

TEST(TrialMenuRules, OpenListScrollKeepsTheOpenListOnScreen) {
    // Each open entry takes 15 pixels and each pack row 35. The height is k, less 20 unless the
    // pack is the last, and the rows that fit beside the entries are taken off the pack index. For
    // pack 8 with 7 entries and k 229 that is (209 - 105) / 35 = 2, so the scroll is 8 - 2 = 6.
    // The result stays between 0 and the pack itself.
    struct Case {
        int pack;
        std::size_t entries;
        bool last;
        int k;
        std::uint32_t scroll;
    };
    const Case cases[] = {
            {0, 4, false, 229, 0},  // (209 - 60) / 35 = 4 rows of room: never above the first pack
            {5, 4, false, 229, 1},  // the same room from pack 5
            {5, 4, true, 229, 1},   // the last pack has 20 pixels more: (229 - 60) / 35 is still 4
            {8, 7, false, 229, 6},  // (209 - 105) / 35 = 2
            {9, 10, false, 239, 8}, // (219 - 150) / 35 = 1
            {5, 20, false, 239, 5}, // (219 - 300) / 35 truncates to -2: never below the pack itself
            {3, 0, true, 239, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(openListScroll(c.pack, c.entries, c.last, c.k), c.scroll) << c.pack << " " << c.entries;
    }
}

TEST(TrialMenuRules, FiltersCycleThroughNoneAndBack) {
    // With three values the cycle is -1, 0, 1, 2 and back to -1, so "none" is one more stop in
    // both directions. An empty list has only that stop.
    EXPECT_EQ(cycleFilter(-1, 3, true), 0);
    EXPECT_EQ(cycleFilter(2, 3, true), -1);
    EXPECT_EQ(cycleFilter(-1, 3, false), 2);
    EXPECT_EQ(cycleFilter(0, 3, false), -1);
    EXPECT_EQ(cycleFilter(-1, 0, true), -1);
    EXPECT_EQ(cycleFilter(-1, 0, false), -1);
}

namespace {
Cursor cursor(int pack, int entry, bool open, int shown, std::uint32_t packScroll, std::uint32_t entryScroll,
              int f0 = -1, int f1 = -1, int f2 = -1) {
    return Cursor{pack, entry, open, shown, packScroll, entryScroll, {f0, f1, f2}};
}

// Compares field by field; a field added to Cursor has to be added here too, or a wrong clamp of
// it would go unnoticed.
bool same(const Cursor& a, const Cursor& b) {
    return a.pack == b.pack && a.entry == b.entry && a.listOpen == b.listOpen && a.shown == b.shown &&
           a.packScroll == b.packScroll && a.entryScroll == b.entryScroll && a.filters[0] == b.filters[0] &&
           a.filters[1] == b.filters[1] && a.filters[2] == b.filters[2];
}
} // namespace

// A cursor kept from an earlier opening, against lists that shrank since (packs reloaded after an outside
// edit or a failed save): every index ends inside its list.
TEST(TrialMenuRules, KeptCursorIsClampedIntoReloadedLists) {
    struct Case {
        const char* what;
        Cursor before;
        std::size_t packs;
        std::size_t entries;
        std::size_t filterSizes[3];
        Cursor after;
    };
    // An index past its end moves to the last element, as pack 5 of 3 becomes 2, but a filter past
    // its list is dropped to -1. Negative packs, which are the filter rows, stay as they are. An
    // open list without entries is closed, and a closed list keeps neither entry nor entry scroll.
    const Case cases[] = {
            {"valid cursor unchanged",
             cursor(2, 3, true, 2, 1, 2, 0, -1, 1),
             4,
             5,
             {1, 1, 2},
             cursor(2, 3, true, 2, 1, 2, 0, -1, 1)},
            {"filter rows unchanged", cursor(-3, -1, false, 1, 0, 0), 4, 0, {0, 0, 0}, cursor(-3, -1, false, 1, 0, 0)},
            {"pack past the end", cursor(5, -1, false, 5, 4, 0), 3, 1, {3, 1, 1}, cursor(2, -1, false, 2, 2, 0)},
            {"open entry past the end", cursor(1, 7, true, 1, 0, 5), 3, 3, {3, 1, 1}, cursor(1, 2, true, 1, 0, 2)},
            {"entries gone", cursor(1, 2, true, 1, 0, 0), 3, 0, {3, 1, 1}, cursor(1, -1, false, 1, 0, 0)},
            {"no packs left", cursor(0, 0, true, 0, 0, 0), 0, 0, {0, 0, 0}, cursor(-1, -1, false, 0, 0, 0)},
            {"filters past their lists",
             cursor(-2, -1, false, 0, 0, 0, 3, 0, 7),
             2,
             0,
             {3, 1, 2},
             cursor(-2, -1, false, 0, 0, 0, -1, 0, -1)},
            {"scroll past the packs", cursor(0, -1, false, 0, 9, 3), 2, 1, {1, 1, 1}, cursor(0, -1, false, 0, 0, 0)},
            {"entry without open list", cursor(1, 1, false, 1, 0, 0), 3, 3, {1, 1, 1}, cursor(1, -1, false, 1, 0, 0)},
    };
    for (const Case& c : cases) {
        Cursor result = c.before;
        bool changed = clampCursor(result, c.packs, c.entries, c.filterSizes);
        EXPECT_TRUE(same(result, c.after))
                << c.what << ": pack " << result.pack << " entry " << result.entry << " open " << result.listOpen
                << " shown " << result.shown << " scrolls " << result.packScroll << "," << result.entryScroll;
        // The flag must be true exactly when the table's two cursors differ, so a clamp that
        // reports a change for a valid cursor fails as well.
        EXPECT_EQ(changed, !same(c.before, c.after)) << c.what;
    }
}
