/*
 * Checks the pack editor's rules as plain functions, with no device, files or fixture. Most tests
 * run a table of worked cases through one function and compare the result with a value written out
 * by hand. Held directions are signed counts: the sign gives the way, negative for left or up, the
 * size tells how long it has been held, and 0 means not held. The cursor functions take such
 * counts and return the new position, so they depend on the stepping rule checked first. The rest
 * covers reordering, typed text, the scale dial, icon sizes, the offset pad and the order of
 * packs.
 */
#include "Menu/PackEditor/PackEditorRules.hpp"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace PackEditorRules;

// A press steps at once, pauses until 42, then repeats at 48, 54, 60. Back takes negative counts,
// hence the -c, and must keep the same rhythm.
TEST(PackEditorRules, HeldDirectionStepsOnceThenFrom42EverySix) {
    std::vector<int> forward, back;
    for (int c = 1; c <= 60; c++) {
        if (stepsForward(c)) {
            forward.push_back(c);
        }
        if (stepsBack(-c)) {
            back.push_back(c);
        }
    }
    EXPECT_EQ(forward, (std::vector<int>{1, 42, 48, 54, 60}));
    EXPECT_EQ(back, forward);
}

TEST(PackEditorRules, PackPageNavigation) {
    struct Case {
        int from;
        std::int32_t horizontal, vertical;
        int to;
        const char* why;
    };
    // Horizontal is applied before vertical, and the vertical step starts from the field the
    // horizontal one reached. Counts such as 36 fall in the pause before repeating and leave the
    // cursor where it is.
    const Case cases[] = {
            {0, -1, 0, 1, "left from the name goes to the category"},
            {1, -1, 0, 0, "and back"},
            {0, 0, -1, 16, "up from the name goes to the ending"},
            {16, 0, 1, 0, "down from the ending to the name"},
            {2, 1, 0, 3, "right from the icon path to the file button"},
            {8, 0, -1, 1, "up from the icon preview to the category"},
            {12, 1, 0, 12, "the characters field is alone on its row"},
            {17, 0, 1, 1, "down from the modes to the category"},
            {0, 1, 1, 3, "both axes in one frame: right (1), then down from 1 (3)"},
            {5, 36, 0, 5, "36 does not step in the editor"},
            {5, 42, 0, 6, "42 does"},
    };
    for (const Case& c : cases) {
        int steps = 0;
        EXPECT_EQ(pageCursorAfter(packPageTables, c.from, c.horizontal, c.vertical, steps), c.to) << c.why;
    }
}

TEST(PackEditorRules, ScenarioPageNavigation) {
    struct Case {
        int from;
        std::int32_t horizontal, vertical;
        int to;
    };
    // Field 6 stands beside the rows: 0, 1, 2 and 5 reach it from either side, but leaving it goes
    // to 0, whichever row the cursor came from. So 1, left, left ends on 0 and not on 1. Fields 3
    // and 4 share a row, and down from 3 skips 4 to reach 5.
    const Case cases[] = {
            {0, -1, 0, 6}, {0, 1, 0, 6},  {1, -1, 0, 6}, {2, 1, 0, 6}, {5, -1, 0, 6}, {5, 1, 0, 6},
            {3, 1, 0, 4},  {3, -1, 0, 6}, {4, -1, 0, 3}, {4, 1, 0, 6}, {6, -1, 0, 0}, {6, 1, 0, 0},
            {6, 0, -1, 6}, {6, 0, 1, 6},  {0, 0, -1, 5}, {5, 0, 1, 0}, {3, 0, 1, 5},
    };
    for (const Case& c : cases) {
        int steps = 0;
        EXPECT_EQ(pageCursorAfter(scenarioPageTables, c.from, c.horizontal, c.vertical, steps), c.to)
                << c.from << " " << c.horizontal << " " << c.vertical;
    }
}

// A table entry becomes the cursor and so the index of the next look-up; one outside the page
// would make that look-up read past the table.
TEST(PackEditorRules, NavigationTablesStayOnTheirPages) {
    for (const auto* table : {&packPageTables.left, &packPageTables.right, &packPageTables.up, &packPageTables.down}) {
        for (int to : *table) {
            EXPECT_GE(to, 0);
            EXPECT_LT(to, packPageFields);
        }
    }
    for (const auto* table :
         {&scenarioPageTables.left, &scenarioPageTables.right, &scenarioPageTables.up, &scenarioPageTables.down}) {
        for (int to : *table) {
            EXPECT_GE(to, 0);
            EXPECT_LT(to, scenarioPageFields);
        }
    }
}

