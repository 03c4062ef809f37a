#pragma once
// The start of a base-10 number in a text, as the C library's readers take it: white space, an
// optional sign, then digits. Portable.
#include <cstddef>
#include <optional>
#include <string_view>

struct LeadingDigits {
    bool negative = false;
    // The digits up to the first other character; never empty.
    std::string_view digits;
};

// Nothing when no digit follows the white space and the sign.
inline std::optional<LeadingDigits> leadingDigits(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    LeadingDigits found;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        found.negative = text[i] == '-';
        ++i;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    if (end == i) {
        return std::nullopt;
    }
    found.digits = text.substr(i, end - i);
    return found;
}
