#pragma once
// Score levels of a combo trial and the rank of a clear.
#include <cstdint>
#include <vector>
#include <nlohmann/json.hpp>
#include "VornLib/Records.hpp"

struct ScoreElement {
    // Met while fewer attempts than this were used before the clear.
    std::uint32_t maxAttempts = 0xFFFFFFFF;
    std::uint32_t minHits = 0;
    std::int32_t minDamage = 0;
    std::uint32_t minLimit = 0;

    // Builds an element from its JSON object; keys that are absent are taken from `previous`
    // (null for the first element, which must give hits, damage and limit).
    // Throws std::invalid_argument.
    static ScoreElement fromJson(const nlohmann::json& element, const ScoreElement* previous);

    // `attempts` counts the attempts before the current one; `combo` is the player's combo.
    bool isMet(std::uint32_t attempts, const VornLib::Combo& combo) const;

    bool operator==(const ScoreElement&) const = default;
};

// Reads the "score" array in order, each element inheriting from the one before it.
// Throws std::invalid_argument "Score element #i is invalid : ...".
std::vector<ScoreElement> readScoreElements(const nlohmann::json& scores);

// The number of consecutive elements met from the first, minus one: -1 to 3.
int getRank(const std::vector<ScoreElement>& scores, std::uint32_t attempts, const VornLib::Combo& combo);
