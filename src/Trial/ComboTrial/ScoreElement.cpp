#include "Trial/ComboTrial/ScoreElement.hpp"
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include "Trial/ComboTrial/TrialFileKeys.hpp"

namespace {

namespace key = TrialKeys;

bool has(const nlohmann::json& element, const TrialKey& field) {
    return element.is_object() && element.contains(field.name);
}

// A JSON number as a 32-bit field: fractions truncate toward zero and values wrap modulo 2^32,
// as integer conversion does. Floating values beyond 64 bits saturate instead of being undefined.
template <typename T>
T numberAs(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        return static_cast<T>(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        return static_cast<T>(value.get<std::int64_t>());
    }
    double number = std::trunc(value.get<double>());
    if (std::isnan(number)) {
        return 0;
    }
    if (number >= 9223372036854775808.0) {
        return std::numeric_limits<T>::max();
    }
    if (number < -9223372036854775808.0) {
        return std::numeric_limits<T>::min();
    }
    return static_cast<T>(static_cast<std::int64_t>(number));
}

template <typename T>
void readField(const nlohmann::json& element, const TrialKey& name, T& field) {
    if (!has(element, name)) {
        return;
    }
    const nlohmann::json& value = element.at(name.name);
    if (!value.is_number()) {
        throw std::invalid_argument(std::string("Field \"") + name.name + "\" is specified but not a number");
    }
    field = numberAs<T>(value);
}

} // namespace

ScoreElement ScoreElement::fromJson(const nlohmann::json& element, const ScoreElement* previous) {
    ScoreElement result;

    if (previous == nullptr) {
        if (has(element, key::maxAttempts)) {
            throw std::invalid_argument("First score element shouldn't have the field \"max_attempts\"");
        }
        for (const TrialKey& field : {key::minHits, key::minDamage, key::minLimit}) {
            if (!has(element, field)) {
                throw std::invalid_argument(std::string("First score element is missing the field \"") + field.name +
                                            "\"");
            }
        }
    } else {
        result = *previous;
    }

    readField(element, key::maxAttempts, result.maxAttempts);
    if (has(element, key::maxAttempts) && result.maxAttempts == 0) {
        throw std::invalid_argument("It's impossible to win without trying! THINK MARK! THINK!");
    }
    readField(element, key::minHits, result.minHits);
    readField(element, key::minDamage, result.minDamage);
    readField(element, key::minLimit, result.minLimit);
    return result;
}

bool ScoreElement::isMet(std::uint32_t attempts, const VornLib::Combo& combo) const {
    return attempts < maxAttempts && minHits <= combo.nbHits && minDamage <= std::int32_t(combo.damage) &&
           minLimit <= combo.limit;
}

std::vector<ScoreElement> readScoreElements(const nlohmann::json& scores) {
    std::vector<ScoreElement> elements;
    std::size_t index = 0;
    for (const nlohmann::json& element : scores) {
        try {
            elements.push_back(ScoreElement::fromJson(element, elements.empty() ? nullptr : &elements.back()));
        } catch (const std::exception& error) {
            throw std::invalid_argument("Score element #" + std::to_string(index) + " is invalid : " + error.what());
        }
        ++index;
    }
    return elements;
}

int getRank(const std::vector<ScoreElement>& scores, std::uint32_t attempts, const VornLib::Combo& combo) {
    int met = 0;
    while (met < int(scores.size()) && scores[std::size_t(met)].isMet(attempts, combo)) {
        ++met;
    }
    return met - 1;
}
