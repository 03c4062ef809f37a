#pragma once
// Deck rule of trial files and the cell rules of the game's card lists.
#include <cstdint>
#include <string>
#include <vector>

// No cards, or exactly 20 with no card id (low 16 bits) more than 4 times; else throws std::out_of_range.
void validateDeck(const std::vector<std::int32_t>& deck);

// Card id of a card list's id cell: stoulChecked, low 16 bits (throws its errors).
std::uint16_t parseCardId(const std::string& cell);

// The name cell without leading and trailing white space (characters below 127 only).
std::string trimCardName(const std::string& cell);
