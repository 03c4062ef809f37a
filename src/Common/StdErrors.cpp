/*
 * Converts text to a 32-bit number and cuts strings, with fixed exception texts and without the
 * standard library's own conversion. The number is scanned in one pass over blanks, sign and
 * digits, and the checks come after the scan, so a caller's read count is set only on success.
 */
#include "Common/StdErrors.hpp"
#include <stdexcept>

namespace {

// A fixed set of blanks, so the result does not depend on the locale.
bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::uint32_t stoulChecked(const std::string& text, std::size_t* read) {
    std::size_t i = 0;
    while (i < text.size() && isCSpace(text[i])) {
        i++;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        i++;
    }
    std::size_t digitsStart = i;
    std::uint64_t value = 0;
    bool overflow = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // After an overflow the digits are still consumed but no longer added up, so the 64-bit
        // value cannot wrap back into range. "4294967296" is the first value to set the flag.
        if (!overflow) {
            value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
            overflow = value > 0xFFFFFFFFu;
        }
        i++;
    }
    if (i == digitsStart) {
        throw std::invalid_argument("invalid stoul argument");
    }
    if (overflow) {
        throw std::out_of_range("stoul argument out of range");
    }
    if (read != nullptr) {
        *read = i;
    }
    // "-1" gives 0 - 1 = 4294967295. The range check looked at the digits alone, so "-4294967295"
    // passes and gives 1.
    std::uint32_t result = static_cast<std::uint32_t>(value);
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

std::string substrChecked(const std::string& text, std::size_t position) {
    // A position equal to the size is valid and gives an empty string.
    if (position > text.size()) {
        throw std::out_of_range("invalid string position");
    }
    return text.substr(position);
}
