/*
 * Turns the lines of a character list into two tables keyed by id, one of names and one of motion
 * lists. Each line is split into fields, its id is checked, and only a line that passes both steps
 * reaches the tables. A bad line is logged and reading goes on, so one mistake does not cost the
 * rest of the list.
 */
#include "ExpansionCharacters.hpp"
#include "Common/Log.hpp"
#include <cctype>
#include <limits>
#include <sstream>

std::optional<int> parseCharacterId(const std::string& field) {
    std::size_t i = 0;
    // isspace and isdigit are undefined for negative values, which a plain char above 127 may
    // have, hence the casts.
    while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) {
        i++;
    }
    // Ids are written unsigned: a sign leaves the field without leading digits, so it is invalid.
    std::int64_t value = 0;
    std::size_t digits = 0;
    for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])); i++, digits++) {
        value = value * 10 + (field[i] - '0');
        // Checked after each digit, so the 64-bit value stays far from its own limit: "2147483647"
        // passes and "2147483648" is refused.
        if (value > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

ExpansionLineError parseExpansionCharacterLine(const std::string& rawLine, ExpansionCharacter& out) {
    std::string line = rawLine;
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    std::istringstream stream(line);
    std::string fields[5];
    // The first four fields end at a semicolon and the fifth takes the rest of the line, further
    // semicolons included. Fields 2 and 3 are read only to step over them.
    for (int i = 0; i < 4; i++) {
        std::getline(stream, fields[i], ';');
    }
    std::getline(stream, fields[4]);
    // A failed getline makes the later ones fail too, so one test covers all five. getline also
    // fails when it extracts nothing: both "1;A;0;0" and "1;A;0;0;" end here, and so does an empty
    // line.
    if (stream.fail()) {
        return ExpansionLineError::StreamFailed;
    }
    auto id = parseCharacterId(fields[0]);
    if (!id) {
        return ExpansionLineError::InvalidId;
    }
    // out is written from here on only, so a refused line leaves it as it was.
    out.id = *id;
    out.name = fields[1];
    // Starts with one empty motion for the first characters to go to. Empty entries are kept,
    // which preserves positions: "a,,b" gives "a", "" and "b".
    out.motions.assign(1, std::string());
    for (char c : fields[4]) {
        if (c == ',') {
            out.motions.emplace_back();
        } else {
            out.motions.back() += c;
        }
    }
    return ExpansionLineError::None;
}

void readExpansionCharacters(std::istream& in, std::map<int, std::string>& names,
                             std::map<int, std::vector<std::string>>& motions) {
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        ExpansionCharacter character;
        switch (parseExpansionCharacterLine(line, character)) {
            case ExpansionLineError::StreamFailed:
                logLine("Skipping line %s: Stream failed", line.c_str());
                // continue goes on to the next line of the list, while the break below leaves just
                // the switch and lets the line be stored.
                continue;
            case ExpansionLineError::InvalidId:
                logLine("Skipping line %s: Invalid id", line.c_str());
                continue;
            case ExpansionLineError::None:
                break;
        }
        motions[character.id] = std::move(character.motions);
        names[character.id] = std::move(character.name);
    }
}
