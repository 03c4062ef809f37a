/*
 * Connects the trial layer to the menu through function pointers in menuSide. The handlers look up
 * the current selection when they are called, so they follow the cursor when the next trial is
 * chosen. Results change the ranks in memory first and are then written to the pack's score file.
 */
#include "Menu/TrialMenu/TrialHandIn.hpp"
#include <algorithm>
#include <string>
#include <vector>
#include "Common/BoxCaptions.hpp"
#include "Common/Log.hpp"
#include "Common/MessageBoxes.hpp"
#include "Menu/Packs/CardLists.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/Locks.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Menu/TrialMenu/PackOutroPlay.hpp"
#include "Menu/TrialMenu/Selection.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Scripting/ScriptApi/TrialScores.hpp"
#include "Trial/MenuSide.hpp"

namespace {

PlayedEntry* selectedEntry() {
    return currentSelection().entry;
}

// The ranks stay in memory; the next result writes them all again.
void reportScoreSaveFailure(const std::string& path) {
    logError("Cannot write %s", path.c_str());
    showMessageBox("Your ranks could not be saved to " + path +
                           ".\nThe ranks earned stay in memory; the next result tries to save them again.",
                   caption::savingError, errorBox);
}

// A worse result never lowers the best rank; the file is rewritten from the ranks in memory through the
// crash-safe writer, and a failed save is shown.
void saveBestRank(int rank) {
    const Selection selection = currentSelection();
    if (selection.pack == nullptr || selection.entry == nullptr) {
        return;
    }
    // The rank is limited to -1..3 before the comparison: rank 5 counts as 3, and rank 1 against a
    // stored 2 keeps 2.
    const int best = std::max(std::clamp(rank, -1, 3), static_cast<int>(selection.entry->_score));
    selection.entry->setScore(static_cast<std::int8_t>(best));
    if (!savePackScores(currentSelection().pack)) {
        reportScoreSaveFailure(selection.pack->_scorePath);
    }
}

ResultFacts resultFacts() {
    ResultFacts facts;
    const Selection selection = currentSelection();
    if (selection.pack == nullptr || selection.entry == nullptr) {
        return facts;
    }
    const Pack& pack = *selection.pack;
    facts.hasEntry = true;
    facts.entryIsExtra = selection.entry->_extra;
    facts.onlyExtrasFollow = true;
    // The selection check above ensures an index of 0 or more. On the last entry the loop does not
    // run, so onlyExtrasFollow stays true there as well.
    for (std::size_t k = static_cast<std::size_t>(currentEntryIndex) + 1; k < pack._entries.size(); k++) {
        if (!pack._entries[k]->_extra) {
            facts.onlyExtrasFollow = false;
            break;
        }
    }
    facts.packHasOutro = !pack._outroPath.empty();
    const bool isLastEntry = static_cast<std::size_t>(currentEntryIndex) + 1 >= pack._entries.size();
    // The last-entry test comes first, so the lock question is not asked for an index past the
    // end.
    facts.nextTrialOpen = !isLastEntry && !isEntryLocked(currentSelection().pack, currentEntryIndex + 1);
    return facts;
}

void requestNextTrial() {
    // Only sets a flag; updateTrialMenu acts on it in a later frame.
    goNextTrial = true;
}

} // namespace

void installTrialHandIn() {
    // The handlers are plain functions without state of their own, so installing them again
    // changes nothing.
    menuSide.playedEntry = &selectedEntry;
    menuSide.saveBestRank = &saveBestRank;
    menuSide.resultFacts = &resultFacts;
    menuSide.requestNextTrial = &requestNextTrial;
    ScriptApi::trialScoresLookup = &bestRanks;
    menuSide.startPackOutro = &startCurrentPackOutro;
}
