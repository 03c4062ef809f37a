#pragma once
// The trial menu's selection: the pack row and the entry the cursor is on, and the one place that
// turns them into "the current pack and entry". Game thread only.
class Pack;
class TrialEntry;

// -3 name filter row, -2 mode filter row, -1 topic filter row, 0.. an index into loadedPacks.
extern int currentPackIndex;
// Selected entry of the current pack; -1 on a pack row.
extern int currentEntryIndex;

struct Selection {
    // Null on a filter row (or an index outside loadedPacks).
    Pack* pack = nullptr;
    // Null on a pack row (or an index outside the pack).
    TrialEntry* entry = nullptr;
};

Selection currentSelection();
// The current pack's entry at index; null without a current pack or outside it.
TrialEntry* currentPackEntry(int index);
