/*
 * Drives the menu cursor with short key strings and compares where it ends up, which filter values
 * it holds and how far its two lists have scrolled. The builders turn a few packs into rows with
 * distinct, sorted filter lists, and play feeds one key at a time to the cursor functions. The
 * rows are read but not changed by a step, so the state under test lives in the Cursor, and each
 * case starts from a fresh one. Later tests call the same functions directly to check what they
 * return: the open result, the trial step, the lock text.
 */
#include "Explorer/Menu/ExplorerCursor.hpp"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ExplorerCursor;

namespace {

// Both flags of a generated trial are false, so it is neither lockable nor hidden, and a pack made
// here gives no lock text unless a requirement is passed. Passing 0 trials gives a pack that
// refuses to open.
RowFacts pack(std::string name, std::string category, std::vector<std::string> modes, std::size_t trials = 3,
              std::string requirement = "") {
    RowFacts facts{std::move(name), std::move(category), std::move(modes), std::move(requirement), {}};
    for (std::size_t i = 0; i < trials; i++) {
        facts.trials.push_back({"Trial " + std::to_string(i), false, false});
    }
    return facts;
}

// Packs in list order; the filter lists are what the list client makes of them (distinct, sorted).
Rows rowsOf(std::vector<RowFacts> packs) {
    Rows rows;
    rows.packs = std::move(packs);
    // Keeps the first of equal values. A filter is stored as a place in these lists, so a
    // duplicate would need an extra key press to step over and would shift every later place by
    // one.
    auto addOnce = [](std::vector<std::string>& list, const std::string& value) {
        if (std::find(list.begin(), list.end(), value) == list.end()) {
            list.push_back(value);
        }
    };
    // Reads rows.packs because the parameter has been moved from by now.
    for (const RowFacts& p : rows.packs) {
        addOnce(rows.names, p.name);
        addOnce(rows.categories, p.category);
        for (const std::string& mode : p.modes) {
            addOnce(rows.modes, mode);
        }
    }
    // Only the filter lists are sorted; the packs keep the order given, and selectedPack counts in
    // that order. Filter place 0 is therefore the alphabetically first value, not the first
    // pack's.
    std::sort(rows.names.begin(), rows.names.end());
    std::sort(rows.modes.begin(), rows.modes.end());
    std::sort(rows.categories.begin(), rows.categories.end());
    return rows;
}

// With a count of 0 the packs and all three filter lists are empty, which is how the tests get a
// menu with nothing but its filter rows.
Rows numbered(int count, std::size_t trials = 3) {
    std::vector<RowFacts> packs;
    for (int i = 0; i < count; i++) {
        // Starting at 10 keeps the names two digits long, so for the ten packs used at most here
        // the sorted names run in list order. Counting from 0 would break that with more than ten
        // packs, as "Pack 10" sorts before "Pack 2".
        packs.push_back(pack("Pack " + std::to_string(10 + i), "topic", {"mode"}, trials));
    }
    return rowsOf(std::move(packs));
}

// Keys as the menu turns them into steps: d/u a vertical step, l/r a filter step, a open, b close.
void play(Cursor& c, const Rows& rows, const std::string& keys) {
    // What the steps return is dropped here; tests that care about a return value call the
    // function themselves after playing the keys that lead up to it.
    for (char key : keys) {
        switch (key) {
            case 'd':
                moveDown(c, rows);
                break;
            case 'u':
                moveUp(c, rows);
                break;
            case 'l':
                stepFilter(c, rows, false);
                break;
            case 'r':
                stepFilter(c, rows, true);
                break;
            case 'a':
                openPack(c, rows);
                break;
            case 'b':
                closePack(c);
                break;
            default:
                // FAIL returns from the enclosing function, which is why play has to return void.
                // The calling test goes on with the cursor as the keys before the unknown one left
                // it.
                FAIL() << "unknown key " << key;
        }
    }
}

// The pack is a place in the pack list, or a negative row: -3 name, -2 mode, -1 topic. The entry
// is -1 while no pack is open. The two scroll values are the first pack and the first trial drawn,
// so both are 0 until a list outgrows its window.
struct Expected {
    int pack;
    int entry;
    int shown;
    std::uint32_t packScroll;
    std::uint32_t entryScroll;
};

// The filter test's expected packs are places in this list: 0 and 1 are the Alphas, 2 is Beta, 3
// is Gamma. Reordering the packs changes those expectations even though the sorted filter lists
// stay the same.
Rows mixed() {
    // Two packs named "Alpha" (one per topic), a "Beta" with two modes and a pack with 20 trials.
    return rowsOf({pack("Alpha", "reimu", {"combo"}), pack("Alpha", "marisa", {"combo", "drill"}),
                   pack("Beta", "reimu", {"drill"}), pack("Gamma", "marisa", {"combo"}, 20)});
}

} // namespace

