/*
 * Works out from saved ranks which entries and packs are open. Entry locks look at other entries
 * of the same pack, while a pack's requirement looks up another pack in the registry. Nothing is
 * stored here, so the answers follow the current ranks.
 */
#include "Menu/Packs/Locks.hpp"
#include <vector>
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/TrialEntry.hpp"

namespace {

const TrialEntry* entryAt(const Pack* pack, int index) {
    if (pack == nullptr || index < 0 || static_cast<std::size_t>(index) >= pack->_entries.size()) {
        return nullptr;
    }
    return pack->_entries[static_cast<std::size_t>(index)].get();
}

} // namespace

bool isEntryCompleted(const Pack* pack, int index) {
    // Position -1, before the first entry, counts as done, even without a pack.
    if (index < 0) {
        return true;
    }
    const TrialEntry* entry = entryAt(pack, index);
    return entry != nullptr && entry->_score != -1;
}

bool isEntryLocked(const Pack* pack, int index) {
    if (index <= 0) {
        return false;
    }
    const TrialEntry* entry = entryAt(pack, index);
    if (entry == nullptr || !entry->_mayBeLocked) {
        return false;
    }
    // A regular entry needs any rank on the one before it; an extra entry needs rank 3 on every
    // regular entry.
    if (!entry->_extra) {
        return !isEntryCompleted(pack, index - 1);
    }
    for (const auto& other : pack->_entries) {
        if (!other->_extra && other->_score != 3) {
            return true;
        }
    }
    return false;
}

int packRequirementState(std::shared_ptr<Pack> pack) {
    if (pack->_requirement.empty()) {
        return 0;
    }
    // _requirement is a category: the required pack is sought under this pack's own name, and the
    // first one found in that category decides.
    auto named = packsByNameOrMode.find(pack->_name);
    if (named == packsByNameOrMode.end()) {
        return -1;
    }
    std::vector<std::shared_ptr<Pack>> candidates = named->second;
    for (const auto& candidate : candidates) {
        if (candidate->_category != pack->_requirement) {
            continue;
        }
        if (candidate->_entries.empty()) {
            return -1;
        }
        // Walks backwards to skip extra entries after the last regular one; a rank of 0 there is
        // enough to open the pack.
        for (auto it = candidate->_entries.rbegin(); it != candidate->_entries.rend(); ++it) {
            if (!(*it)->_extra) {
                return (*it)->_score < 0 ? 1 : 0;
            }
        }
        return -1;
    }
    return -1;
}
