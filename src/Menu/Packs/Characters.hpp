#pragma once
// Short folder names of the host's characters, by character id.
#include <map>
#include <string>

// Characters that need the game's SWR data.
extern const std::map<int, std::string> swrCharacters;
// Characters the game always has, plus those of the character-expansion mod (added at start-up).
extern std::map<int, std::string> coreCharacterNames;
