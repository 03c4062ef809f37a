/*
 * Copies a side's deck out to a vector, searches such a copy, or replaces the deck's contents in
 * place, keeping card order and duplicates.
 */
#pragma once
// A battle side's effective deck, read and written in the host's own queue.
#include <algorithm>
#include <cstdint>
#include <vector>
#include "VornLib/GameAllocator.hpp"
#include "VornLib/Records.hpp"

namespace VornLib {

inline std::vector<std::uint16_t> deckCards(const PlayerInfo& side) {
    const auto& deck = GameDeque<std::uint16_t>::of(side.effectiveDeck);
    std::vector<std::uint16_t> cards;
    for (std::uint32_t i = 0; i < deck.size(); ++i) {
        cards.push_back(deck[i]);
    }
    return cards;
}

inline bool deckHolds(const PlayerInfo& side, std::uint16_t card) {
    const std::vector<std::uint16_t> cards = deckCards(side);
    return std::find(cards.begin(), cards.end(), card) != cards.end();
}

inline void setDeckCards(PlayerInfo& side, const std::vector<std::uint16_t>& cards) {
    auto& deck = GameDeque<std::uint16_t>::of(side.effectiveDeck);
    // Without this the new cards would follow the old ones; an empty vector therefore leaves the
    // side with an empty deck.
    deck.clear();
    for (std::uint16_t card : cards) {
        deck.push_back(card);
    }
}

} // namespace VornLib
