#pragma once
// The host's scenes and its frame loop.
#include <windows.h>
#include <string>
#include "VornLib/Address.hpp"

namespace Sim {

// Scene tables of scenes the mod does not otherwise use.
inline constexpr unsigned loadingSceneVtable = VornLib::Address::loadingSceneVtable;
inline constexpr unsigned characterSelectSceneVtable = VornLib::Address::characterSelectSceneVtable;
inline constexpr unsigned otherSceneVtable = VornLib::Address::otherSceneVtable;

void installScenes();
// The host's scene loader thread routine: builds the scene newSceneId names.
DWORD WINAPI sceneLoaderThread(LPVOID);

// Starts the game on the title screen.
void startGame();
// From the title screen into a plain battle of the two characters, as the game's versus mode goes
// (through the loading scene), each side with a deck of the system cards 0-19.
void startVersus(int leftCharacter, int rightCharacter);
// One frame: input, scene update, render, scene change.
void runFrame();
// True once the player chose Exit on the title screen.
bool gameQuit();

// The title menu's cursor (0 to 11), for tests.
int titleCursor();

} // namespace Sim
