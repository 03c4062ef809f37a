#pragma once
// The six host virtual-table slots the mod takes over: battle update and render, title update, and
// the destructor, update and render of the host's Result menu, which becomes the trial menu.

// While false at the start of a battle frame, the game's own battle update is skipped that frame.
extern bool gameUpdateEnabled;
// The last battle frame left for the title screen; the trial menu then closes.
extern bool returningToTitle;

// Swaps the six slots, keeping the originals; once, at start-up.
void installSceneHooks();
