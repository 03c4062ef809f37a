#pragma once
// The explorer's cursor over the server's packs: moving through the filter rows, the pack rows and an
// open pack's trials, the filter values, opening and closing a pack, the scrolling that keeps the
// selection in view and the lock text it shows. No host, no globals: the menu hands in what it knows of
// its packs and plays the sounds and previews that a step reports.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ExplorerCursor {

// What a step needs of one trial of a server pack.
struct TrialFacts {
    std::string name;
    bool mayBeLocked = false;
    bool nameHiddenWhenLocked = false;
};

// What a step needs of one server pack.
struct RowFacts {
    std::string name;
    std::string category;
    std::vector<std::string> modes;
    std::string requirement;
    std::vector<TrialFacts> trials;
};

// The packs in list order with the three filter lists (each distinct and sorted).
struct Rows {
    std::vector<RowFacts> packs;
    std::vector<std::string> names;
    std::vector<std::string> modes;
    std::vector<std::string> categories;
};

// Filter rows, as selectedPack holds them.
inline constexpr int nameRow = -3;
inline constexpr int modeRow = -2;
inline constexpr int topicRow = -1;

// The trials kept in view below the open pack's row: entryScroll to entryScroll + 15.
inline constexpr std::uint32_t trialsInView = 16;

struct Cursor {
    // -3 name filter, -2 mode filter, -1 topic filter, 0.. a pack.
    int selectedPack = nameRow;
    // A trial of the open pack, -1 for none (exactly when entriesOpen is false).
    int selectedEntry = -1;
    // The pack the side panel shows.
    int shownPack = 0;
    bool entriesOpen = false;
    std::uint32_t entryScroll = 0;
    std::uint32_t packScroll = 0;
    // Indices into names, modes and categories; -1 means any value.
    int filters[3] = {-1, -1, -1};
};

// The pack at an index, or null outside the list.
const RowFacts* packAt(const Rows& rows, int index);
// The name, mode and topic filters all let the pack through.
bool passesFilters(const Rows& rows, const Cursor& cursor, const RowFacts& pack);
// A trial after the first whose may_be_locked flag is set; scores play no part (server packs have none).
bool isTrialLocked(const RowFacts& pack, int trial);
// Of the pack at selectedPack; false without one.
bool isEntryLocked(const Rows& rows, const Cursor& cursor, int trial);

// The first pack row drawn so that the selected pack's open list stays on screen; k is 229 or 239.
std::uint32_t scrollValue(const Rows& rows, const Cursor& cursor, int k);

// The trial a step left and the one it reached, for the hand-over of their previews.
struct TrialStep {
    int left = -1;
    int reached = -1;
};

// One step up or down (the caller plays the move sound); in an open pack the result names the trials
// whose previews change hands, else both are -1. The scrolling follows the step.
TrialStep moveUp(Cursor& cursor, const Rows& rows);
TrialStep moveDown(Cursor& cursor, const Rows& rows);

// One step of the filter on the selected filter row; false (nothing changed) on a pack row. The row's
// label then shows filterLabel.
bool stepFilter(Cursor& cursor, const Rows& rows, bool forward);
// "Any name", "Any mode", "Any topic", or the value chosen on the row (nameRow to topicRow).
std::string filterLabel(const Rows& rows, const Cursor& cursor, int row);

enum class OpenResult {
    // Not a pack row, or a pack already open.
    Nothing,
    // A pack without trials, or with a requirement.
    Refused,
    Opened,
};
OpenResult openPack(Cursor& cursor, const Rows& rows);
// Back to the pack row; false when no pack was open.
bool closePack(Cursor& cursor);

// The side panel's lock text for the cursor, or none when it keeps its texture.
std::optional<std::string> lockText(const Rows& rows, const Cursor& cursor);

inline constexpr const char* hiddenTrialName = "????????????????";

} // namespace ExplorerCursor
