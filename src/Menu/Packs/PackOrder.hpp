#pragma once
// The order packs are listed in, by the trial menu and the explorer alike: compatible packs first,
// then by name, then by category. No host, no globals.
#include <string>

// True when a pack (incompatible or not, its name and category) goes before b.
inline bool packListedBefore(bool aIncompatible, const std::string& aName, const std::string& aCategory,
                             bool bIncompatible, const std::string& bName, const std::string& bCategory) {
    if (aIncompatible != bIncompatible) {
        return bIncompatible;
    }
    if (aName != bName) {
        return aName < bName;
    }
    return aCategory < bCategory;
}
