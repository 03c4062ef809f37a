#pragma once
// Reading JSON that comes from outside (pack files, trial files, the pack server's list). The
// library's tree builder recurses nowhere, but copying, comparing or writing a tree does, once per
// level: a document nested deeper than maxJsonNesting is refused while it is parsed, before any tree
// of it exists.
#include <istream>
#include <stdexcept>
#include <string_view>
#include <nlohmann/json.hpp>

// Deepest nesting of arrays and objects an outside document may have.
inline constexpr int maxJsonNesting = 64;

// A document nested deeper than maxJsonNesting.
class JsonNestingError : public std::invalid_argument {
public:
    JsonNestingError();
};

// The text as one JSON value, nothing but blanks after it, no comments. Throws the JSON library's
// parse errors, or JsonNestingError.
nlohmann::json parseOutsideJson(std::string_view text);

// One JSON value from the stream; what follows it is not looked at. Throws as parseOutsideJson.
nlohmann::json readOutsideJson(std::istream& stream);
