#pragma once
// The requirement texts of a score element and which of them a finished combo meets, as the pause
// menu and the result screen show them in four columns.
#include <cstdint>
#include <string>
#include "Trial/ComboTrial/ScoreElement.hpp"
#include "VornLib/Records.hpp"

inline constexpr std::uint32_t noAttemptLimit = 0xFFFFFFFF;

inline bool hasAttemptLimit(const ScoreElement& element) {
    return element.maxAttempts != noAttemptLimit;
}

// "At least 3 hits", "At least 1000 damages", "At least 50% limit", "At most 2 attempts".
std::string hitsRequirementText(const ScoreElement& element);
std::string damageRequirementText(const ScoreElement& element);
std::string limitRequirementText(const ScoreElement& element);
std::string attemptsRequirementText(const ScoreElement& element);

// One flag per requirement; all four hold exactly when the element is met.
struct RequirementsMet {
    bool attempts;
    bool hits;
    bool damage;
    bool limit;
};
RequirementsMet requirementsMet(const ScoreElement& element, std::uint32_t attempts, const VornLib::Combo& combo);