TEST(PackEditorRules, CharacterGridWithTwentyFaces) {
    struct Case {
        int from;
        std::int32_t horizontal, vertical;
        int to;
        const char* why;
    };
    // Columns hold nine faces, so 20 faces fill 0 to 8, 9 to 17 and 18 to 19. Row 4 exists in the
    // first two columns only, which is why left from 4 gives 9 + 4 = 13 and skips the short third
    // column.
    const Case cases[] = {
            {18, 0, -1, 19, "up from the third column's top goes to its last face"},
            {19, 0, 1, 18, "down from the last face back to the column's top"},
            {4, -1, 0, 13, "left from the first column goes to the last column holding row 4"},
            {13, 1, 0, 4, "right past the end wraps to the first column"},
            {0, 0, -1, 8, "up from the top of a full column to its bottom"},
            {8, 0, 1, 0, "down from the bottom to the top"},
            {10, -1, 0, 1, "left from the second column"},
            {0, 1, 1, 10, "down then right in one frame"},
    };
    for (const Case& c : cases) {
        bool moved = false;
        EXPECT_EQ(characterCursorAfter(c.from, 20, c.horizontal, c.vertical, moved), c.to) << c.why;
        EXPECT_TRUE(moved) << c.why;
    }
    // `moved` starts as true here and as false in the loop above, so the function has to write it
    // in both outcomes.
    bool moved = true;
    EXPECT_EQ(characterCursorAfter(3, 20, 0, 0, moved), 3);
    EXPECT_FALSE(moved);
}

TEST(PackEditorRules, MovingAnEntry) {
    struct Case {
        int from, to;
        std::string after;
    };
    // `to` is the entry's index after the move: d, taken out of 3 and put in at 1, pushes b and c
    // down by one.
    const Case cases[] = {
            {3, 1, "adbce"},                                   // d moved up twice
            {1, 3, "acdbe"},                                   // b moved down twice
            {4, 4, "abcde"},                                   // onto itself
            {0, 4, "bcdea"}, {4, 0, "eabcd"}, {5, 0, "abcde"}, // outside the list: nothing
    };
    for (const Case& c : cases) {
        std::vector<char> entries{'a', 'b', 'c', 'd', 'e'};
        moveEntry(entries, c.from, c.to);
        EXPECT_EQ(std::string(entries.begin(), entries.end()), c.after) << c.from << " to " << c.to;
        // The rows drawn during the move show the list as it will be.
        std::string shown;
        // A start of 5 names no entry, so there is no move to preview.
        if (c.from < 5) {
            const std::string before = "abcde";
            for (int row = 0; row < 5; row++) {
                // Maps a row to the index in the unchanged list. For 3 to 1, rows 0 to 4 show
                // entries 0, 3, 1, 2, 4, which reads "adbce".
                shown += before[entryShownWhileMoving(row, c.from, c.to)];
            }
            EXPECT_EQ(shown, c.after) << c.from << " to " << c.to;
        }
    }
}

TEST(PackEditorRules, ModesPrompt) {
    struct Case {
        std::string text;
        std::vector<std::string> modes;
    };
    // Text is split at commas, trimmed of blanks, tabs and line ends, and given a capital first
    // letter; empty pieces are dropped. Repeats go too, with the first one keeping its place:
    // "x,X" leaves one X because both have the same capitalised form.
    const Case cases[] = {
            {" red , blue,,red", {"Red", "Blue"}},
            {"", {}},
            {"x,X", {"X"}},
            {"\tcombo\r\n", {"Combo"}},
            {"Combo,combo", {"Combo"}},
            {"\xC3\xA9t\xC3\xA9", {"\xC3\xA9t\xC3\xA9"}}, // not a letter a to z: left as it is
            {",,", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readModes(c.text), c.modes) << c.text;
    }
    EXPECT_EQ(joinedWithCommas({"Red", "Blue"}), "Red,Blue");
    EXPECT_EQ(joinedWithCommas({}), "");
}

