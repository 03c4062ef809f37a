/*
 * Holds the menu as data and small calculations: tables say which action each row runs, step
 * functions turn a cursor or value and a direction into the next one, and layout functions turn an
 * index into pixels. Nothing is kept between calls; the caller stores each result and passes it
 * back in. The parts depend on each other through row numbers and list sizes, so a change to a
 * table also moves legends, cursors and ticks. The step functions wrap round at the ends, and most
 * expect a step of -1, 0 or 1.
 */
#include "TrialEditor/ComboTrialEditor/EditorMenuRules.hpp"
#include <algorithm>

namespace EditorMenu {

namespace {

using enum Action;

constexpr Action returnToGameRow[] = {returnToGame};
// The position in each table is the row on screen. The character's options follow these seven
// rows, so firstOptionRow must equal the table's length.
constexpr Action playerRows[] = {setPlayerCharacter, setPlayerPosition,   setPlayerDeck, setPlayerSkills,
                                 setPlayerHand,      togglePlayerWeather, manageDolls};
constexpr Action dummyRows[] = {setDummyCharacter, setDummyPosition, setDummyDeck,
                                toggleDummyCrouch, toggleDummyJump,  toggleDummyWeather};
// noAction holds the place of a row changed sideways. Its index, 6 here and 2 and 3 in miscRows,
// must agree with cardCostRow, weatherRow and failTimerRow.
constexpr Action systemRows[] = {editRankC,        editRankB,   editRankA, editRankS,
                                 toggleCounterHit, toggleLimit, noAction,  combo};
constexpr Action miscRows[] = {setStage, setMusic,    noAction,    noAction,    setIntro,
                               setOutro, replayIntro, replayOutro, watchPreview};
constexpr Action saveRow[] = {save};
constexpr Action saveAndLeaveRow[] = {saveAndLeave};
constexpr Action trialSelectRow[] = {returnToTrialSelect};
constexpr Action titleRow[] = {returnToTitle};

// Entries 1 to 4 stand in the order of the Page values, which lets rowActions take either a main
// row or a sub-page number.
constexpr std::array<std::span<const Action>, mainRowCount> mainRows = {
        returnToGameRow, playerRows,      dummyRows,      systemRows, miscRows,
        saveRow,         saveAndLeaveRow, trialSelectRow, titleRow,
};

constexpr CharacterOption marisaOptions[] = {CharacterOption::orreries};
constexpr CharacterOption sakuyaOptions[] = {CharacterOption::privateSquare};
constexpr CharacterOption patchouliOptions[] = {CharacterOption::stones};
constexpr CharacterOption youmuOptions[] = {CharacterOption::clones};
constexpr CharacterOption suikaOptions[] = {CharacterOption::mpp};

// The % operator keeps the sign of the dividend, so -1 % 22 is -1; this gives 21. n must be
// positive.
std::int64_t floorMod(std::int64_t value, std::int64_t n) {
    const std::int64_t r = value % n;
    return r < 0 ? r + n : r;
}

} // namespace

// A row past the table gives an empty span, which opensSubPage reads as no sub-page.
std::span<const Action> rowActions(std::uint32_t mainRow) {
    if (mainRow >= mainRowCount) {
        return {};
    }
    return mainRows[mainRow];
}

// The spans point at constant tables, so a caller may keep them.
std::span<const CharacterOption> characterOptions(std::int32_t id) {
    switch (id) {
        case 1:
            return marisaOptions;
        case 2:
            return sakuyaOptions;
        case 4:
            return patchouliOptions;
        case 5:
            return youmuOptions;
        case 9:
            return suikaOptions;
        default:
            return {};
    }
}

std::uint32_t pageRowCount(std::uint32_t page, std::int32_t playerCharacter) {
    if (page == mainPage) {
        return mainRowCount;
    }
    auto rows = static_cast<std::uint32_t>(rowActions(page).size());
    if (page == playerPage) {
        // Option rows count for cursor movement though they have no Action: character 1 has 7 + 1
        // = 8 rows.
        rows += static_cast<std::uint32_t>(characterOptions(playerCharacter).size());
    }
    return rows;
}

std::optional<Action> subPageAction(std::uint32_t page, std::uint32_t row) {
    if (page == mainPage || page >= pageCount) {
        return std::nullopt;
    }
    auto actions = rowActions(page);
    // The Player page's option rows end here too, so the caller has to handle them apart from the
    // actions.
    if (row >= actions.size()) {
        return std::nullopt;
    }
    return actions[row];
}

std::size_t subPageLegend(std::uint32_t page, std::uint32_t row) {
    // An empty optional is unequal to noAction, so option rows get the ordinary legend.
    return subPageAction(page, row) == Action::noAction ? Legend::changeOptionSideways : Legend::changeOption;
}

std::uint32_t stepCardCost(std::uint32_t cost, int step) {
    // The cost is brought into 0..5 first, and the added 6 keeps the sum positive: 0 stepped left
    // is 5, and 5 stepped right is 0.
    return static_cast<std::uint32_t>(floorMod(static_cast<std::int64_t>(cost % 6) + 6 + step, 6));
}

std::int32_t stepWeather(std::int32_t weather, int step) {
    // The inner floorMod repairs a stored id, so -1 counts as 21. Then 21 stepped right gives 44 %
    // 22 = 0.
    return static_cast<std::int32_t>(floorMod(floorMod(weather, 22) + 22 + step, 22));
}

std::uint32_t stepFailTimer(std::uint32_t frames, int step) {
    // The cycle is 36010, one step past the largest value, so 36000 stepped right lands on 0 and
    // is raised to 30. The gaps snap by direction: 310 becomes 600 going right, and 590 becomes
    // 300 going left. A step of 0 would count as left.
    const std::int64_t t = floorMod(static_cast<std::int64_t>(frames) + 36010 + 10 * step, 36010);
    const bool right = step > 0;
    if (t > 600) {
        return right ? 36000 : 600;
    }
    if (t > 300) {
        return right ? 600 : 300;
    }
    if (t < 30) {
        return right ? 30 : 36000;
    }
    return static_cast<std::uint32_t>(t);
}

std::uint32_t handCursorVertical(std::uint32_t c, std::uint32_t n, int step) {
    if (step == 0) {
        return c;
    }
    if (n == 0) {
        return 0;
    }
    if (c >= n) {
        if (step > 0) {
            return 0;
        }
        // Going up from the hand lands on the first card of the last row, which may be short: 21
        // cards give r = 10 and card 11. A full last row has remainder 0 and needs the full length
        // instead.
        const std::uint32_t r = n % handRowLength == 0 ? handRowLength : n % handRowLength;
        return n - r;
    }
    if (step < 0) {
        return c < handRowLength ? n : c - handRowLength;
    }
    // Without a card straight below, the cursor goes to the first hand slot: of 21 cards, 9 moves
    // to 20, but 10 moves to 21, which is slot 0.
    return c + handRowLength >= n ? n : c + handRowLength;
}

std::uint32_t handCursorHorizontal(std::uint32_t c, std::uint32_t n, int step) {
    if (step == 0) {
        return c;
    }
    if (c >= n) {
        // The slots wrap among themselves: left from slot 0 gives (0 + 5 - 1) % 5 = 4. An empty
        // card list also ends here, so n - 1 below cannot wrap.
        const auto slot = floorMod(static_cast<std::int64_t>(c - n) + handSlots + step, handSlots);
        return n + static_cast<std::uint32_t>(slot);
    }
    const std::uint32_t column = c % handRowLength;
    if (step < 0) {
        if (column == 0) {
            // A short last row wraps to its own last card: with 21 cards, left from 11 gives 20,
            // not 21.
            return std::min(c + handRowLength - 1, n - 1);
        }
        return c - 1;
    }
    if (column == handRowLength - 1 || c == n - 1) {
        return c - column;
    }
    return c + 1;
}

std::vector<std::uint16_t> handPickerCards(const std::vector<std::uint16_t>& deck) {
    std::vector<std::uint16_t> cards;
    for (std::uint16_t id = 0; id < systemCardCount; id++) {
        cards.push_back(id);
    }
    for (std::uint16_t id : deck) {
        // The search covers the system cards too, so a deck of 100, 100, 5 adds only card 100.
        if (std::find(cards.begin(), cards.end(), id) == cards.end()) {
            cards.push_back(id);
        }
    }
    return cards;
}

// Returns true for a step in either direction on a list that is not empty, even if the cursor
// comes back to the same entry.
bool moveCharacterCursor(std::uint32_t& c, std::uint32_t n, int vertical, int horizontal) {
    if (n == 0) {
        c = 0;
        return false;
    }
    // The loops below stop only on an entry of the list, so start on one.
    if (c >= n) {
        c = n - 1;
    }
    bool moved = false;
    if (vertical < 0) {
        do {
            // Moves round one column of nine and passes over places beyond a short column's end:
            // of 20 names, up from 18 tries 26, 25 and so on down to 19.
            c = c % 9 == 0 ? c + 8 : c - 1;
        } while (c >= n);
        moved = true;
    } else if (vertical > 0) {
        do {
            c = c % 9 == 8 ? c - 8 : c + 1;
        } while (c >= n);
        moved = true;
    }
    if (horizontal < 0) {
        if (c < 9) {
            // Left from the first column finds the last column that has this row: of 20 names, 1
            // goes to 19 but 3 goes only to 12.
            while (c + 9 < n) {
                c += 9;
            }
        } else {
            c -= 9;
        }
        moved = true;
    } else if (horizontal > 0) {
        c += 9;
        if (c >= n) {
            c %= 9;
        }
        moved = true;
    }
    return moved;
}

std::uint32_t stageCursorFor(std::int8_t stageId) {
    auto it = std::find(stageIds.begin(), stageIds.end(), stageId);
    if (it == stageIds.end()) {
        return stageCount() - 1;
    }
    return static_cast<std::uint32_t>(it - stageIds.begin());
}

std::array<std::uint32_t, 5> stageWheel(std::uint32_t cursor) {
    std::array<std::uint32_t, 5> shown{};
    for (int k = 0; k < 5; k++) {
        // Slot 2 gets the cursor itself, with two neighbours on each side, wrapped round the list.
        shown[k] = stepStageCursor(cursor, k - 2);
    }
    return shown;
}

EdgeAlphas stageWheelAlphas(std::size_t slot) {
    // Neighbouring edges have equal alphas (160 with 160, 255 with 255), so the fade runs on
    // across slots. A slot past 4 uses the last pair.
    constexpr EdgeAlphas alphas[5] = {{0, 160}, {160, 255}, {255, 255}, {255, 160}, {160, 0}};
    return alphas[std::min<std::size_t>(slot, 4)];
}

MusicCursor musicPickerOpening(const std::string& musicFile, const std::vector<std::string>& paths) {
    const auto count = static_cast<std::uint32_t>(paths.size());
    if (count < 2) {
        return {0, 0};
    }
    // A file that matches no listed path opens on the entry before the last, and one with the pack
    // path marker on the last.
    std::uint32_t cursor = count - 2;
    if (musicFile.find("{{pack_path}}") != std::string::npos) {
        cursor = count - 1;
    } else {
        // The last two entries are no music of the game's list.
        for (std::uint32_t i = 0; i + 2 < count; i++) {
            if (paths[i] == musicFile) {
                cursor = i;
                break;
            }
        }
    }
    // Puts the cursor's row at the bottom of the window and keeps the scroll even: cursor 39 gives
    // 39 - 1 - 36 = 2, showing entries 2 to 39.
    const std::uint32_t scroll = cursor < musicVisible ? 0 : cursor - cursor % 2 - (musicVisible - 2);
    return {cursor, scroll};
}

MusicCursor musicCursorVertical(MusicCursor at, std::uint32_t count, int step) {
    if (step == 0 || count == 0) {
        return at;
    }
    std::int64_t c = std::min<std::int64_t>(at.cursor, count - 1);
    std::int64_t s = at.scroll;
    // Signed on purpose: with one entry, m - 2 is -1, which an unsigned count would turn into a
    // huge number.
    const std::int64_t m = count;
    if (step < 0 && c <= 1) {
        // Steps of two keep the column when wrapping: with 41 entries, up from 0 ends on 40 and up
        // from 1 on 39.
        while (c < m - 2) {
            c += 2;
        }
        if (m > musicVisible) {
            s = c - (musicVisible - 2) - c % 2;
        }
    } else if (step > 0 && c >= m - 2) {
        while (c > 1) {
            c -= 2;
        }
        s = 0;
    } else {
        c += 2 * step;
    }
    // Both loops move the window by whole rows until the cursor is inside it. The scroll has to
    // stay even, because musicEntryPosition takes the column from the distance to it.
    while (s > c) {
        s -= 2;
    }
    while (s + musicVisible <= c) {
        s += 2;
    }
    return {static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(std::max<std::int64_t>(s, 0))};
}

std::uint32_t musicCursorHorizontal(std::uint32_t cursor, std::uint32_t count) {
    // The last entry of an odd list has no partner.
    if (count % 2 == 1 && cursor == count - 1) {
        return cursor;
    }
    // Flipping the lowest bit swaps the two entries of a row, 6 with 7.
    const std::uint32_t other = cursor ^ 1u;
    return other < count ? other : cursor;
}

std::uint32_t scoreRowVertical(std::uint32_t row, int step) {
    if (step == 0) {
        return row;
    }
    std::int64_t r = row;
    // Rows 4 to 7 form two lines of two. Up from 5 gives 3 by the grid's step of two, but 4 would
    // give 2 and skip the last action.
    if (r == 4 && step < 0) {
        r = 3;
    } else if (r >= 4) {
        r += 2 * step;
    } else {
        r += step;
    }
    if (r < 0) {
        // Up from the first row enters the grid's lower line at its left cell.
        r = 6;
    } else if (r > 7) {
        r = 0;
    }
    return static_cast<std::uint32_t>(r);
}

ScoreCursor scoreCursorHorizontal(ScoreCursor at, int step) {
    if (step == 0) {
        return at;
    }
    bool changes = true;
    if (at.row >= 4) {
        at.row ^= 1u;
        // The row has already been switched, so this asks where the cursor arrived. Arriving in
        // the right column by moving left means it went round the edge: row 4, element 0 stepped
        // left gives row 5, element 3.
        changes = step < 0 ? at.row % 2 == 1 : at.row % 2 == 0;
    }
    if (changes) {
        at.element = static_cast<std::uint32_t>(floorMod(static_cast<std::int64_t>(at.element % 4) + 4 + step, 4));
    }
    return at;
}

Rect rowCursor(bool subPage, std::uint32_t row) {
    return {subPage ? 324 : 61, 129 + 32 * static_cast<int>(row), 256, 16};
}

std::vector<Digit> failTimerDigits(std::uint32_t frames) {
    std::vector<int> digits;
    // The do loop gives 0 one digit. The lowest digit comes first, and x then moves left: 600 is
    // placed at 476, 465 and 454.
    do {
        digits.push_back(static_cast<int>(frames % 10));
        frames /= 10;
    } while (frames != 0);
    int x = static_cast<int>(digits.size()) * 11 / 2 + 460;
    std::vector<Digit> placed;
    for (int digit : digits) {
        placed.push_back({x, digit * 11 + 1});
        x -= 11;
    }
    return placed;
}

int weatherCellLeft(std::int32_t weather) {
    // Widened before adding 1, so the largest id cannot overflow. Weather 21 gives cell 0, and
    // weather 0 gives left edge 24.
    return static_cast<int>(floorMod(static_cast<std::int64_t>(weather) + 1, 22)) * 24;
}

Rect handCardRect(std::uint32_t i) {
    // Card 12 is in column 1 of row 1, at (150, 120). handCardCursor repeats these offsets and
    // must move with them.
    return {static_cast<int>(i % handRowLength) * 40 + 110, static_cast<int>(i / handRowLength) * 60 + 60, 25, 40};
}

Rect handCardCursor(std::uint32_t i) {
    return {static_cast<int>(i % handRowLength) * 40 + 110, static_cast<int>(i / handRowLength) * 60 + 60, 30, 40};
}

HandSlot handSlot(std::uint32_t slot, int slotWidth, int slotHeight) {
    if (slot == 0) {
        // Slot 0 is the large one and uses the full picture. The others take half its size, which
        // also sets their spacing.
        return {{130, 330, slotWidth, slotHeight}, {139, 278, 45, 70}, {141, 280, 60, 65}, {141, 280, 41, 65}};
    }
    const int width = slotWidth / 2;
    const int x = static_cast<int>(slot) * width + 164;
    const int y = 348;
    return {{x, y, width, slotHeight / 2}, {x + 4, y - 26, 22, 35}, {x + 1, y + 1, 30, 33}, {x + 1, y + 1, 20, 32}};
}

Rect characterFace(std::uint32_t i) {
    return {static_cast<int>(i / 9) * 100 + 140, static_cast<int>(i % 9) * 40 + 60, 80, 32};
}

Rect characterCursor(std::uint32_t i) {
    // Lies 13 pixels left of the face and 9 below its top, so the two must move together.
    return {static_cast<int>(i / 9) * 100 + 127, static_cast<int>(i % 9) * 40 + 69, 80, 16};
}

Point musicEntryPosition(std::uint32_t entry, std::uint32_t scroll, Rect panel) {
    // The entry must not lie before the scroll, or the unsigned difference wraps. Entry 5 at
    // scroll 2 gives 3: right column, second line.
    const std::uint32_t l = entry - scroll;
    const int x = l % 2 == 0 ? panel.x + 10 : panel.x + panel.width - 210;
    return {x, panel.y + static_cast<int>(l / 2) * 20 + 10};
}

Point musicUpArrow(Rect panel) {
    return {304, panel.y + 5};
}

Point musicDownArrow(Rect panel) {
    // 37 is the arrow's 32 pixels plus the same margin of 5 that the upper arrow has.
    return {304, panel.y + panel.height - 37};
}

Rect scoreCursor(std::uint32_t row, int textX, int textWidth) {
    if (row <= 3) {
        return {122, 64 + 32 * static_cast<int>(row), 300, 16};
    }
    // The division gives both cells of a line one height: rows 4 and 5 are at y 252, rows 6 and 7
    // at 346.
    return {textX - 4, static_cast<int>(row / 2) * 94 + 64, textWidth * 3 / 2, 16};
}

Point optionCheckBox(std::size_t i) {
    // Option 0 is page row 7, so its box has that row's cursor height, 129 + 224 = 353.
    return {305, 353 + 32 * static_cast<int>(i)};
}

Point optionTick(std::size_t i) {
    return {304, 351 + 32 * static_cast<int>(i)};
}

} // namespace EditorMenu
