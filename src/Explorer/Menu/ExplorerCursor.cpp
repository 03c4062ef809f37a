/*
 * Moves a selection around one vertical ring, three filter rows (-3 to -1) followed by the packs
 * (0 and up), and around a second ring of trials while a pack is open. The state lives in the
 * Cursor that the caller passes in; the Rows are only read. A move first changes the selection,
 * skipping packs the filters hide, and then a scroll helper pulls the visible windows after it.
 * The moves rely on selectedEntry being -1 exactly while entriesOpen is false, so openPack and
 * closePack change the two together.
 */
#include "Explorer/Menu/ExplorerCursor.hpp"
#include <algorithm>
#include "Menu/TrialMenu/TrialMenuRules.hpp"

namespace ExplorerCursor {

namespace {

constexpr const char* anyLabels[3] = {"Any name", "Any mode", "Any topic"};

int packCount(const Rows& rows) {
    return static_cast<int>(rows.packs.size());
}

int trialCount(const Rows& rows, int pack) {
    const RowFacts* facts = packAt(rows, pack);
    return facts != nullptr ? static_cast<int>(facts->trials.size()) : 0;
}

const std::vector<std::string>& filterList(const Rows& rows, int row) {
    return row == nameRow ? rows.names : row == modeRow ? rows.modes : rows.categories;
}

// The value a filter stands for, or null for "any" (an index outside its list counts as any).
const std::string* filterValue(const Rows& rows, const Cursor& cursor, int row) {
    // Rows -3, -2 and -1 become slots 0, 1 and 2 of the filter array.
    int index = cursor.filters[row - nameRow];
    const std::vector<std::string>& list = filterList(rows, row);
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return nullptr;
    }
    return &list[static_cast<std::size_t>(index)];
}

// A filter row always stops the cursor. That ends the skipping loops in moveUp and moveDown even
// when no pack passes the filters. The pack index is not checked here, so the caller must have
// wrapped it first.
bool stopsAt(const Rows& rows, const Cursor& cursor) {
    return cursor.selectedPack < 0 || passesFilters(rows, cursor, rows.packs[std::size_t(cursor.selectedPack)]);
}

void scrollAfterMoveUp(Cursor& c, const Rows& rows, bool wrapped) {
    if (c.selectedPack < 0) {
        c.entryScroll = 0;
    } else if (c.selectedEntry < 0) {
        if (c.selectedPack < static_cast<int>(c.packScroll)) {
            c.packScroll = static_cast<std::uint32_t>(c.selectedPack);
        } else if (c.selectedPack - static_cast<int>(c.packScroll) > 6) {
            c.packScroll = static_cast<std::uint32_t>(c.selectedPack - 6);
        }
    } else if (wrapped) {
        // Going up from the first trial lands on the last one, so both windows may have to jump.
        // With 20 trials, selectedEntry is 19 and entryScroll becomes 4, which shows trials 4 to
        // 19.
        c.packScroll = scrollValue(rows, c, 229);
        if (c.selectedEntry > 15) {
            c.entryScroll = static_cast<std::uint32_t>(c.selectedEntry - 15);
        }
    } else if (c.selectedEntry < static_cast<int>(c.entryScroll)) {
        c.entryScroll = static_cast<std::uint32_t>(c.selectedEntry);
    }
}

void scrollAfterMoveDown(Cursor& c) {
    if (c.selectedPack < 0) {
        c.packScroll = 0;
        c.entryScroll = 0;
    } else if (c.selectedEntry < 0) {
        // A filter changed while the cursor stood on a filter row can bring it down onto a pack above the
        // first row drawn: that row must come back into view.
        if (c.selectedPack < static_cast<int>(c.packScroll)) {
            c.packScroll = static_cast<std::uint32_t>(c.selectedPack);
        } else if (c.selectedPack - static_cast<int>(c.packScroll) > 6) {
            c.packScroll = static_cast<std::uint32_t>(c.selectedPack - 6);
        }
        c.entryScroll = 0;
    } else if (c.selectedEntry - static_cast<int>(c.entryScroll) > 15) {
        c.entryScroll = static_cast<std::uint32_t>(c.selectedEntry - 15);
    }
}

} // namespace

const RowFacts* packAt(const Rows& rows, int index) {
    if (index < 0 || index >= packCount(rows)) {
        return nullptr;
    }
    return &rows.packs[static_cast<std::size_t>(index)];
}

bool passesFilters(const Rows& rows, const Cursor& cursor, const RowFacts& pack) {
    if (const std::string* name = filterValue(rows, cursor, nameRow); name != nullptr && pack.name != *name) {
        return false;
    }
    // A pack has one name and one category but several modes, so this filter looks for its value
    // among them instead of comparing for equality.
    if (const std::string* mode = filterValue(rows, cursor, modeRow);
        mode != nullptr && std::find(pack.modes.begin(), pack.modes.end(), *mode) == pack.modes.end()) {
        return false;
    }
    if (const std::string* topic = filterValue(rows, cursor, topicRow); topic != nullptr && pack.category != *topic) {
        return false;
    }
    return true;
}

bool isTrialLocked(const RowFacts& pack, int trial) {
    return trial > 0 && static_cast<std::size_t>(trial) < pack.trials.size() &&
           pack.trials[static_cast<std::size_t>(trial)].mayBeLocked;
}

bool isEntryLocked(const Rows& rows, const Cursor& cursor, int trial) {
    const RowFacts* pack = packAt(rows, cursor.selectedPack);
    return pack != nullptr && isTrialLocked(*pack, trial);
}

