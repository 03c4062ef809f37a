#pragma once
// The character list of the character-expansion mod: "id;name;x;y;motion,motion,...".
#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ExpansionCharacter {
    int id;
    std::string name;
    std::vector<std::string> motions;
};

enum class ExpansionLineError { None, StreamFailed, InvalidId };

// Parses one line (a trailing CR is ignored).
ExpansionLineError parseExpansionCharacterLine(const std::string& line, ExpansionCharacter& out);

// Decimal id as the list writes it: leading blanks skipped, then digits (no sign) up to the first other
// character, within the 32-bit range.
std::optional<int> parseCharacterId(const std::string& field);

// Reads every line into the tables, replacing the entries of ids already present; bad lines are
// reported on stdout and skipped.
void readExpansionCharacters(std::istream& in, std::map<int, std::string>& names,
                             std::map<int, std::vector<std::string>>& motions);
