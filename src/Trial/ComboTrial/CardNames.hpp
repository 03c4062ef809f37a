#pragma once
// Per-character card names and costs, read from the game's card lists by the trial menu.
#include <cstdint>
#include <map>
#include <string>

struct CardListEntry {
    std::string name;
    std::int32_t cost = 0;
};

// Character id to card id to the card's entry.
extern std::map<std::int32_t, std::map<std::uint16_t, CardListEntry>> characterCardNames;
