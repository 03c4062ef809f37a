#pragma once
// The pack outro in the trial menu's frame: started by the result menu (and the pack editor), played
// with the menu's fade overlay clear, then faded out over 17 frames, destroyed, and the title music
// started again. Whatever the outro throws is shown in a box and ends it the same way. Game thread only.
#include <string>

// Replaces any outro held. Throws std::exception (the outro's Lua message) when it cannot be built;
// nothing is held then.
void startPackOutro(const std::string& packFolder, const std::string& outroPath);
// The current pack's outro, for the result menu; throws as startPackOutro, or when the pack has none.
void startCurrentPackOutro();
// The menu's step while an outro plays or its overlay fades (run every frame, last).
void packOutroFrame();
void renderPackOutro();
// Ends a playing outro at once (the menu is going away).
void dropPackOutro();
