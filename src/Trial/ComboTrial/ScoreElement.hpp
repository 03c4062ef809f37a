#pragma once
// Score levels of a combo trial and the rank of a clear.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "VornLib/Records.hpp"

// Rank C to rank S.
inline constexpr std::size_t scoreElementCount = 4;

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

// One item of "score", inheriting what it omits from `previous` (a fresh element when none). Unlike
// the trial, nothing is required of the first item. Throws std::invalid_argument for a value that is
// not a number, or a "max_attempts" of 0.
ScoreElement readScoreElement(const nlohmann::json& item, const ScoreElement* previous);

// The four elements of a trial file. A "score" that is not an array of four gives four fresh ones; an
// item that fails to read is reported through `warn` (text, caption) and stands as the element before
// it, so the items after it inherit as they would. Never throws for the file's content.
using ScoreWarning = std::function<void(const std::string& text, const std::string& caption)>;
std::vector<ScoreElement> readLenientScoreElements(const nlohmann::json& file, const ScoreWarning& warn);

// The "score" array: item 0 with its hits, damage and limit; each later item only with what differs
// from the one before it. Element 0's attempts are never written.
nlohmann::json writeScoreElements(const std::vector<ScoreElement>& scores);
