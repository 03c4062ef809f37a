#include "Menu/TrialMenu/TrialQueries.hpp"
#include <string>
#include "Menu/Packs/Pack.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Trial/TrialBase.hpp"

namespace {

Pack* currentPack() {
    if (currentPackIndex < 0 || static_cast<std::size_t>(currentPackIndex) >= loadedPacks.size()) {
        return nullptr;
    }
    return loadedPacks[currentPackIndex].get();
}

TrialEntry* currentEntry() {
    Pack* pack = currentPack();
    if (pack == nullptr || currentEntryIndex < 0 ||
        static_cast<std::size_t>(currentEntryIndex) >= pack->_entries.size()) {
        return nullptr;
    }
    return pack->_entries[currentEntryIndex].get();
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
    static std::string text;
    Pack* pack = currentTrial ? currentPack() : nullptr;
    if (pack == nullptr) {
        return "";
    }
    text = pack->_category + ": " + pack->_name;
    return text.c_str();
}

int queryCurrentAttempts() {
    return currentTrial ? currentTrial->getAttempts() + 1 : 0;
}

std::vector<int> currentPackScores() {
    std::vector<int> scores;
    if (Pack* pack = currentPack()) {
        for (auto& entry : pack->_entries) {
            scores.push_back(static_cast<std::uint8_t>(entry->_score));
        }
    }
    return scores;
}
