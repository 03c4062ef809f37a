#pragma once
// The editor pause menu's tables and arithmetic: which action each row runs, the pickers' cursor
// moves, the stepped values and every drawing position. No host, no globals.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>
#include "TrialEditor/ComboTrialEditor/EditorLoopRules.hpp"
#include "TrialEditor/ComboTrialEditor/EditorTables.hpp"
#include "Widgets/KeyRepeat.hpp"

namespace EditorMenu {

// Every pause-menu key steps with the pause menus' rule.
using KeyRepeat::stepPast36;

enum Page : std::uint32_t { mainPage = 0, playerPage = 1, dummyPage = 2, systemPage = 3, miscPage = 4 };
inline constexpr std::uint32_t pageCount = 5;
inline constexpr std::uint32_t mainRowCount = 9;

// What a row runs; the editor maps each to its member function.
enum class Action : std::uint8_t {
    returnToGame,
    setPlayerCharacter,
    setPlayerPosition,
    setPlayerDeck,
    setPlayerSkills,
    setPlayerHand,
    togglePlayerWeather,
    manageDolls,
    setDummyCharacter,
    setDummyPosition,
    setDummyDeck,
    toggleDummyCrouch,
    toggleDummyJump,
    toggleDummyWeather,
    editRankC,
    editRankB,
    editRankA,
    editRankS,
    toggleCounterHit,
    toggleLimit,
    noAction,
    combo,
    setStage,
    setMusic,
    setIntro,
    setOutro,
    replayIntro,
    replayOutro,
    watchPreview,
    save,
    saveAndLeave,
    returnToTrialSelect,
    returnToTitle,
};
inline constexpr std::size_t actionCount = static_cast<std::size_t>(Action::returnToTitle) + 1;

// The nine main rows: one action, or the rows of a sub-page in order.
std::span<const Action> rowActions(std::uint32_t mainRow);
// A main row with several actions opens them as a sub-page.
inline bool opensSubPage(std::uint32_t mainRow) {
    return rowActions(mainRow).size() > 1;
}
// Rows changed with left and right only; A does nothing there.
inline constexpr std::uint32_t cardCostRow = 6;    // System
inline constexpr std::uint32_t weatherRow = 2;     // Miscellaneous
inline constexpr std::uint32_t failTimerRow = 3;   // Miscellaneous
inline constexpr std::uint32_t firstOptionRow = 7; // Player: the character's options follow the fixed rows

// The per-character check boxes of the Player page.
enum class CharacterOption : std::uint8_t { orreries, privateSquare, stones, clones, mpp };
inline constexpr std::size_t characterIdCount = 35;
// The options of character `id`; none outside 0..34.
std::span<const CharacterOption> characterOptions(std::int32_t id);

// Rows of sub-page `page` (the main page has nine), counting the Player page's option rows for
// character `playerCharacter`.
std::uint32_t pageRowCount(std::uint32_t page, std::int32_t playerCharacter);
// The row's action on a sub-page; none for an option row or past the page.
std::optional<Action> subPageAction(std::uint32_t page, std::uint32_t row);

// The key legends at the bottom of the screen, by what they show.
namespace Legend {
inline constexpr std::size_t selectConfirm = 0;
inline constexpr std::size_t openSubcategory = 1;
inline constexpr std::size_t arrowsConfirm = 2;
inline constexpr std::size_t changeOptionSideways = 3;
inline constexpr std::size_t changeOption = 4;
inline constexpr std::size_t scoreBothWays = 5;
inline constexpr std::size_t scorePrevious = 6;
inline constexpr std::size_t scoreNext = 7;
inline constexpr std::size_t moveSideways = 8;
inline constexpr std::size_t moveArrows = 9;
inline constexpr std::size_t editDolls = 10;
inline constexpr std::size_t addDoll = 11;
inline constexpr std::size_t editCombo = 12;
inline constexpr std::size_t addCard = 13;
inline constexpr std::size_t removeCard = 14;
inline constexpr std::size_t count = 15;
} // namespace Legend

// The legend of a sub-page row: rows changed sideways say so.
std::size_t subPageLegend(std::uint32_t page, std::uint32_t row);
// The legend of a score-page row.
inline std::size_t scoreRowLegend(std::uint32_t row) {
    return row >= 4 ? Legend::scorePrevious + row % 2 : Legend::scoreBothWays;
}

// A page's rows wrap as the editor's other lists do.
using EditorLoop::wrapStep;

// Values changed sideways.
std::uint32_t stepCardCost(std::uint32_t cost, int step);
// Weather ids 0..21; a stored id outside them is first brought inside.
std::int32_t stepWeather(std::int32_t weather, int step);
// Through 30, 40, ..., 300, 600, 36000 and round.
std::uint32_t stepFailTimer(std::uint32_t frames, int step);

// Hand picker: `cardCount` cards in rows of 11, then the hand row of 5 slots at cardCount + k.
inline constexpr std::uint32_t handRowLength = 11;
inline constexpr std::uint32_t handSlots = 5;
std::uint32_t handCursorVertical(std::uint32_t cursor, std::uint32_t cardCount, int step);
std::uint32_t handCursorHorizontal(std::uint32_t cursor, std::uint32_t cardCount, int step);
// The cards offered: the 21 system cards, then each card of the deck once, in deck order.
inline constexpr std::uint16_t systemCardCount = 21;
std::vector<std::uint16_t> handPickerCards(const std::vector<std::uint16_t>& deck);

// Character picker: `count` names in columns of 9. Returns whether the cursor moved.
bool moveCharacterCursor(std::uint32_t& cursor, std::uint32_t count, int vertical, int horizontal);

// Stage picker over stageIds, whose last entry is Custom Stage ID.
inline std::uint32_t stageCount() {
    return static_cast<std::uint32_t>(stageIds.size());
}
// The stage's position, or the Custom Stage ID entry when it is not offered.
std::uint32_t stageCursorFor(std::int8_t stageId);
inline std::uint32_t stepStageCursor(std::uint32_t cursor, int step) {
    const auto n = static_cast<std::int64_t>(stageCount());
    return static_cast<std::uint32_t>((static_cast<std::int64_t>(cursor % n) + n + step) % n);
}
// The five entries shown, top to bottom, around the cursor.
std::array<std::uint32_t, 5> stageWheel(std::uint32_t cursor);
inline constexpr int stageWheelX = 144;
inline int stageWheelY(std::size_t slot) {
    return 80 + 64 * static_cast<int>(slot);
}
// Vertex alphas of wheel slot `slot`: top and bottom edge.
struct EdgeAlphas {
    std::uint8_t top;
    std::uint8_t bottom;
    bool operator==(const EdgeAlphas&) const = default;
};
EdgeAlphas stageWheelAlphas(std::size_t slot);

// Music picker: `count` entries in rows of two, 19 rows shown from `scroll`; the last two entries
// are Explore game files and Custom music.
inline constexpr std::uint32_t musicVisible = 38;
struct MusicCursor {
    std::uint32_t cursor;
    std::uint32_t scroll;
    bool operator==(const MusicCursor&) const = default;
};
// Where the picker opens for the trial's music file, given each entry's music path.
MusicCursor musicPickerOpening(const std::string& musicFile, const std::vector<std::string>& paths);
MusicCursor musicCursorVertical(MusicCursor at, std::uint32_t count, int step);
std::uint32_t musicCursorHorizontal(std::uint32_t cursor, std::uint32_t count);

// Score page: rows 0-3 the actions, 4 Damage, 5 Limit, 6 Hit Count, 7 Attempts.
inline constexpr std::uint32_t scoreRows = 8;
std::uint32_t scoreRowVertical(std::uint32_t row, int step);
struct ScoreCursor {
    std::uint32_t row;
    std::uint32_t element;
    bool operator==(const ScoreCursor&) const = default;
};
// Sideways: inside the grid switches column, and leaving it sideways changes the element.
ScoreCursor scoreCursorHorizontal(ScoreCursor at, int step);

// Drawing positions on the 640 x 480 screen.
struct Rect {
    int x;
    int y;
    int width;
    int height;
    bool operator==(const Rect&) const = default;
};
// The cursor over row `row`: x 61 on the main list, 324 on a sub-page.
Rect rowCursor(bool subPage, std::uint32_t row);
// Fail-timer digits, right to left: each digit's x and its cell's left in the digit picture.
struct Digit {
    int x;
    int sourceLeft;
    bool operator==(const Digit&) const = default;
};
inline constexpr int failTimerY = 226;
std::vector<Digit> failTimerDigits(std::uint32_t frames);
// The weather strip's cell left: cell 0 is clear (weather 21).
int weatherCellLeft(std::int32_t weather);
// Hand picker: card i, the cursor on it, and the five slots.
Rect handCardRect(std::uint32_t index);
Rect handCardCursor(std::uint32_t index);
struct HandSlot {
    Rect frame; // the diamond frame; size 0 means the picture's own
    Rect gauge; // the card frame
    Rect cursor;
    Rect card;
    bool operator==(const HandSlot&) const = default;
};
// `slotWidth`, `slotHeight`: the diamond picture's size (slots 1 to 4 draw it halved).
HandSlot handSlot(std::uint32_t slot, int slotWidth, int slotHeight);
// Character picker: face i and the cursor on it.
Rect characterFace(std::uint32_t index);
Rect characterCursor(std::uint32_t index);
// Music picker: entry k shown from `scroll` on a panel at (panelX, panelY) of the given size.
struct Point {
    int x;
    int y;
    bool operator==(const Point&) const = default;
};
Point musicEntryPosition(std::uint32_t entry, std::uint32_t scroll, Rect panel);
Point musicUpArrow(Rect panel);
Point musicDownArrow(Rect panel);
// Score page: the cursor over row `row`, given the value text's x and width on grid rows.
Rect scoreCursor(std::uint32_t row, int textX, int textWidth);
// Player page: option i's check box and tick; the weather tick.
Point optionCheckBox(std::size_t i);
Point optionTick(std::size_t i);

} // namespace EditorMenu