// Each case replays its keys from the start position, so a case that continues another ("then down
// wraps") repeats the earlier keys. The rows are part of the case because the number of packs and
// trials decides where wrapping and scrolling happen.
TEST(ExplorerCursor, StepsThroughRowsPacksAndTrials) {
    struct Case {
        const char* why;
        Rows rows;
        const char* keys;
        Expected expected;
    };
    // Adjacent literals join into one key string; the split separates reaching a place from the
    // step tested. "ddd" goes from row -3 to pack 0, and "ddddddd" on to pack 7. Seven closed
    // packs fit, so the list then starts at 1 and draws 1 to 7. Opening takes room from the list:
    // on pack 8 it starts at 2 while closed and at 4 once the three trials are open. Sixteen
    // trials fit, so reaching trial 19 puts the trial window at 4.
    const Case cases[] = {
            {"the start: the name row, the first pack shown", numbered(3), "", {-3, -1, 0, 0, 0}},
            {"down over the filter rows onto the first pack", numbered(3), "ddd", {0, -1, 0, 0, 0}},
            {"down past the last pack wraps to the name row", numbered(3), "dddddd", {-3, -1, 0, 0, 0}},
            {"up from the name row wraps to the last pack", numbered(3), "u", {2, -1, 2, 0, 0}},
            {"up onto a filter row keeps the pack shown", numbered(3), "dddddu", {1, -1, 1, 0, 0}},
            {"up from the first pack: the shown pack stays",
             numbered(3),
             "dddddu"
             "uu",
             {-1, -1, 0, 0, 0}},
            {"down onto a filter row shows the first pack", numbered(3), "udd", {-2, -1, 0, 0, 0}},
            {"no packs: down cycles the three rows", numbered(0), "ddd", {-3, -1, 0, 0, 0}},
            {"no packs: up from the name row is the topic row", numbered(0), "u", {-1, -1, 0, 0, 0}},
            {"no packs: then the mode row", numbered(0), "uu", {-2, -1, 0, 0, 0}},
            {"no packs: open does nothing", numbered(0), "ua", {-1, -1, 0, 0, 0}},
            {"the eighth pack scrolls the list by one",
             numbered(10),
             "ddd"
             "ddddddd",
             {7, -1, 7, 1, 0}},
            {"up from the name row to the last of ten scrolls to show it", numbered(10), "u", {9, -1, 9, 3, 0}},
            {"then up to the first pack scrolls back",
             numbered(10),
             "u"
             "uuuuuuuuu",
             {0, -1, 0, 0, 0}},
            {"open: the first trial, the rows kept", numbered(3), "ddda", {0, 0, 0, 0, 0}},
            {"open twice: nothing more", numbered(3), "dddada", {0, 1, 0, 0, 0}},
            {"down in an open pack steps through its trials", numbered(3), "dddadd", {0, 2, 0, 0, 0}},
            {"past its last trial back to the first", numbered(3), "dddaddd", {0, 0, 0, 0, 0}},
            {"up from the first trial wraps to the last", numbered(3), "dddau", {0, 2, 0, 0, 0}},
            {"close: back on the pack row", numbered(3), "dddadb", {0, -1, 0, 0, 0}},
            {"after closing, down goes to the next pack", numbered(3), "dddadbd", {1, -1, 1, 0, 0}},
            {"20 trials: up from the first is trial 19 with the window from 4",
             numbered(1, 20),
             "ddda"
             "u",
             {0, 19, 0, 0, 4}},
            {"then down wraps to trial 0 with the window from 0",
             numbered(1, 20),
             "ddda"
             "ud",
             {0, 0, 0, 0, 0}},
            {"trial 16 moves the window by one",
             numbered(1, 20),
             "ddda"
             "dddddddddddddddd",
             {0, 16, 0, 0, 1}},
            {"back up to trial 0 moves it back",
             numbered(1, 20),
             "ddda"
             "dddddddddddddddd"
             "uuuuuuuuuuuuuuuu",
             {0, 0, 0, 0, 0}},
            {"reopened, a pack starts at its first trial and window",
             numbered(1, 20),
             "ddda"
             "ub"
             "a",
             {0, 0, 0, 0, 0}},
            {"opening pack 8 of 10 with 3 trials scrolls to keep them on screen",
             numbered(10),
             "ddd"
             "dddddddd"
             "a",
             {8, 0, 8, 4, 0}},
            {"opening the last pack: 20 pixels more room",
             numbered(10),
             "u"
             "a",
             {9, 0, 9, 4, 0}},
            {"a long open list keeps its pack as the first row",
             numbered(10, 20),
             "ddd"
             "ddddd"
             "a"
             "u",
             {5, 19, 5, 5, 4}},
    };
    for (const Case& c : cases) {
        Cursor cursor;
        play(cursor, c.rows, c.keys);
        EXPECT_EQ(cursor.selectedPack, c.expected.pack) << c.why;
        EXPECT_EQ(cursor.selectedEntry, c.expected.entry) << c.why;
        EXPECT_EQ(cursor.shownPack, c.expected.shown) << c.why;
        EXPECT_EQ(cursor.packScroll, c.expected.packScroll) << c.why;
        EXPECT_EQ(cursor.entryScroll, c.expected.entryScroll) << c.why;
        // The open flag and the selected trial must agree in every case: a flag without a trial,
        // or a trial without the flag, fails here even when the expected numbers match.
        EXPECT_EQ(cursor.entriesOpen, cursor.selectedEntry >= 0) << c.why;
        // While a pack is open, its trials belong to the pack shown, and the selected trial must
        // lie inside the window. For trial 19 with the window from 4 that means 4 <= 19 and 19 < 4
        // + trialsInView.
        if (cursor.selectedEntry >= 0) {
            EXPECT_EQ(cursor.shownPack, cursor.selectedPack) << c.why;
            EXPECT_LE(cursor.entryScroll, static_cast<std::uint32_t>(cursor.selectedEntry)) << c.why;
            EXPECT_LT(static_cast<std::uint32_t>(cursor.selectedEntry), cursor.entryScroll + trialsInView) << c.why;
        }
    }
}

