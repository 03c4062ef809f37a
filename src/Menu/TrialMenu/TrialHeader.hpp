#pragma once
// Reading the battle-setup head of a trial file: numbers as the host's bytes, the music, decks and
// character names.
#include <cstdint>
#include <vector>
#include <nlohmann/json.hpp>

// A JSON number as the host's byte: the low 8 bits of its integer value (a fraction is dropped; a
// number outside the 32-bit range gives 0, as the host's conversion does).
std::uint8_t lowByte(const nlohmann::json& number);

// The "music" value (a number or a string) as the host's music byte: a game track path
// "data/bgm/stNN.ogg" gives NN, any other string 6.
std::uint8_t musicByte(const nlohmann::json& music);

// The card ids of a deck array. An element that is not a number (or a boolean) throws the JSON
// library's type error; a number outside the 32-bit range throws std::out_of_range.
std::vector<int> deckCards(const nlohmann::json& deck);

// The id of a character's short name (exact match), searching the core characters first and the SWR
// ones only when swrInstalled. False when the name is unknown.
bool findCharacterId(const std::string& name, bool swrInstalled, int& id);
