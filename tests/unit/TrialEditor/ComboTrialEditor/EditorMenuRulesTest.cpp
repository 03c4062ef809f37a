// The editor pause menu's tables, cursor arithmetic, stepped values and drawing positions.
#include <gtest/gtest.h>
#include <set>
#include "TrialEditor/ComboTrialEditor/EditorMenuRules.hpp"

namespace {

using namespace EditorMenu;
using enum Action;

// Each main row maps to a list of actions, and a row with more than one action opens a sub-page
// whose rows run them in this order. The test pins the order as well as the content, because a
// sub-page row finds its action by index.
TEST(EditorMenuRules, EachMainRowRunsItsActions) {
    // The outer index is the main row and the inner index the sub-page row. A noAction entry keeps
    // its place in the list, so the rows after it hold their index: combo stays at 7 on the system
    // row.
    const std::vector<std::vector<Action>> expected = {
            {returnToGame},
            {setPlayerCharacter, setPlayerPosition, setPlayerDeck, setPlayerSkills, setPlayerHand, togglePlayerWeather,
             manageDolls},
            {setDummyCharacter, setDummyPosition, setDummyDeck, toggleDummyCrouch, toggleDummyJump, toggleDummyWeather},
            {editRankC, editRankB, editRankA, editRankS, toggleCounterHit, toggleLimit, noAction, combo},
            {setStage, setMusic, noAction, noAction, setIntro, setOutro, replayIntro, replayOutro, watchPreview},
            {save},
            {saveAndLeave},
            {returnToTrialSelect},
            {returnToTitle},
    };
    std::set<Action> seen;
    for (std::uint32_t row = 0; row < mainRowCount; row++) {
        auto actions = rowActions(row);
        EXPECT_EQ(std::vector<Action>(actions.begin(), actions.end()), expected[row]) << "row " << row;
        EXPECT_EQ(opensSubPage(row), expected[row].size() > 1) << "row " << row;
        seen.insert(actions.begin(), actions.end());
    }
    // A row equal to the count is one past the end and has to give an empty list, not a read
    // outside the table.
    EXPECT_TRUE(rowActions(mainRowCount).empty());
    // The set counts noAction once although three rows hold it, so actionCount has to include
    // noAction itself: 32 real actions plus one make 33. An action added to the enum without a row
    // breaks this equality.
    EXPECT_EQ(seen.size(), actionCount) << "every action has a row";
    // The rows changed sideways hold no action.
    EXPECT_EQ(subPageAction(systemPage, cardCostRow), noAction);
    EXPECT_EQ(subPageAction(miscPage, weatherRow), noAction);
    EXPECT_EQ(subPageAction(miscPage, failTimerRow), noAction);
}

// The player page has seven fixed rows plus one for each option of the chosen character, so its
// length depends on the character id. Character 1 has one option and gets 8 rows, character 0 gets
// 7.
TEST(EditorMenuRules, ThePlayerPageGrowsByTheCharactersOptions) {
    struct Case {
        std::int32_t character;
        std::vector<CharacterOption> options;
    };
    // The ids 34 and 35 sit on either side of the table's end and -1 lies before its start. Ids
    // outside give no options, so the page falls back to its seven fixed rows.
    const Case cases[] = {
            {0, {}},
            {1, {CharacterOption::orreries}},
            {2, {CharacterOption::privateSquare}},
            {3, {}},
            {4, {CharacterOption::stones}},
            {5, {CharacterOption::clones}},
            {9, {CharacterOption::mpp}},
            {34, {}},
            {35, {}}, // outside the table
            {-1, {}},
    };
    for (const Case& c : cases) {
        auto options = characterOptions(c.character);
        EXPECT_EQ(std::vector<CharacterOption>(options.begin(), options.end()), c.options) << c.character;
        EXPECT_EQ(pageRowCount(playerPage, c.character), 7 + c.options.size()) << c.character;
    }
    // Character 1 has an option row, so passing it here shows that the extra row is added to the
    // player page alone: the main page stays at 9, not 10.
    EXPECT_EQ(pageRowCount(mainPage, 1), 9u);
    EXPECT_EQ(pageRowCount(dummyPage, 1), 6u);
    EXPECT_EQ(pageRowCount(systemPage, 1), 8u);
    EXPECT_EQ(pageRowCount(miscPage, 1), 9u);
    // Row 7 is the first option row. The lookup takes no character, so it answers nullopt, which
    // differs from noAction: the row lies outside the action list, while noAction is an entry in
    // it.
    EXPECT_EQ(subPageAction(playerPage, 7), std::nullopt);
    EXPECT_EQ(subPageAction(mainPage, 0), std::nullopt);
    EXPECT_EQ(subPageAction(5, 0), std::nullopt) << "a one-action row is no page";
}

// Rows whose value changes with left and right show another legend than rows that react to a
// confirm. Rows 5 and 4 are the direct neighbours of the sideways rows, so an index off by one
// shows up here.
TEST(EditorMenuRules, SubPageLegends) {
    EXPECT_EQ(subPageLegend(systemPage, 6), Legend::changeOptionSideways);
    EXPECT_EQ(subPageLegend(systemPage, 5), Legend::changeOption);
    EXPECT_EQ(subPageLegend(miscPage, 2), Legend::changeOptionSideways);
    EXPECT_EQ(subPageLegend(miscPage, 3), Legend::changeOptionSideways);
    EXPECT_EQ(subPageLegend(miscPage, 4), Legend::changeOption);
    EXPECT_EQ(subPageLegend(playerPage, 7), Legend::changeOption); // an option row
    // Each pair is a row and its legend index. Rows 0 to 3 share one legend, the left cells 4 and
    // 6 share the next, and the right cells 5 and 7 the last.
    const std::pair<std::uint32_t, std::size_t> scoreRows[] = {{0, 5}, {3, 5}, {4, 6}, {5, 7}, {6, 6}, {7, 7}};
    for (auto [row, legend] : scoreRows) {
        EXPECT_EQ(scoreRowLegend(row), legend) << row;
    }
}

TEST(EditorMenuRules, SteppedValues) {
    struct Case {
        const char* what;
        std::uint32_t from;
        int step;
        std::uint32_t to;
    };
    // The timer moves by ten between 30 and 300, then jumps to 600 and 36000 and wraps. 35 left
    // would be 25, below the lower bound of 30, so it wraps to 36000. 4000000000 does not fit a
    // signed 32-bit int, so a signed conversion in the step would make it negative and miss the
    // expected 36000.
    const Case failTimer[] = {
            {"up by ten", 30, 1, 40},
            {"300 right", 300, 1, 600},
            {"600 right", 600, 1, 36000},
            {"36000 right wraps", 36000, 1, 30},
            {"30 left wraps", 30, -1, 36000},
            {"36000 left", 36000, -1, 600},
            {"600 left", 600, -1, 300},
            {"down by ten", 300, -1, 290},
            {"odd keeps its offset", 45, 1, 55},
            {"odd below the bound", 35, -1, 36000},
            {"huge from a file", 4000000000u, 1, 36000},
    };
    for (const Case& c : failTimer) {
        EXPECT_EQ(stepFailTimer(c.from, c.step), c.to) << c.what;
    }
    // The cost cycles through the six values 0 to 5. A value outside is brought back by the same
    // modulo: 9 right gives 10, and 10 mod 6 is 4.
    const Case cardCost[] = {{"0 left", 0, -1, 5}, {"5 right", 5, 1, 0}, {"2 right", 2, 1, 3}, {"stray 9", 9, 1, 4}};
    for (const Case& c : cardCost) {
        EXPECT_EQ(stepCardCost(c.from, c.step), c.to) << c.what;
    }
    // Weather cycles through 22 values, 0 to 21. Negative input has to wrap upwards: -3 right
    // gives -2, which becomes 20, while a plain C++ remainder would stay negative. 50 left gives
    // 49, and 49 mod 22 is 5.
    const std::tuple<std::int32_t, int, std::int32_t> weather[] = {{21, 1, 0}, {0, -1, 21}, {20, 1, 21},
                                                                   {5, 1, 6},  {-3, 1, 20}, {50, -1, 5}};
    for (auto [from, step, to] : weather) {
        EXPECT_EQ(stepWeather(from, step), to) << from << " " << step;
    }
    // The arguments are the position, the count and the step. In the last case 9 + 1 = 10, and 10
    // mod 7 gives 3, so an old position past the new count still lands inside.
    EXPECT_EQ(wrapStep(8, 9, 1), 0u);
    EXPECT_EQ(wrapStep(0, 9, -1), 8u);
    EXPECT_EQ(wrapStep(7, 8, 1), 0u);
    EXPECT_EQ(wrapStep(9, 7, 1), 3u); // a row left over from a longer page
}

// Cards lie in rows of 11 and the five hand slots follow them in the same numbering, so with 21
// cards the rows are 0 to 10 and 11 to 20, and the slots are 21 to 25. Down from 9 gives 20, but
// below card 10 there is no card, so the cursor goes to slot 0.
TEST(EditorMenuRules, HandPickerCursor) {
    struct Case {
        const char* what;
        // The card count decides where the slots start: index 21 is slot 0 with 21 cards, but the
        // last card with 22.
        std::uint32_t cards;
        std::uint32_t from;
        int vertical;
        int horizontal;
        std::uint32_t to;
    };
    const Case cases[] = {
            {"down from card 10 to slot 0", 21, 10, 1, 0, 21},
            {"down from card 9 to card 20", 21, 9, 1, 0, 20},
            {"down from the last row", 21, 15, 1, 0, 21},
            {"down from the hand row", 21, 23, 1, 0, 0},
            {"up from the hand row to the last row's start", 21, 21, -1, 0, 11},
            {"up from the hand row, full last row", 22, 24, -1, 0, 11},
            {"up from the first row", 21, 4, -1, 0, 21},
            {"up from the second row", 21, 15, -1, 0, 4},
            {"left at a row start wraps to its end", 21, 0, 0, -1, 10},
            {"left at a short row's start", 21, 11, 0, -1, 20},
            {"right at a row end", 21, 10, 0, 1, 0},
            {"right at the last card", 21, 20, 0, 1, 11},
            {"right inside a row", 21, 3, 0, 1, 4},
            {"left inside a row", 21, 3, 0, -1, 2},
            {"right on slot 4 to slot 0", 21, 25, 0, 1, 21},
            {"left on slot 0 to slot 4", 21, 21, 0, -1, 25},
            {"right on slot 1", 21, 22, 0, 1, 23},
            {"no step", 21, 7, 0, 0, 7},
    };
    for (const Case& c : cases) {
        // The vertical step comes first and the horizontal one works on its result. A zero step
        // has to leave the cursor alone, or the second call would spoil the cases that move one
        // way only.
        std::uint32_t at = handCursorVertical(c.from, c.cards, c.vertical);
        at = handCursorHorizontal(at, c.cards, c.horizontal);
        EXPECT_EQ(at, c.to) << c.what;
    }
    EXPECT_EQ(handCursorVertical(3, 0, -1), 0u) << "no cards at all stays inside";
}

// The list starts with ids 0 to 20 and then adds the deck's cards in deck order, each id once.
// From 203, 203, 100, 5, 201, 100 the second 203 and 100 are dropped, and so is 5, which is
// already among the first 21.
TEST(EditorMenuRules, HandPickerOffersSystemCardsThenTheDeckOnce) {
    std::vector<std::uint16_t> systemOnly;
    for (std::uint16_t i = 0; i < 21; i++) {
        systemOnly.push_back(i);
    }
    EXPECT_EQ(handPickerCards({}), systemOnly);
    std::vector<std::uint16_t> withDeck = systemOnly;
    withDeck.insert(withDeck.end(), {203, 100, 201});
    EXPECT_EQ(handPickerCards({203, 203, 100, 5, 201, 100}), withDeck);
}

// Characters fill columns of nine, so an index is column * 9 + row. With 20 entries the last
// column holds just 18 and 19. Right from 15 would reach 24, past the list, and goes to row 6 of
// column 0; left from 2 skips 20, which does not exist, and lands on 11.
TEST(EditorMenuRules, CharacterPickerCursor) {
    struct Case {
        const char* what;
        std::uint32_t count;
        std::uint32_t from;
        int vertical;
        int horizontal;
        std::uint32_t to;
        // This reports that a direction was pressed, not that the index changed: with one
        // character the cursor stays at 0 and the answer is still true, while bringing back a
        // stray 40 to 19 answers false.
        bool moved;
    };
    const Case cases[] = {
            {"up from column 1 row 0 wraps inside the column", 20, 9, -1, 0, 17, true},
            {"down from 17 wraps to 9", 20, 17, 1, 0, 9, true},
            {"up from 18 in a short column", 20, 18, -1, 0, 19, true},
            {"down from 19 in a short column", 20, 19, 1, 0, 18, true},
            {"right past the list goes to column 0", 20, 15, 0, 1, 6, true},
            {"left from column 0 to the last column with the row", 20, 2, 0, -1, 11, true},
            {"left from column 0, row 1 reaches column 2", 20, 1, 0, -1, 19, true},
            {"left elsewhere", 20, 12, 0, -1, 3, true},
            {"right", 20, 3, 0, 1, 12, true},
            {"down then right in one frame", 20, 0, 1, 1, 10, true},
            {"nothing pressed", 20, 5, 0, 0, 5, false},
            {"a cursor past the list is brought back", 20, 40, 0, 0, 19, false},
            {"one character", 1, 0, 1, 1, 0, true},
    };
    for (const Case& c : cases) {
        std::uint32_t at = c.from;
        EXPECT_EQ(moveCharacterCursor(at, c.count, c.vertical, c.horizontal), c.moved) << c.what;
        EXPECT_EQ(at, c.to) << c.what;
    }
    // With an empty list no index is valid, so the cursor is set to 0 and the call reports no move
    // even though both directions are pressed.
    std::uint32_t none = 3;
    EXPECT_FALSE(moveCharacterCursor(none, 0, 1, 1));
    EXPECT_EQ(none, 0u);
}

// The last entry, index 24 with id 100, stands for a custom id. A stage that is not in the list
// therefore opens the picker there instead of on a wrong stage.
TEST(EditorMenuRules, StagePicker) {
    ASSERT_EQ(stageCount(), 25u);
    EXPECT_EQ(stageIds.back(), 100) << "the last entry asks for any id";
    EXPECT_EQ(stageCursorFor(34), 20u);
    EXPECT_EQ(stageCursorFor(0), 0u);
    EXPECT_EQ(stageCursorFor(7), 24u) << "not offered: Custom Stage ID";
    EXPECT_EQ(stageCursorFor(-5), 24u);
    EXPECT_EQ(stepStageCursor(24, 1), 0u);
    EXPECT_EQ(stepStageCursor(0, -1), 24u);
    using Wheel = std::array<std::uint32_t, 5>;
    // The chosen entry sits in the middle slot with two neighbours on each side, wrapped modulo
    // 25, so entry 23 is followed by 24 and 0.
    EXPECT_EQ(stageWheel(23), (Wheel{21, 22, 23, 24, 0}));
    EXPECT_EQ(stageWheel(24), (Wheel{22, 23, 24, 0, 1}));
    EXPECT_EQ(stageWheel(0), (Wheel{23, 24, 0, 1, 2}));
    // The second alpha of a slot equals the first of the next one, so the fade runs on across slot
    // borders: 0, 160, 255, 255, 160, 0.
    const EdgeAlphas alphas[] = {{0, 160}, {160, 255}, {255, 255}, {255, 160}, {160, 0}};
    const int ys[] = {80, 144, 208, 272, 336};
    for (std::size_t slot = 0; slot < 5; slot++) {
        EXPECT_EQ(stageWheelAlphas(slot), alphas[slot]) << slot;
        EXPECT_EQ(stageWheelY(slot), ys[slot]) << slot;
    }
}

// The two empty paths at the end stand for the picker's special entries, Explore game files and
// then Custom music. They are found by their place from the end, so 40 game entries put them at 40
// and 41.
std::vector<std::string> musicPaths(std::size_t gameEntries) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < gameEntries; i++) {
        paths.push_back("data/bgm/st" + std::to_string(10 + i) + ".ogg");
    }
    paths.insert(paths.end(), {"", ""});
    return paths;
}