// The filters hold places in the sorted lists, with -1 for any, in the order name, mode, topic.
// Each step wraps through any: right four times over three names gives 0, 1, 2 and -1, while left
// from any gives 2 at once.
TEST(ExplorerCursor, FiltersSkipPacksOfOtherValues) {
    struct Case {
        const char* why;
        const char* keys;
        int filters[3];
        int pack;
        std::vector<std::string> labels;
    };
    // Sorted lists of mixed(): names Alpha Beta Gamma, modes combo drill, topics marisa reimu.
    const Case cases[] = {
            {"right on the name row: Alpha", "r", {0, -1, -1}, -3, {"Alpha", "Any mode", "Any topic"}},
            {"Alpha: down skips to the packs named so",
             "r"
             "ddd",
             {0, -1, -1},
             0,
             {"Alpha", "Any mode", "Any topic"}},
            {"Alpha: the second Alpha next",
             "r"
             "dddd",
             {0, -1, -1},
             1,
             {"Alpha", "Any mode", "Any topic"}},
            {"Alpha: after it the name row again",
             "r"
             "ddddd",
             {0, -1, -1},
             -3,
             {"Alpha", "Any mode", "Any topic"}},
            {"Gamma by going left from any", "l", {2, -1, -1}, -3, {"Gamma", "Any mode", "Any topic"}},
            {"left twice: Beta", "ll", {1, -1, -1}, -3, {"Beta", "Any mode", "Any topic"}},
            {"past the last value back to any", "rrrr", {-1, -1, -1}, -3, {"Any name", "Any mode", "Any topic"}},
            {"mode drill: Alpha of marisa, then Beta",
             "d"
             "rr"
             "dd",
             {-1, 1, -1},
             1,
             {"Any name", "drill", "Any topic"}},
            {"mode drill, up from the name row: Beta last",
             "d"
             "rr"
             "uu",
             {-1, 1, -1},
             2,
             {"Any name", "drill", "Any topic"}},
            {"topic marisa and name Beta: no pack passes, down wraps to the name row",
             "r"
             "r"
             "dd"
             "r"
             "d",
             {1, -1, 0},
             -3,
             {"Beta", "Any mode", "marisa"}},
            {"no pack passes: up from the name row is the topic row",
             "r"
             "r"
             "dd"
             "r"
             "uuu",
             {1, -1, 0},
             -1,
             {"Beta", "Any mode", "marisa"}},
            {"filter steps on a pack row change nothing",
             "ddd"
             "rrl",
             {-1, -1, -1},
             0,
             {"Any name", "Any mode", "Any topic"}},
    };
    Rows rows = mixed();
    for (const Case& c : cases) {
        Cursor cursor;
        play(cursor, rows, c.keys);
        EXPECT_EQ(cursor.selectedPack, c.pack) << c.why;
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(cursor.filters[i], c.filters[i]) << c.why << " filter " << i;
            // The three filter rows are consecutive from nameRow, so the same i picks the filter,
            // its row and its expected label.
            EXPECT_EQ(filterLabel(rows, cursor, nameRow + i), c.labels[static_cast<std::size_t>(i)]) << c.why;
        }
        // Checked apart from the expected place, so a case whose numbers were written down wrongly
        // cannot bless a pack that its own filters exclude.
        if (cursor.selectedPack >= 0) {
            EXPECT_TRUE(passesFilters(rows, cursor, rows.packs[static_cast<std::size_t>(cursor.selectedPack)]))
                    << c.why;
        }
    }
}

