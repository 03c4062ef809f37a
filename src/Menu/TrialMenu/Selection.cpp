#include "Menu/TrialMenu/Selection.hpp"
#include <cstddef>
#include "Menu/Packs/Pack.hpp"
#include "Menu/TrialMenu/TrialHandIn.hpp"

int currentPackIndex = -3;
int currentEntryIndex = -1;

namespace {

// Wherever the selection is linked, the trial layer is told how to ask about it, before any trial runs.
const bool trialHandInInstalled = (installTrialHandIn(), true);

} // namespace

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
    if (pack == nullptr || index < 0 || static_cast<std::size_t>(index) >= pack->_entries.size()) {
        return nullptr;
    }
    return pack->_entries[static_cast<std::size_t>(index)].get();
}