// A cursor pairs the entry with the first visible entry. The window shows 38 entries in two
// columns, so entry 38 needs the scroll 2 and entry 40 the scroll 4. A file that is not listed
// opens on one of the two special entries, depending on whether it has the pack prefix.
TEST(EditorMenuRules, MusicPickerOpensOnTheTrialsMusic) {
    const auto paths = musicPaths(40); // 42 entries
    struct Case {
        const char* what;
        std::string file;
        MusicCursor at;
    };
    const Case cases[] = {
            {"a listed game file", "data/bgm/st12.ogg", {2, 0}},
            {"entry 38 scrolls to show it", "data/bgm/st48.ogg", {38, 2}},
            {"entry 39 scrolls the same row", "data/bgm/st49.ogg", {39, 2}},
            {"a pack file: Custom music", "{{pack_path}}song.ogg", {41, 4}},
            {"a game file not listed: Explore game files", "data/bgm/op.ogg", {40, 4}},
            {"an empty path is no entry", "", {40, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(musicPickerOpening(c.file, paths), c.at) << c.what;
    }
    EXPECT_EQ(musicPickerOpening("x", {}), (MusicCursor{0, 0}));
}

// A vertical step moves two entries, which is one row, and wrapping keeps the column. With 9
// entries the right column ends at 7, so up from 1 gives 7 and down from 7 gives 1.
TEST(EditorMenuRules, MusicPickerCursor) {
    struct Case {
        const char* what;
        std::uint32_t count;
        MusicCursor from;
        int step;
        MusicCursor to;
    };
    const Case cases[] = {
            {"down", 10, {2, 0}, 1, {4, 0}},
            {"up", 10, {5, 0}, -1, {3, 0}},
            {"up from the top wraps to the bottom", 10, {0, 0}, -1, {8, 0}},
            {"up from the top, odd list, right column", 9, {1, 0}, -1, {7, 0}},
            {"up from the top, odd list, left column", 9, {0, 0}, -1, {8, 0}},
            {"down from the bottom wraps to the top", 10, {9, 0}, 1, {1, 0}},
            {"down from the next-to-last of an odd list", 9, {7, 0}, 1, {1, 0}},
            {"up from the top of a long list scrolls to its end", 42, {1, 0}, -1, {41, 4}},
            {"down past the visible rows scrolls", 42, {37, 0}, 1, {39, 2}},
            {"up above the visible rows scrolls", 42, {4, 4}, -1, {2, 2}},
            {"down from the bottom of a long list goes home", 42, {40, 4}, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(musicCursorVertical(c.from, c.count, c.step), c.to) << c.what;
    }
    // With two columns left and right do the same, so the call takes no direction and swaps the
    // entry with its partner in the pair.
    EXPECT_EQ(musicCursorHorizontal(4, 10), 5u);
    EXPECT_EQ(musicCursorHorizontal(5, 10), 4u);
    EXPECT_EQ(musicCursorHorizontal(8, 9), 8u) << "the last of an odd list has no partner";
}

// Rows 0 to 3 are single lines, then 4 and 5 stand side by side, and so do 6 and 7. Vertical steps
// move between lines, so 4 goes down to 6, and both 4 and 5 go up to 3.
TEST(EditorMenuRules, ScorePageCursor) {
    const std::tuple<std::uint32_t, int, std::uint32_t> vertical[] = {
            {0, 1, 1}, {3, 1, 4}, {4, -1, 3}, {5, -1, 3}, {4, 1, 6},  {6, -1, 4},
            {6, 1, 0}, {7, 1, 0}, {0, -1, 6}, {7, -1, 5}, {2, -1, 1},
    };
    for (auto [from, step, to] : vertical) {
        EXPECT_EQ(scoreRowVertical(from, step), to) << from << " " << step;
    }
    struct Case {
        const char* what;
        ScoreCursor from;
        int step;
        ScoreCursor to;
    };
    // A cursor is a row and an element, with elements 0 to 3 for C, B, A and S. Leaving a pair at
    // its outer edge changes the element and enters the other cell: right from {5, 1} gives {4,
    // 2}. Rows 0 to 3 keep their row and wrap the element.
    const Case cases[] = {
            {"right from Limit of B to Damage of A", {5, 1}, 1, {4, 2}},
            {"left from Damage of C to Limit of S", {4, 0}, -1, {5, 3}},
            {"right from Damage stays on the element", {4, 1}, 1, {5, 1}},
            {"left from Limit stays on the element", {7, 2}, -1, {6, 2}},
            {"an action row changes the element right", {2, 3}, 1, {2, 0}},
            {"an action row changes the element left", {0, 0}, -1, {0, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scoreCursorHorizontal(c.from, c.step), c.to) << c.what;
    }
}

TEST(EditorMenuRules, DrawingPositions) {
    EXPECT_EQ(rowCursor(false, 8), (Rect{61, 385, 256, 16}));
    EXPECT_EQ(rowCursor(true, 0), (Rect{324, 129, 256, 16}));

    // Digits come rightmost first, 11 pixels apart, and the second number is 1 + 11 * digit: the 6
    // of 60 gives 67. The start shifts with the length so that the number stays centred, and zero
    // still yields one digit.
    EXPECT_EQ(failTimerDigits(60), (std::vector<Digit>{{471, 1}, {460, 67}}));
    EXPECT_EQ(failTimerDigits(36000), (std::vector<Digit>{{487, 1}, {476, 1}, {465, 1}, {454, 67}, {443, 34}}));
    EXPECT_EQ(failTimerDigits(0), (std::vector<Digit>{{465, 1}}));
    EXPECT_EQ(failTimerDigits(7), (std::vector<Digit>{{465, 78}}));

    // Value 21 takes the first cell and the others follow it, 24 pixels each, so value 19 starts
    // at 24 * 20 = 480.
    EXPECT_EQ(weatherCellLeft(21), 0);
    EXPECT_EQ(weatherCellLeft(0), 24);
    EXPECT_EQ(weatherCellLeft(19), 480);

    // Card 12 is column 1 of row 1 in rows of 11: x is 110 + 40 and y is 60 + 60.
    EXPECT_EQ(handCardRect(0), (Rect{110, 60, 25, 40}));
    EXPECT_EQ(handCardRect(12), (Rect{150, 120, 25, 40}));
    EXPECT_EQ(handCardCursor(12), (Rect{150, 120, 30, 40}));
    // Slot 0 draws at the full size passed in and the other slots at half of it, rounded down, so
    // 35 becomes 17. They follow each other by the half width: slot 4 starts at 195 + 3 * 31 =
    // 288.
    EXPECT_EQ(handSlot(0, 62, 35),
              (HandSlot{{130, 330, 62, 35}, {139, 278, 45, 70}, {141, 280, 60, 65}, {141, 280, 41, 65}}));
    EXPECT_EQ(handSlot(1, 62, 35),
              (HandSlot{{195, 348, 31, 17}, {199, 322, 22, 35}, {196, 349, 30, 33}, {196, 349, 20, 32}}));
    EXPECT_EQ(handSlot(4, 62, 35).frame.x, 288);

    // Faces fill columns of nine, so index 10 is row 1 of column 1, at 140 + 100 and 60 + 40.
    EXPECT_EQ(characterFace(0), (Rect{140, 60, 80, 32}));
    EXPECT_EQ(characterFace(10), (Rect{240, 100, 80, 32}));
    EXPECT_EQ(characterCursor(10), (Rect{227, 109, 80, 16}));

    const Rect panel{95, 45, 451, 391};
    // Positions count from the scroll and from the panel's corner. With scroll 4, entry 4 is the
    // first visible one and entry 7 is in the right column one row lower, 20 pixels down.
    EXPECT_EQ(musicEntryPosition(4, 4, panel), (Point{105, 55}));
    EXPECT_EQ(musicEntryPosition(7, 4, panel), (Point{336, 75}));
    EXPECT_EQ(musicUpArrow(panel), (Point{304, 50}));
    EXPECT_EQ(musicDownArrow(panel), (Point{304, 399}));

    // Rows 0 to 3 have a fixed bar, 32 pixels apart, and ignore the other two arguments. From row
    // 4 on these are the left edge and width of the text: 200 and 40 give a bar from 196 with
    // width 60.
    EXPECT_EQ(scoreCursor(0, 0, 0), (Rect{122, 64, 300, 16}));
    EXPECT_EQ(scoreCursor(3, 0, 0), (Rect{122, 160, 300, 16}));
    EXPECT_EQ(scoreCursor(4, 200, 40), (Rect{196, 252, 60, 16}));
    EXPECT_EQ(scoreCursor(7, 400, 41), (Rect{396, 346, 61, 16}));

    EXPECT_EQ(optionCheckBox(0), (Point{305, 353}));
    EXPECT_EQ(optionTick(1), (Point{304, 383}));
}

// A held key is a frame counter whose sign is the direction. It steps at 1 and then on multiples
// of six above 36, so 36 itself gives nothing and 42 is the first repeat.
TEST(EditorMenuRules, KeysStepOnceThenRepeatPast36) {
    std::vector<int> steps;
    for (std::int32_t held = 1; held <= 60; held++) {
        if (stepPast36(held) != 0) {
            steps.push_back(held);
        }
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 42, 48, 54, 60}));
    EXPECT_EQ(stepPast36(-1), -1);
    EXPECT_EQ(stepPast36(-36), 0);
    EXPECT_EQ(stepPast36(-42), -1);
    EXPECT_EQ(stepPast36(0), 0);
}

} // namespace