// A number may stand alone or follow "alpha" or "beta". Another word before it is refused, and so
// is "alpha" without a number.
TEST(PackEditorRules, VersionPromptFirstCheck) {
    EXPECT_TRUE(looksLikeVersion("beta 1.2.3"));
    EXPECT_TRUE(looksLikeVersion("alpha 0.6.2"));
    EXPECT_TRUE(looksLikeVersion("1.0"));
    EXPECT_FALSE(looksLikeVersion("release 1.0.0"));
    EXPECT_FALSE(looksLikeVersion(""));
    EXPECT_FALSE(looksLikeVersion("alpha"));
}

TEST(PackEditorRules, ScaleDialStepsAndBounds) {
    float scale = 1;
    for (int i = 0; i < 99; i++) {
        scale = scaleAfterLeft(scale);
    }
    // 99 steps of 0.01 down from 1 leave 0.01 plus the rounding gathered by repeated float
    // subtraction, hence NEAR. At the bound a further step must return exactly the same float.
    EXPECT_NEAR(scale, 0.0100007, 1e-6);
    EXPECT_EQ(scaleAfterLeft(scale), scale);
    scale = 1;
    for (int i = 0; i < 101; i++) {
        scale = scaleAfterRight(scale);
    }
    // Upwards, 101 steps give 1 + 1.01 = 2.01 less rounding, and there the dial stops.
    EXPECT_NEAR(scale, 2.009999, 1e-5);
    EXPECT_EQ(scaleAfterRight(scale), scale);

    DialPlaces one = dialPlaces(1);
    EXPECT_EQ(one.needleX, 238);
    EXPECT_EQ(one.gearX, 230);
    EXPECT_EQ(one.needleY, 136);
    EXPECT_EQ(one.gearY, 141);
    // Half a unit of scale moves the needle 238 - 199 = 39 pixels.
    EXPECT_EQ(dialPlaces(0.5f).needleX, 199);
}

TEST(PackEditorRules, IconShownSize) {
    struct Case {
        float x, y, scale;
        int w, h;
        unsigned sw, sh;
    };
    // The icon is cut to a 68 x 28 box. The source rectangle is the box divided by the scale, or
    // the picture where that is smaller, and the sprite is that rectangle times the scale. At
    // scale 3, 68 / 3 and 28 / 3 truncate to 22 and 9, so the sprite is 66 x 27 and not the full
    // box.
    const Case cases[] = {
            {100, 100, 1, 68, 28, 68, 28}, {20, 10, 1, 20, 10, 20, 10},  {200, 60, 0.5f, 136, 56, 68, 28},
            {100, 100, 2, 34, 14, 68, 28}, {100, 100, 3, 22, 9, 66, 27},
    };
    for (const Case& c : cases) {
        IconShownSize shown = iconShownSize(c.x, c.y, c.scale);
        EXPECT_EQ(shown.rectWidth, c.w);
        EXPECT_EQ(shown.rectHeight, c.h);
        EXPECT_EQ(shown.spriteWidth, c.sw);
        EXPECT_EQ(shown.spriteHeight, c.sh);
    }
}

// Positions are numbered from the bottom row up, with 4 in the centre: right adds 1, left takes 1,
// up adds 3, down takes 3. Right and down give 4 + 1 - 3 = 2. Only the signs count, and a false
// flag keeps the knob centred whatever is held.
TEST(PackEditorRules, OffsetPadKnob) {
    EXPECT_EQ(offsetPadIndex(false, -5, -5), 4);
    EXPECT_EQ(offsetPadIndex(true, 0, 0), 4);
    EXPECT_EQ(offsetPadIndex(true, -3, 0), 3);
    EXPECT_EQ(offsetPadIndex(true, 0, -1), 7); // up held
    EXPECT_EQ(offsetPadIndex(true, 1, 4), 2);  // right and down
    EXPECT_EQ(offsetPadTable[7], (std::pair<int, int>{0, -10}));
}

// The flag decides first, false before true, and names are compared only when the flags agree. Two
// equal packs give false, as a strict ordering for sorting requires.
TEST(PackEditorRules, PackOrderAfterACreation) {
    EXPECT_TRUE(packGoesBefore(false, "b", true, "a"));
    EXPECT_FALSE(packGoesBefore(true, "a", false, "b"));
    EXPECT_TRUE(packGoesBefore(false, "a", false, "b"));
    EXPECT_FALSE(packGoesBefore(false, "b", false, "a"));
    EXPECT_FALSE(packGoesBefore(false, "a", false, "a"));
}
