#pragma once
// The host's scenes and its frame loop.
#include <windows.h>
#include <string>
#include "VornLib/Address.hpp"

namespace Sim {

// Scene tables of scenes the mod does not name (the simulation's own addresses in the table range).
inline constexpr unsigned loadingSceneVtable = 0x857C00;
inline constexpr unsigned characterSelectSceneVtable = 0x857D00;
inline constexpr unsigned otherSceneVtable = 0x857E00;

// Title scene fields the mod writes: the label strip texture handles.
inline constexpr unsigned titleStripOffset = VornLib::Address::titleStripHandleOffset;
inline constexpr unsigned titleStripHighlightOffset = VornLib::Address::titleStripHighlightHandleOffset;

void installScenes();
// The host's scene loader thread routine: builds the scene newSceneId names.
DWORD WINAPI sceneLoaderThread(LPVOID);

// Starts the game on the title screen.
void startGame();
// One frame: input, scene update, render, scene change.
void runFrame();
// True once the player chose Exit on the title screen.
bool gameQuit();

// The title menu's cursor (0 to 11), for tests.
int titleCursor();

} // namespace Sim
