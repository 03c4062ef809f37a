#pragma once
// Fixed tables of the combo trial editor: the stages the stage picker offers and their names, and the
// count of character ids that have an entry of per-character options.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The stage picker's ids in order; the last one (100) is "Custom Stage ID", which asks for any id.
extern const std::vector<std::int8_t> stageIds;
// Stage id to its shown name ("<br>" is the game's line break).
extern const std::map<int, std::string> stageNames;
// Character ids 0 to 34 each have an entry of per-character options (most of them empty).
inline constexpr int optionCharacterCount = 35;
