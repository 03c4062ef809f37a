/*
 * Words the requirements on the score page and carries out what its rows do. scorePageAction
 * changes one element in place, or returns the prompt to open, and its outcome tells the caller
 * which sound fits, whether the menu stays open and whether the texts changed. Nothing is played,
 * drawn or asked here, so the caller has to act on each part of the outcome.
 */
#include "TrialEditor/ComboTrialEditor/EditorScores.hpp"
#include <stdexcept>
#include "Common/BoxCaptions.hpp"
#include "Common/JsonValue.hpp"
#include "Trial/ComboTrial/TrialFileKeys.hpp"
#include "VornLib/SoundIds.hpp"

namespace {

using nlohmann::json;
namespace key = TrialKeys;

constexpr std::uint32_t unlimited = 0xFFFFFFFF;
constexpr int confirmSound = VornLib::Sound::confirm;
constexpr int refusalSound = VornLib::Sound::refuse;

std::string plural(std::uint32_t count, const std::string& word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

} // namespace

std::array<RequirementText, 4> requirementTexts(const ScoreElement& element, std::size_t index) {
    // Element 0 reads as infinite whatever its maxAttempts holds, in line with row 7 of
    // scorePageAction, which refuses to edit it.
    std::string attempts = index == 0 || element.maxAttempts == unlimited
                                   ? "Infinite number of attempt"
                                   : "At most " + plural(element.maxAttempts, "attempt");
    // The boxes form a two by two grid: centres 184 and 412 across, tops 252 and 346 down.
    return {{
            {"At least " + std::to_string(element.minDamage) + " damage", 230, 20, 184, 252, false},
            {"At least " + std::to_string(element.minLimit) + "% limit", 130, 20, 412, 252, false},
            {"At least " + plural(element.minHits, "hit"), 230, 20, 184, 346, false},
            {attempts, 230, 20, 412, 346, index == 0},
    }};
}

// The halved width is cut to a whole pixel: centre 184 and width 101 give 184 - 50 = 134.
int centredLeft(int centreX, int width) {
    return centreX - width / 2;
}

ScorePageOutcome scorePageAction(std::vector<ScoreElement>& scores, std::size_t index, std::uint32_t row,
                                 ScoreElement& backup) {
    // An index past the end throws std::out_of_range here, before anything changes; the unchecked
    // accesses below rely on that.
    ScoreElement& element = scores.at(index);
    auto refused = [] { return ScorePageOutcome{refusalSound, true, false, std::nullopt, false}; };
    auto changed = [] { return ScorePageOutcome{confirmSound, true, true, std::nullopt, false}; };
    auto prompt = [](ScoreField field, const char* text, std::string initial) {
        return ScorePageOutcome{std::nullopt, true, false, ScorePagePrompt{field, text, std::move(initial)}, false};
    };
    switch (row) {
        case 0:
            if (index == 0) {
                return refused();
            }
            element = scores[index - 1];
            return changed();
        case 1:
            if (index + 1 >= scores.size()) {
                return refused();
            }
            element = scores[index + 1];
            // Element 0 has no cap on attempts, so the one just copied from element 1 is replaced.
            if (index == 0) {
                element.maxAttempts = unlimited;
            }
            return changed();
        case 2:
            element = ScoreElement{};
            return changed();
        case 3:
            // The copy has to come before the zeroing, or the old minimums would be lost.
            // maxAttempts keeps its value.
            backup = element;
            element.minHits = 0;
            element.minDamage = 0;
            element.minLimit = 0;
            return {confirmSound, false, false, std::nullopt, true};
        case 4:
            return prompt(ScoreField::damage, "Input new minimum damage requirement.",
                          std::to_string(element.minDamage));
        case 5:
            return prompt(ScoreField::limit, "Input new minimum limit requirement.", std::to_string(element.minLimit));
        case 6:
            return prompt(ScoreField::hits, "Input new minimum hit count requirement.",
                          std::to_string(element.minHits));
        case 7:
            if (index == 0) {
                return refused();
            }
            return prompt(ScoreField::attempts, "Input new maximum attempts requirement.",
                          element.maxAttempts == unlimited ? "Infinite" : std::to_string(element.maxAttempts));
        default:
            throw std::logic_error("the score page has eight rows");
    }
}