TEST(ExplorerCursor, FilterStepsOnEmptyListsStayAtAny) {
    Rows rows = numbered(0);
    // The key strings put the cursor on the name, mode and topic row in turn and step in both
    // directions, since with an empty list either direction could leave any for a place that does
    // not exist.
    for (const char* keys : {"l", "r", "dl", "ddr", "llrr"}) {
        Cursor cursor;
        play(cursor, rows, keys);
        // Subtracting nameRow turns a row into its filter place: -3 gives 0 and -1 gives 2.
        for (int row = nameRow; row <= topicRow; row++) {
            EXPECT_EQ(cursor.filters[row - nameRow], -1) << keys;
        }
        EXPECT_EQ(filterLabel(rows, cursor, nameRow), "Any name");
        EXPECT_EQ(filterLabel(rows, cursor, modeRow), "Any mode");
        EXPECT_EQ(filterLabel(rows, cursor, topicRow), "Any topic");
    }
}

TEST(ExplorerCursor, AFilterChangeNeverLeavesTheSelectionAboveTheRowsDrawn) {
    // Topic "other" keeps packs 1 to 9. Up through them from the filter rows scrolls the list to pack 1
    // and goes on to the topic row; there topic "first" keeps pack 0 alone, above the first row drawn.
    std::vector<RowFacts> packs;
    for (int i = 0; i < 10; i++) {
        // The topics sort as first, other, so two steps right on the topic row choose "other" and
        // one step left from there returns to "first".
        packs.push_back(pack("Pack " + std::to_string(10 + i), i == 0 ? "first" : "other", {"mode"}));
    }
    Rows rows = rowsOf(std::move(packs));
    Cursor cursor;
    // The keys in order: to the topic row, to "other", up over the mode and name rows to pack 9,
    // up eight more to pack 1, then up past the excluded pack 0 to the topic row.
    play(cursor, rows,
         "dd"
         "rr"
         "uuu"
         "uuuuuuuu"
         "u");
    // These two are asserted because the rest proves nothing unless the list is really scrolled
    // past pack 0 while a filter row is selected.
    ASSERT_EQ(cursor.selectedPack, topicRow);
    ASSERT_EQ(cursor.packScroll, 1u);
    play(cursor, rows, "l");
    ASSERT_EQ(filterLabel(rows, cursor, topicRow), "first");
    // Stepping down selects pack 0, now the one pack that passes. The scroll has to come back from
    // 1 to 0 with it, or the selected row would lie above the first row drawn.
    play(cursor, rows, "d");
    EXPECT_EQ(cursor.selectedPack, 0);
    EXPECT_EQ(cursor.packScroll, 0u);
}

// Three outcomes are told apart. Refused is for a selected pack that cannot open, Nothing for a
// key press that has no closed pack to act on. The entry expected is the one after the call, so
// the already open pack stays on trial 0.
TEST(ExplorerCursor, OpeningRefusesEmptyAndRequiringPacks) {
    struct Case {
        const char* why;
        RowFacts facts;
        const char* before;
        OpenResult result;
        int entry;
    };
    const Case cases[] = {
            {"a pack with trials opens", pack("A", "t", {"m"}, 2), "ddd", OpenResult::Opened, 0},
            {"a pack without trials is refused", pack("A", "t", {"m"}, 0), "ddd", OpenResult::Refused, -1},
            {"a pack with a requirement is refused", pack("A", "t", {"m"}, 2, "Other pack"), "ddd", OpenResult::Refused,
             -1},
            {"an open pack: nothing", pack("A", "t", {"m"}, 2), "ddda", OpenResult::Nothing, 0},
            {"a filter row: nothing", pack("A", "t", {"m"}, 2), "dd", OpenResult::Nothing, -1},
    };
    for (const Case& c : cases) {
        Rows rows = rowsOf({c.facts});
        Cursor cursor;
        play(cursor, rows, c.before);
        EXPECT_EQ(openPack(cursor, rows), c.result) << c.why;
        EXPECT_EQ(cursor.selectedEntry, c.entry) << c.why;
        EXPECT_EQ(cursor.entriesOpen, c.entry >= 0) << c.why;
    }
    // Closing reports whether there was an open pack, and a fresh cursor has none.
    Cursor closed;
    EXPECT_FALSE(closePack(closed));
}

