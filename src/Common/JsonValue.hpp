#pragma once
// Typed JSON getter with a default.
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
