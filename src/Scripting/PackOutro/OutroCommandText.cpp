/*
 * Parses the text of outro commands without touching the game. splitCommand() separates the
 * command word from its arguments, and the readers turn those arguments into values, throwing
 * std::invalid_argument when a number is bad. Colours and background numbers share
 * readUnsigned32(), which reports failure as an empty optional so that each caller can word its
 * own message.
 */
#include "Scripting/PackOutro/OutroCommandText.hpp"
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace OutroText {

namespace {

constexpr char blank = ' ';
constexpr const char* packPathToken = "{{pack_path}}";

// Unlike std::isspace, this does not depend on the locale and accepts negative char values.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    // Larger than either base in use, so the test "digitValue < base" also rejects characters that
    // are no digits. Letters past the base fail the same way: 'g' gives 16.
    return 99;
}

// The C library's float reading (leading white space, trailing text ignored); nothing when no number
// starts the text or it is out of the float's range.
std::optional<float> readFloat(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
    // make a good number look bad.
    errno = 0;
    const float value = std::strtof(begin, &end);
    if (end == begin || errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

float floatOrThrow(const std::string& text) {
    if (std::optional<float> value = readFloat(text)) {
        return *value;
    }
    throw std::invalid_argument(text + " is not a valid floating number");
}

Rgb colorOrThrow(const std::string& text) {
    std::optional<std::uint32_t> value = readUnsigned32(text, 16);
    if (!value) {
        throw std::invalid_argument(text + " is not a valid hexadecimal number");
    }
    // Each cast keeps the low eight bits: "FF8000" gives 255, 128 and 0. Bits above the lowest 24
    // are dropped.
    return Rgb{static_cast<std::uint8_t>(*value >> 16), static_cast<std::uint8_t>(*value >> 8),
               static_cast<std::uint8_t>(*value)};
}

} // namespace

CommandLine splitCommand(const std::string& line) {
    const std::size_t at = line.find(blank);
    if (at == std::string::npos) {
        return {line, ""};
    }
    return {line.substr(0, at), line.substr(at + 1)};
}

MusicRequest readMusicRequest(const std::string& args) {
    MusicRequest request;
    std::optional<std::string> rest;
    if (!args.empty() && args[0] == '"') {
        const std::size_t close = args.find('"', 1);
        if (close == std::string::npos) {
            // Without a closing quote everything after the opening one is the path, and no loop
            // points are read.
            request.path = args.substr(1);
        } else {
            // For "a b.ogg" in quotes followed by 1 2, the closing quote is at 8: the path is the
            // 7 characters from 1, and the rest starts at 10.
            request.path = args.substr(1, close - 1);
            // The closing quote and one separator; a quote that ends the line leaves no rest.
            if (close + 2 <= args.size()) {
                rest = args.substr(close + 2);
            }
        }
    } else {
        const std::size_t at = args.find(blank);
        if (at == std::string::npos) {
            request.path = args;
        } else {
            request.path = args.substr(0, at);
            rest = args.substr(at + 1);
        }
    }
    // A blank with nothing after it counts as no loop points, not as a bad number.
    if (!rest || rest->empty()) {
        return request;
    }
    const std::size_t at = rest->find(blank);
    // Without a blank, at is npos and substr takes the whole text, so start and end are read from
    // the same number.
    const std::string startText = rest->substr(0, at);
    const std::string endText = at == std::string::npos ? *rest : rest->substr(at + 1);
    LoopPoints loop;
    loop.start = floatOrThrow(startText);
    loop.end = floatOrThrow(endText);
    request.loop = loop;
    return request;
}

void readColors(const std::string& args, TextColors& colors) {
    const std::size_t at = args.find(blank);
    if (at == std::string::npos) {
        colors.bottom = colorOrThrow(args);
        colors.top = colors.bottom;
        return;
    }
    // The order matters: PackOutro::colorCommand() relies on the lower colour being stored already
    // when the upper one throws.
    colors.bottom = colorOrThrow(args.substr(0, at));
    colors.top = colorOrThrow(args.substr(at + 1));
}

// Checks only that the text is a number, not that such a background exists.
std::uint32_t readBackgroundIndex(const std::string& args) {
    std::optional<std::uint32_t> value = readUnsigned32(args, 10);
    if (!value) {
        throw std::invalid_argument(args + " is not a valid background number.");
    }
    return *value;
}

std::optional<std::uint32_t> readUnsigned32(const std::string& text, int base) {
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at])) {
        at++;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        at++;
    }
    // "0x" counts as a prefix only when a hexadecimal digit follows; "0x" alone reads as 0.
    if (base == 16 && at + 2 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
        digitValue(text[at + 2]) < 16) {
        at += 2;
    }
    std::uint64_t value = 0;
    bool anyDigit = false;
    bool overflow = false;
    for (; at < text.size() && digitValue(text[at]) < base; at++) {
        anyDigit = true;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digitValue(text[at]));
        // The flag is needed beside the cap, because the capped value alone would pass for a valid
        // 4294967295.
        if (value > 0xFFFFFFFFu) {
            overflow = true;
            value = 0xFFFFFFFFu; // keeps the product small; the text is refused anyway
        }
    }
    if (!anyDigit || overflow) {
        return std::nullopt;
    }
    const auto result = static_cast<std::uint32_t>(value);
    // Unsigned subtraction wraps, so "-1" gives 4294967295 and "-0" stays 0.
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

std::string replacePackPath(const std::string& line, const std::string& packPath) {
    const std::string token = packPathToken;
    std::string result;
    std::size_t from = 0;
    // Text before each token is copied, then packPath, and the search resumes behind the token in
    // line, not in result. This is what keeps an inserted path from being searched.
    for (std::size_t at = line.find(token); at != std::string::npos; at = line.find(token, from)) {
        result.append(line, from, at - from);
        result += packPath;
        from = at + token.size();
    }
    // Copies the tail. When the token ends the line, from equals the line's length, which append
    // accepts and adds nothing.
    result.append(line, from, std::string::npos);
    return result;
}

} // namespace OutroText
