#pragma once
// Scanning the packs location into the registry.
#include <memory>
#include "Menu/Packs/Pack.hpp"

// Reads every pack folder under packsSearchPattern, registers the packs, then sorts loadedPacks and
// the name lists. Does not clear the registry first.
void loadPacks();
// Adds one pack to loadedPacks and the maps and lists (not sorted).
void registerPack(const std::shared_ptr<Pack>& pack);
// Compatible packs first, then by name, then by category.
bool comparePacksForList(std::shared_ptr<Pack> a, std::shared_ptr<Pack> b);
// Waits until no preview thread runs, then empties the six containers (destroying the packs).
void clearPackRegistry();
