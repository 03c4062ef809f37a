/*
 * Holds the loaded packs and their lookup tables as global state; bestRanks answers from the map
 * keyed by name or mode.
 */
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/TrialEntry.hpp"

std::vector<std::shared_ptr<Pack>> loadedPacks;
std::map<std::string, std::vector<std::shared_ptr<Pack>>> packsByNameOrMode;
std::map<std::string, std::vector<std::shared_ptr<Pack>>> packsByCategory;
std::vector<std::string> packNameList;
std::vector<std::string> packCategoryList;
std::vector<std::string> packModeList;

std::vector<int> bestRanks(const std::string& nameOrMode, const std::string& category) {
    auto named = packsByNameOrMode.find(nameOrMode);
    if (named == packsByNameOrMode.end()) {
        return {};
    }
    for (const std::shared_ptr<Pack>& pack : named->second) {
        // The first pack with exactly this category decides, even when it has no entries, so an
        // empty result does not prove that the pack is missing.
        if (pack->_category != category) {
            continue;
        }
        std::vector<int> ranks;
        for (const auto& entry : pack->_entries) {
            ranks.push_back(entry->_score);
        }
        return ranks;
    }
    return {};
}
