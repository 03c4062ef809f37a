#pragma once
// Conversions that fail with the texts the game's own runtime library uses, so that messages shown to
// the player read the same on every build.
#include <cstdint>
#include <string>

// Unsigned decimal conversion: leading blanks and a sign, then at least one digit; stops at the first
// non-digit. Throws std::invalid_argument("invalid stoul argument") when no digit is read and
// std::out_of_range("stoul argument out of range") when the value does not fit in 32 bits. A minus
// sign negates the value modulo 2^32. `read`, when given, receives the number of characters used.
std::uint32_t stoulChecked(const std::string& text, std::size_t* read = nullptr);

// text.substr(position); throws std::out_of_range("invalid string position") past the end.
std::string substrChecked(const std::string& text, std::size_t position);
