/*
 * Reads score requirements from JSON, tests a combo against them and writes them back. An element
 * begins as a copy of the one before it and replaces only the fields it names, so the order in the
 * file carries meaning. readScoreElements is the strict way in: it goes through fromJson and
 * throws on the first bad element. readLenientScoreElements calls readScoreElement directly, warns
 * and carries on, and always returns the full number of elements. writeScoreElements reverses the
 * inheritance by leaving out what hasn't changed.
 */
#include "Trial/ComboTrial/ScoreElement.hpp"
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include "Common/BoxCaptions.hpp"
#include "Trial/ComboTrial/TrialFileKeys.hpp"

namespace {

namespace key = TrialKeys;

// Anything but an object has no fields, so a null element inherits everything.
bool has(const nlohmann::json& element, const TrialKey& field) {
    return element.is_object() && element.contains(field.name);
}

// A JSON number as a 32-bit field: fractions truncate toward zero and values wrap modulo 2^32,
// as integer conversion does. Floating values beyond 64 bits saturate instead of being undefined.
template <typename T>
T numberAs(const nlohmann::json& value) {
    // Comes first because is_number_integer is also true for unsigned values, and those above the
    // signed 64-bit range would be misread there. As a 32-bit unsigned field, 4294967297 becomes
    // 1.
    if (value.is_number_unsigned()) {
        return static_cast<T>(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        return static_cast<T>(value.get<std::int64_t>());
    }
    double number = std::trunc(value.get<double>());
    // NaN would fail both range checks below and reach a cast that is undefined for it.
    if (std::isnan(number)) {
        return 0;
    }
    // The limit is 2^63, one more than the largest signed 64-bit value, hence >=. The lower limit,
    // -2^63, still fits, so the check below uses a plain <.
    if (number >= 9223372036854775808.0) {
        return std::numeric_limits<T>::max();
    }
    if (number < -9223372036854775808.0) {
        return std::numeric_limits<T>::min();
    }
    return static_cast<T>(static_cast<std::int64_t>(number));
}

// A missing field leaves the target as it was, which is how inheritance works. A field that is
// present but not a number, null included, throws.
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

// The strict reader. A null previous marks the first element, which has nothing to inherit and so
// must name all three minimums; a limit on attempts is accepted only from the second element on.
ScoreElement ScoreElement::fromJson(const nlohmann::json& element, const ScoreElement* previous) {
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
    }
    return readScoreElement(element, previous);
}

ScoreElement readScoreElement(const nlohmann::json& element, const ScoreElement* previous) {
    ScoreElement result = previous ? *previous : ScoreElement{};
    std::uint32_t attempts = result.maxAttempts;
    readField(element, key::maxAttempts, attempts);
    // Tested after conversion, so 0.5, which truncates to 0, is refused as well. isMet could never
    // hold with a limit of 0. An inherited value isn't checked again.
    if (has(element, key::maxAttempts) && attempts == 0) {
        throw std::invalid_argument("It's impossible to win without trying! THINK MARK! THINK!");
    }
    result.maxAttempts = attempts;
    readField(element, key::minHits, result.minHits);
    readField(element, key::minDamage, result.minDamage);
    readField(element, key::minLimit, result.minLimit);
    return result;
}

// The attempt limit is exclusive and the minimums are inclusive. As attempts counts the finished
// ones, a limit of 1 is met only on the first try, with attempts at 0.
bool ScoreElement::isMet(std::uint32_t attempts, const VornLib::Combo& combo) const {
    return attempts < maxAttempts && minHits <= combo.nbHits && minDamage <= std::int32_t(combo.damage) &&
           minLimit <= combo.limit;
}

std::vector<ScoreElement> readScoreElements(const nlohmann::json& scores) {
    std::vector<ScoreElement> elements;
    std::size_t index = 0;
    for (const nlohmann::json& element : scores) {
        try {
            // The pointer to the last element is used only while fromJson runs. Its result is
            // complete before push_back can move the vector's storage.
            elements.push_back(ScoreElement::fromJson(element, elements.empty() ? nullptr : &elements.back()));
        } catch (const std::exception& error) {
            // Adds the position, counted from 0, to the message of the inner error.
            throw std::invalid_argument("Score element #" + std::to_string(index) + " is invalid : " + error.what());
        }
        ++index;
    }
    return elements;
}

// Returns the index of the last element in the unbroken run of met ones, or -1 if the first isn't
// met. With met, met, not met, met the result is 1, since counting stops at the first failure.
int getRank(const std::vector<ScoreElement>& scores, std::uint32_t attempts, const VornLib::Combo& combo) {
    int met = 0;
    while (met < int(scores.size()) && scores[std::size_t(met)].isMet(attempts, combo)) {
        ++met;
    }
    return met - 1;
}

std::vector<ScoreElement> readLenientScoreElements(const nlohmann::json& file, const ScoreWarning& warn) {
    std::vector<ScoreElement> scores;
    const nlohmann::json* items = nullptr;
    if (file.is_object()) {
        auto it = file.find(key::score.name);
        // An array of any other length is passed over as a whole, and each element then takes the
        // defaults.
        if (it != file.end() && it->is_array() && it->size() == scoreElementCount) {
            items = &*it;
        }
    }
    for (std::size_t i = 0; i < scoreElementCount; ++i) {
        const ScoreElement* previous = scores.empty() ? nullptr : &scores.back();
        try {
            // Skips the first-element checks of fromJson, so missing minimums keep their default
            // values here.
            scores.push_back(readScoreElement(items ? (*items)[i] : nlohmann::json(), previous));
        } catch (const std::exception& error) {
            // The editor opens all the same, so that the file can be mended; the element is not lost
            // silently, and stands as the one it inherits from.
            if (warn) {
                warn("Score element #" + std::to_string(i) + " is invalid : " + error.what() +
                             "\nIt takes the requirements of the element before it.",
                     caption::invalidScoreElement);
            }
            // The conditional yields a copy, so previous may point into the vector that is about
            // to grow.
            scores.push_back(previous ? *previous : ScoreElement{});
        }
    }
    return scores;
}

nlohmann::json writeScoreElements(const std::vector<ScoreElement>& scores) {
    nlohmann::json items = nlohmann::json::array();
    for (std::size_t k = 0; k < scores.size(); ++k) {
        const ScoreElement& element = scores[k];
        nlohmann::json item = nlohmann::json::object();
        // The first element gets its three minimums in full and no attempt limit, because fromJson
        // demands the former and refuses the latter there.
        if (k == 0) {
            item[key::minHits.name] = element.minHits;
            item[key::minDamage.name] = element.minDamage;
            item[key::minLimit.name] = element.minLimit;
        } else {
            const ScoreElement& before = scores[k - 1];
            // Only differences are written: after an element with 5 hits, another with 5 omits the
            // field and gets the 5 back on reading.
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
        // An element equal to the one before it is still added, as an empty object, so the number
        // and positions of the elements are kept.
        items.push_back(std::move(item));
    }
    return items;
}
