#pragma once
// The host's battle: two characters behind the battle manager, their moves, hits and combo counters,
// sub-objects, spirit, cards, weather, special-move timers and the battle pause menu. The model and
// every host item it provides are described in sim/README-battle.md.
#include <cstdint>
#include "VornLib/Address.hpp"
#include "VornLib/GameObjects.hpp"

namespace Sim {

namespace BattleAddress {
// The call inside setWeather that shows the weather's announcement (no stack arguments).
inline constexpr unsigned weatherAnnounceCall = VornLib::Address::weatherAnnounceCall;
// The virtual tables of characters, sub-objects and the battle manager.
inline constexpr unsigned characterVtable = VornLib::Address::characterVtable;
inline constexpr unsigned subObjectVtable = VornLib::Address::subObjectVtable;
inline constexpr unsigned battleManagerVtable = VornLib::Address::battleManagerVtable;
} // namespace BattleAddress

// Installs the battle's routines and tables into the host range (called by installHost).
void installBattle();

// Builds the battle manager and both characters from the two sides' battle setup (scene 5 is built).
void startBattle();
// Frees the battle (the battle scene is destroyed). Nothing when no battle runs.
void endBattle();
bool battleRunning();

// The battle scene's own update (host slot 1 of the battle scene) and render (slot 2).
int battleSceneUpdate();
void battleSceneRender();
// Around the scene calls of each battle frame: the menus pushed during the battle are processed before
// the scene update and drawn after the scene render.
void battleMenusUpdate();
void battleMenusRender();

// Menus that were on the stack when the battle began (they belong to the title scene).
std::uint32_t battleMenuBase();

// Frames the battle manager has advanced since the battle began.
std::uint32_t battleFrames();
// Host battle frames (slot 1 runs that reached the characters' update), for tests.
std::uint32_t battleSceneFrames();

// A character built by the host (createCharacter, or the battle's own two), for tests and the mod's scripts.
VornLib::CharacterManager* createCharacter(bool right, const VornLib::PlayerInfo& info);
void destroyCharacter(VornLib::CharacterManager* character);
// The character's slot 0: releases what it holds, and its own block when freeBlock is set.
void releaseCharacter(VornLib::CharacterManager* character, bool freeBlock);

// Host weather durations by weather id (0 to 21).
std::uint16_t weatherDuration(int weather);

} // namespace Sim
