#include "Menu/TrialMenu/TrialHandIn.hpp"
#include <algorithm>
#include <string>
#include <vector>
#include "Common/BoxCaptions.hpp"
#include "Common/Log.hpp"
#include "Common/MessageBoxes.hpp"
#include "Menu/Packs/CardLists.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/ScoreFile.hpp"
#include "Menu/Packs/Locks.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Menu/TrialMenu/Selection.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Trial/MenuSide.hpp"

namespace {

PlayedEntry* selectedEntry() {
    return currentSelection().entry;
}

// The ranks as the score file stores them: a byte that is no rank reads back as none.
std::vector<std::int8_t> storedRanks(const Pack& pack) {
    std::vector<std::int8_t> ranks;
    for (const auto& entry : pack._entries) {
        ranks.push_back(entry->_score >= 0 && entry->_score <= 3 ? entry->_score : std::int8_t(-1));
    }
    return ranks;
}

// The ranks stay in memory; the next result writes them all again.
void reportScoreSaveFailure(const std::string& path) {
    logError("Cannot write %s", path.c_str());
    showMessageBox("Your ranks could not be saved to " + path +
                       ".\nThe ranks earned stay in memory; the next result tries to save them again.",
                   caption::savingError, errorBox);
}

// A worse result never lowers the best rank; the file is rewritten from the ranks in memory, through
// the writer's backup, and a failed write is shown.
void saveBestRank(int rank) {
    const Selection selection = currentSelection();
    if (selection.pack == nullptr || selection.entry == nullptr) {
        return;
    }
    const int best = std::max(std::clamp(rank, -1, 3), static_cast<int>(selection.entry->_score));
    selection.entry->setScore(static_cast<std::int8_t>(best));
    savePackScores();
    const std::vector<std::int8_t> expected = storedRanks(*selection.pack);
    if (readScoreFile(selection.pack->_scorePath, expected.size()) != expected) {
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
    for (std::size_t k = static_cast<std::size_t>(currentEntryIndex) + 1; k < pack._entries.size(); k++) {
        if (!pack._entries[k]->_extra) {
            facts.onlyExtrasFollow = false;
            break;
        }
    }
    facts.packHasOutro = !pack._outroPath.empty();
    const bool isLastEntry = static_cast<std::size_t>(currentEntryIndex) + 1 >= pack._entries.size();
    facts.nextTrialOpen = !isLastEntry && !isEntryLocked(currentEntryIndex + 1);
    return facts;
}

void requestNextTrial() {
    goNextTrial = true;
}

} // namespace

void installTrialHandIn() {
    menuSide.playedEntry = &selectedEntry;
    menuSide.saveBestRank = &saveBestRank;
    menuSide.resultFacts = &resultFacts;
    menuSide.requestNextTrial = &requestNextTrial;
}
