/*
 * Checks decks and turns raw card list cells into ids and names, with bad decks and numbers
 * reported by exception.
 */
#include "Menu/Packs/CardRules.hpp"
#include <map>
#include <stdexcept>
#include "Common/StdErrors.hpp"

void validateDeck(const std::vector<std::int32_t>& deck) {
    if (deck.size() != 20 && !deck.empty()) {
        throw std::out_of_range("Deck must either be empty or have 20 cards");
    }
    std::map<std::uint16_t, int> copies;
    for (std::int32_t card : deck) {
        // Ids are compared by their low 16 bits: 5 and 65541 count as the same card, and the fifth
        // copy throws.
        if (++copies[static_cast<std::uint16_t>(card)] > 4) {
            throw std::out_of_range("More than 4 card " + std::to_string(card) + " are in this deck.");
        }
    }
}

std::uint16_t parseCardId(const std::string& cell) {
    return static_cast<std::uint16_t>(stoulChecked(cell));
}

std::string trimCardName(const std::string& cell) {
    auto isBlank = [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u == ' ' || (u >= '\t' && u <= '\r');
    };
    std::size_t start = 0;
    while (start < cell.size() && isBlank(cell[start])) {
        start++;
    }
    std::size_t end = cell.size();
    // For a cell of blanks start has already reached the end, so this loop stops at once and the
    // result is empty.
    while (end > start && isBlank(cell[end - 1])) {
        end--;
    }
    return cell.substr(start, end - start);
}