std::uint32_t scrollValue(const Rows& rows, const Cursor& cursor, int k) {
    if (cursor.selectedPack < 0) {
        return 0;
    }
    // A closed pack counts as having no trials here, so entriesOpen has to be up to date before
    // this is called.
    std::size_t trials = cursor.entriesOpen ? static_cast<std::size_t>(trialCount(rows, cursor.selectedPack)) : 0;
    return TrialMenuRules::openListScroll(cursor.selectedPack, trials, cursor.selectedPack + 1 == packCount(rows), k);
}

TrialStep moveUp(Cursor& c, const Rows& rows) {
    TrialStep step;
    bool wrapped = false;
    if (c.selectedEntry == -1) {
        // Hidden packs are stepped over one at a time until a filter row or a passing pack is
        // reached.
        do {
            c.selectedPack--;
            if (c.selectedPack == nameRow - 1) {
                // Without packs this gives -1, the topic filter row, so the ring still closes over
                // the three filter rows.
                c.selectedPack = packCount(rows) - 1;
            }
            // On a filter row the panel keeps the last pack passed on the way up, which is pack 0
            // when the cursor comes from the packs. moveDown gives the same pack with its max.
            if (c.selectedPack >= 0) {
                c.shownPack = c.selectedPack;
            }
        } while (!stopsAt(rows, c));
    } else {
        step.left = c.selectedEntry;
        c.selectedEntry--;
        if (c.selectedEntry == -1) {
            c.selectedEntry = trialCount(rows, c.selectedPack) - 1;
            wrapped = true;
        }
        step.reached = c.selectedEntry;
    }
    scrollAfterMoveUp(c, rows, wrapped);
    return step;
}

TrialStep moveDown(Cursor& c, const Rows& rows) {
    TrialStep step;
    if (c.selectedPack >= 0 && c.entriesOpen) {
        step.left = c.selectedEntry;
        c.selectedEntry++;
        if (c.selectedEntry >= trialCount(rows, c.selectedPack)) {
            c.selectedEntry = 0;
            // The max lets the return to the first trial scroll the pack list further down but
            // never back up.
            c.packScroll = std::max(c.packScroll, scrollValue(rows, c, 239));
            c.entryScroll = 0;
        }
        step.reached = c.selectedEntry;
    } else {
        do {
            c.selectedPack++;
            if (c.selectedPack >= packCount(rows)) {
                c.selectedPack = nameRow;
            }
            c.shownPack = std::max(c.selectedPack, 0);
            c.selectedEntry = -1;
        } while (!stopsAt(rows, c));
    }
    scrollAfterMoveDown(c);
    return step;
}

bool stepFilter(Cursor& c, const Rows& rows, bool forward) {
    if (c.selectedPack >= 0) {
        return false;
    }
    int& index = c.filters[c.selectedPack - nameRow];
    // Only the filter's index changes; the cursor and both scrolls stay where they are, and moves
    // skip packs by the new value from the next step on.
    index = TrialMenuRules::cycleFilter(index, filterList(rows, c.selectedPack).size(), forward);
    return true;
}

std::string filterLabel(const Rows& rows, const Cursor& cursor, int row) {
    const std::string* value = filterValue(rows, cursor, row);
    return value != nullptr ? *value : anyLabels[row - nameRow];
}

OpenResult openPack(Cursor& c, const Rows& rows) {
    const RowFacts* pack = packAt(rows, c.selectedPack);
    if (pack == nullptr) {
        return OpenResult::Nothing;
    }
    // An empty pack is refused before the requirement is looked at, so selectedEntry can be set to
    // 0 below knowing that trial exists.
    if (pack->trials.empty()) {
        return OpenResult::Refused;
    }
    if (c.selectedEntry != -1) {
        return OpenResult::Nothing;
    }
    if (!pack->requirement.empty()) {
        return OpenResult::Refused;
    }
    c.entriesOpen = true;
    c.selectedEntry = 0;
    c.entryScroll = 0;
    c.shownPack = c.selectedPack;
    // This comes after entriesOpen is set, because scrollValue counts the pack's trials only while
    // it is open.
    c.packScroll = scrollValue(rows, c, 229);
    return OpenResult::Opened;
}

bool closePack(Cursor& c) {
    if (!c.entriesOpen) {
        return false;
    }
    // The scroll values are left alone; openPack resets entryScroll when a pack is next opened.
    c.entriesOpen = false;
    c.selectedEntry = -1;
    return true;
}

std::optional<std::string> lockText(const Rows& rows, const Cursor& c) {
    const std::string prefix = "Unlocked by completing ";
    if (c.selectedEntry >= 0) {
        const RowFacts* pack = packAt(rows, c.selectedPack);
        if (pack == nullptr || !isTrialLocked(*pack, c.selectedEntry)) {
            return std::nullopt;
        }
        // The index cannot be negative: isTrialLocked is false for trial 0, so selectedEntry is at
        // least 1 here.
        const TrialFacts& previous = pack->trials[static_cast<std::size_t>(c.selectedEntry - 1)];
        // The name of the trial to complete is masked only if that trial is itself locked and
        // hides its name. For trial 1 the previous one is trial 0, which is never locked, so its
        // name is always shown.
        bool hidden = isTrialLocked(*pack, c.selectedEntry - 1) && previous.nameHiddenWhenLocked;
        return prefix + (hidden ? std::string(hiddenTrialName) : previous.name);
    }
    // With no trial selected the text follows the pack in the side panel, which on a filter row is
    // not the selected row.
    const RowFacts* shown = packAt(rows, c.shownPack);
    if (shown != nullptr && !shown->requirement.empty()) {
        return prefix + shown->requirement + "'s<br>episode";
    }
    return std::nullopt;
}

} // namespace ExplorerCursor
