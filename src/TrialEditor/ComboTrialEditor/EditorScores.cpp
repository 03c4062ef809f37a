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

template <typename T>
void readField(const json& item, const TrialKey& field, T& value) {
    if (!item.is_object()) {
        return;
    }
    auto it = item.find(field.name);
    if (it == item.end()) {
        return;
    }
    if (!it->is_number()) {
        throw std::invalid_argument(std::string("Field \"") + field.name + "\" is specified but not a number");
    }
    value = jsonIntegerOf<T>(*it);
}

std::string plural(std::uint32_t count, const std::string& word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

} // namespace

ScoreElement readScoreElement(const json& item, const ScoreElement* previous) {
    ScoreElement element = previous ? *previous : ScoreElement{};
    std::uint32_t attempts = element.maxAttempts;
    readField(item, key::maxAttempts, attempts);
    if (item.is_object() && item.contains(key::maxAttempts.name) && attempts == 0) {
        throw std::invalid_argument("It's impossible to win without trying! THINK MARK! THINK!");
    }
    element.maxAttempts = attempts;
    readField(item, key::minHits, element.minHits);
    readField(item, key::minDamage, element.minDamage);
    readField(item, key::minLimit, element.minLimit);
    return element;
}

std::vector<ScoreElement> readEditorScores(const json& file, const ScoreWarning& warn) {
    std::vector<ScoreElement> scores;
    const json* items = nullptr;
    if (file.is_object()) {
        auto it = file.find(key::score.name);
        if (it != file.end() && it->is_array() && it->size() == scoreElementCount) {
            items = &*it;
        }
    }
    for (std::size_t i = 0; i < scoreElementCount; ++i) {
        const ScoreElement* previous = scores.empty() ? nullptr : &scores.back();
        try {
            scores.push_back(readScoreElement(items ? (*items)[i] : json(), previous));
        } catch (const std::exception& error) {
            // The editor opens all the same, so that the file can be mended; the element is not lost
            // silently, and stands as the one it inherits from.
            if (warn) {
                warn("Score element #" + std::to_string(i) + " is invalid : " + error.what() +
                             "\nIt takes the requirements of the element before it.",
                     caption::invalidScoreElement);
            }
            scores.push_back(previous ? *previous : ScoreElement{});
        }
    }
    return scores;
}

json writeScoreElements(const std::vector<ScoreElement>& scores) {
    json items = json::array();
    for (std::size_t k = 0; k < scores.size(); ++k) {
        const ScoreElement& element = scores[k];
        json item = json::object();
        if (k == 0) {
            item[key::minHits.name] = element.minHits;
            item[key::minDamage.name] = element.minDamage;
            item[key::minLimit.name] = element.minLimit;
        } else {
            const ScoreElement& before = scores[k - 1];
            if (element.minHits != before.minHits) {
                item[key::minHits.name] = element.minHits;
            }
            if (element.minDamage != before.minDamage) {
                item[key::minDamage.name] = element.minDamage;
            }
            if (element.minLimit != before.minLimit) {
                item[key::minLimit.name] = element.minLimit;
            }
            if (element.maxAttempts != before.maxAttempts) {
                item[key::maxAttempts.name] = element.maxAttempts;
            }
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::array<RequirementText, 4> requirementTexts(const ScoreElement& element, std::size_t index) {
    std::string attempts = index == 0 || element.maxAttempts == unlimited
                                   ? "Infinite number of attempt"
                                   : "At most " + plural(element.maxAttempts, "attempt");
    return {{
            {"At least " + std::to_string(element.minDamage) + " damage", 230, 20, 184, 252, false},
            {"At least " + std::to_string(element.minLimit) + "% limit", 130, 20, 412, 252, false},
            {"At least " + plural(element.minHits, "hit"), 230, 20, 184, 346, false},
            {attempts, 230, 20, 412, 346, index == 0},
    }};
}

int centredLeft(int centreX, int width) {
    return centreX - width / 2;
}

ScorePageOutcome scorePageAction(std::vector<ScoreElement>& scores, std::size_t index, std::uint32_t row,
                                 ScoreElement& backup) {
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
            if (index == 0) {
                element.maxAttempts = unlimited;
            }
            return changed();
        case 2:
            element = ScoreElement{};
            return changed();
        case 3:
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
