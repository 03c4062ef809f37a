/*
 * Answers questions about the running trial from currentTrial and the menu's selection; names and
 * pack come from the selection, so they describe the entry selected now.
 */
#include "Menu/TrialMenu/TrialQueries.hpp"
#include <string>
#include "Menu/Packs/Pack.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Trial/TrialBase.hpp"

namespace {

Pack* currentPack() {
    return currentSelection().pack;
}

TrialEntry* currentEntry() {
    return currentSelection().entry;
}

} // namespace

bool queryIsInTrial() {
    return currentTrial != nullptr;
}

bool queryIsEditor() {
    return editorMode;
}

const char* queryTrialName() {
    TrialEntry* entry = currentTrial ? currentEntry() : nullptr;
    return entry != nullptr ? entry->_name.c_str() : "";
}

const char* queryTrialPack() {
    // Static because the returned pointer must outlive the call.
    static std::string text;
    Pack* pack = currentTrial ? currentPack() : nullptr;
    if (pack == nullptr) {
        return "";
    }
    text = pack->_category + ": " + pack->_name;
    return text.c_str();
}

int queryCurrentAttempts() {
    // With getAttempts at 0 this gives 1, so 0 is left to mean no trial.
    return currentTrial ? currentTrial->getAttempts() + 1 : 0;
}

std::vector<int> currentPackScores() {
    std::vector<int> scores;
    if (Pack* pack = currentPack()) {
        for (auto& entry : pack->_entries) {
            // The cast brings a score of -1 to 255.
            scores.push_back(static_cast<std::uint8_t>(entry->_score));
        }
    }
    return scores;
}
