#pragma once
// What a loaded pack and its entries say in pack.json terms, for the writer (PackWriter.hpp).
#include <cstdint>
#include <vector>
#include <nlohmann/json.hpp>
#include "Menu/Packs/PackWriter.hpp"

class Pack;
class TrialEntry;

PackFileEntry entryFileContent(const TrialEntry& entry);
PackFileContent packFileContent(const Pack& pack);
// The pack.json object of the pack as it is now, keeping what the editor did not change.
nlohmann::json writePackJson(const Pack& pack);
// score.dat's ranks for the entries as they are now, in the order the reader will list them once the
// pack is saved (regular entries first, then extra ones).
std::vector<std::int8_t> packRanksInReaderOrder(const Pack& pack);
