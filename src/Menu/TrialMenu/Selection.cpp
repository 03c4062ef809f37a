/*
 * Resolves the cursor's two indices against the loaded packs at the time of the call. An index
 * outside its list gives null, so callers test the pointers instead of the ranges.
 */
#include "Menu/TrialMenu/Selection.hpp"
#include <cstddef>
#include "Menu/Packs/Pack.hpp"

int currentPackIndex = -3;
int currentEntryIndex = -1;

Selection currentSelection() {
    Selection selection;
    if (currentPackIndex < 0 || static_cast<std::size_t>(currentPackIndex) >= loadedPacks.size()) {
        return selection;
    }
    selection.pack = loadedPacks[static_cast<std::size_t>(currentPackIndex)].get();
    selection.entry = currentPackEntry(currentEntryIndex);
    return selection;
}

TrialEntry* currentPackEntry(int index) {
    if (currentPackIndex < 0 || static_cast<std::size_t>(currentPackIndex) >= loadedPacks.size()) {
        return nullptr;
    }
    Pack* pack = loadedPacks[static_cast<std::size_t>(currentPackIndex)].get();
    // An entry index of -1, the value on a pack row, also ends here.
    if (pack == nullptr || index < 0 || static_cast<std::size_t>(index) >= pack->_entries.size()) {
        return nullptr;
    }
    return pack->_entries[static_cast<std::size_t>(index)].get();
}
