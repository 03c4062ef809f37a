#pragma once
// Typed JSON getters with a default.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

// The value at the leaf key inside the enclosing keys (outermost first), converted to T when it passes
// the test; the default when the value is not an object, a key is missing or a value fails its test.
// A conversion that fails after the test passed throws the JSON library's type error.
template <typename T, typename... Keys>
T getJsonValue(nlohmann::json value, T defaultValue, bool (nlohmann::json::*test)() const noexcept,
               const std::string& leaf, const Keys&... enclosing) {
    const nlohmann::json* current = &value;
    if (!current->is_object()) {
        return defaultValue;
    }
    const std::vector<std::string> keys{std::string(enclosing)...};
    for (const std::string& key : keys) {
        auto it = current->find(key);
        if (it == current->end() || !it->is_object()) {
            return defaultValue;
        }
        current = &*it;
    }
    auto it = current->find(leaf);
    if (it == current->end() || !((*it).*test)()) {
        return defaultValue;
    }
    return it->template get<T>();
}

// A number as the JSON library converts it to an integer: fractions truncate toward zero, integers wrap.
// Floating values beyond 64 bits saturate instead of being undefined.
template <typename T>
T jsonIntegerOf(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        return static_cast<T>(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        return static_cast<T>(value.get<std::int64_t>());
    }
    if (value.is_boolean()) {
        return static_cast<T>(value.get<bool>());
    }
    double number = std::trunc(value.get<double>());
    if (number >= 9223372036854775808.0) {
        return static_cast<T>(std::numeric_limits<std::int64_t>::max());
    }
    if (number < -9223372036854775808.0) {
        return static_cast<T>(std::numeric_limits<std::int64_t>::min());
    }
    return static_cast<T>(static_cast<std::int64_t>(number));
}

// A number as a float, saturating where a double is beyond the float range.
inline float jsonFloatOf(const nlohmann::json& value) {
    double number = value.get<double>();
    if (number > FLT_MAX) {
        return FLT_MAX;
    }
    if (number < -FLT_MAX) {
        return -FLT_MAX;
    }
    return static_cast<float>(number);
}

// The string at key of an object; the fallback when it is missing or no string.
inline std::string jsonStringOr(const nlohmann::json& object, const char* key, const std::string& fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}