// A step reports the trial left and the trial reached, and -1 for both when the move is among the
// rows instead of inside an open pack.
TEST(ExplorerCursor, MovesInAnOpenPackNameTheTrialsWhosePreviewsChangeHands) {
    Rows rows = numbered(2, 3);
    Cursor cursor;
    play(cursor, rows, "ddda");
    TrialStep down = moveDown(cursor, rows);
    EXPECT_EQ(down.left, 0);
    EXPECT_EQ(down.reached, 1);
    TrialStep up = moveUp(cursor, rows);
    EXPECT_EQ(up.left, 1);
    EXPECT_EQ(up.reached, 0);
    // Up from trial 0 of three wraps to trial 2, so the pair is not always two neighbours.
    TrialStep wrap = moveUp(cursor, rows);
    EXPECT_EQ(wrap.left, 0);
    EXPECT_EQ(wrap.reached, 2);
    // Once closed, the same key moves from pack 0 to pack 1. That is a row step, which is why this
    // test needs a second pack.
    closePack(cursor);
    TrialStep row = moveDown(cursor, rows);
    EXPECT_EQ(row.left, -1);
    EXPECT_EQ(row.reached, -1);
}

TEST(ExplorerCursor, LockTextNamesThePreviousTrialOrThePackRequired) {
    RowFacts locking = pack("Locks", "t", {"m"}, 0);
    // The two flags are lockable and hidden, in that order. Being lockable is not enough to be
    // locked, since the first trial never locks.
    locking.trials = {
            {"Opening", true, true},    // the first trial never locks, so its name shows
            {"Middle", true, true},     // locked and hidden
            {"Shown", true, false},     // locked, its name shown
            {"Free", false, true},      // not lockable
            {"After free", true, false} // locked after a trial that is not
    };
    struct Case {
        const char* why;
        std::vector<RowFacts> packs;
        const char* keys;
        std::optional<std::string> text;
    };
    // The previous trial's name is masked when that trial is itself both locked and hidden. Trial
    // 2 follows "Middle", which is both, and gets the question marks. Trial 1 follows "Opening"
    // and trial 4 follows "Free"; both are hidden but not locked, so their names show. No value at
    // all means the menu keeps its usual text.
    const Case cases[] = {
            {"the first trial is never locked", {locking}, "ddda", std::nullopt},
            {"after a first trial, its name even when hidden",
             {locking},
             "ddda"
             "d",
             "Unlocked by completing Opening"},
            {"after a locked hidden trial, question marks",
             {locking},
             "ddda"
             "dd",
             "Unlocked by completing ????????????????"},
            {"a trial that is not lockable has no text",
             {locking},
             "ddda"
             "ddd",
             std::nullopt},
            {"after an unlocked hidden trial, its name",
             {locking},
             "ddda"
             "dddd",
             "Unlocked by completing Free"},
            {"a pack with a requirement names it",
             {pack("A", "t", {"m"}, 1, "Beta")},
             "ddd",
             "Unlocked by completing Beta's<br>episode"},
            {"its requirement shows from the filter rows above it too",
             {pack("A", "t", {"m"}, 1, "Beta")},
             "",
             "Unlocked by completing Beta's<br>episode"},
            {"a pack without one keeps the text", {pack("A", "t", {"m"})}, "ddd", std::nullopt},
            {"no packs: no text", {}, "d", std::nullopt},
    };
    for (const Case& c : cases) {
        Rows rows = rowsOf(c.packs);
        Cursor cursor;
        play(cursor, rows, c.keys);
        EXPECT_EQ(lockText(rows, cursor), c.text) << c.why;
    }
    Rows rows = rowsOf({locking});
    Cursor cursor;
    play(cursor, rows, "ddda");
    // One answer per trial of the locking pack, in order: the first is exempt and the fourth is
    // not lockable.
    const bool locked[] = {false, true, true, false, true};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(isEntryLocked(rows, cursor, i), locked[i]) << i;
    }
    // One past the last trial and -1, the value for no selected trial, both count as not locked
    // instead of reading outside the list.
    EXPECT_FALSE(isEntryLocked(rows, cursor, 5));
    EXPECT_FALSE(isEntryLocked(rows, cursor, -1));
}
