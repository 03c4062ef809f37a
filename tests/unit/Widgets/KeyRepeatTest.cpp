// The two held-key rules: the host's lists step from 36 on, the mod's menus one frame later.
#include <gtest/gtest.h>
#include <cstdint>
#include "Widgets/KeyRepeat.hpp"

namespace {

TEST(KeyRepeat, TheHostsListsAndTheModsMenusStepOnTheirFrames) {
    struct Row {
        std::int32_t held;
        bool list;  // stepsForward(held), and stepsBack(-held)
        bool menus; // stepsForwardPast36(held), stepsBackPast36(-held), repeatsPast36(held)
        const char* why;
    };
    const Row rows[] = {
            {0, false, false, "not held"},
            {1, true, true, "the first frame"},
            {2, false, false, "held, before the repeat"},
            {30, false, false, "a multiple of 6 before 36"},
            {36, true, false, "the host's repeat starts on 36, the menus' after it"},
            {37, false, false, "between steps"},
            {42, true, true, "every 6th frame"},
            {43, false, false, "between steps"},
            {600, true, true, "long held"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(KeyRepeat::stepsForward(row.held), row.list) << row.held;
        EXPECT_EQ(KeyRepeat::stepsBack(-row.held), row.list) << row.held;
        EXPECT_EQ(KeyRepeat::stepsForwardPast36(row.held), row.menus) << row.held;
        EXPECT_EQ(KeyRepeat::stepsBackPast36(-row.held), row.menus) << row.held;
        EXPECT_EQ(KeyRepeat::repeatsPast36(static_cast<std::uint32_t>(row.held)), row.menus) << row.held;
        EXPECT_EQ(KeyRepeat::stepPast36(row.held), row.menus ? 1 : 0) << row.held;
        EXPECT_EQ(KeyRepeat::stepPast36(-row.held), row.menus ? -1 : 0) << row.held;
        // A direction never steps the other way.
        EXPECT_FALSE(KeyRepeat::stepsBackPast36(row.held) && row.held > 0);
        EXPECT_FALSE(KeyRepeat::stepsForwardPast36(-row.held) && row.held > 0);
    }
}

TEST(KeyRepeat, TheTextBoxCaretRepeatsEveryThirdFramePast36) {
    struct Row {
        std::uint32_t held;
        bool steps;
    };
    const Row rows[] = {{1, true}, {3, false}, {36, false}, {39, true}, {40, false}, {42, true}, {45, true}};
    for (const Row& row : rows) {
        EXPECT_EQ(KeyRepeat::repeatsPast36(row.held, 3), row.steps) << row.held;
    }
}

} // namespace
