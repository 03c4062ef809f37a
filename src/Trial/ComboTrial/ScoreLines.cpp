/*
 * Words the four requirements of a score element and tests each one separately against a finished
 * combo.
 */
#include "Trial/ComboTrial/ScoreLines.hpp"

std::string hitsRequirementText(const ScoreElement& element) {
    return "At least " + std::to_string(element.minHits) + " hit" + (element.minHits == 1 ? "" : "s");
}

std::string damageRequirementText(const ScoreElement& element) {
    // Zero stays singular here, "At least 0 damage", while the hit and attempt texts give "0 hits"
    // and "0 attempts".
    return "At least " + std::to_string(element.minDamage) + " damage" + (element.minDamage > 1 ? "s" : "");
}

std::string limitRequirementText(const ScoreElement& element) {
    return "At least " + std::to_string(element.minLimit) + "% limit";
}

std::string attemptsRequirementText(const ScoreElement& element) {
    return "At most " + std::to_string(element.maxAttempts) + " attempt" + (element.maxAttempts == 1 ? "" : "s");
}

// `attempts` excludes the clearing one, hence the strict comparison: with a maximum of 2, a clear
// on the second attempt passes 1 and is met, one on the third passes 2 and is not. The other three
// are minimums that an equal value meets.
RequirementsMet requirementsMet(const ScoreElement& element, std::uint32_t attempts, const VornLib::Combo& combo) {
    return {
            attempts < element.maxAttempts,
            element.minHits <= combo.nbHits,
            element.minDamage <= std::int32_t(combo.damage),
            element.minLimit <= combo.limit,
    };
}
