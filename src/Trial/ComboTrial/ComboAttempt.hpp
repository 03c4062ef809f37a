#pragma once
// Where a combo trial's attempt stands, as the player's trial and the editor both keep it. Portable.
#include <cstdint>

struct ComboAttempt {
    // Frames left of the cleared combo's display before the next attempt.
    std::uint32_t successCountdown = 0;
    // Frames the player has stood idle since the combo began.
    std::uint32_t idleFrames = 0;
    // The dummy's recorded inputs: the step it plays and the frames that step has run.
    std::uint32_t macroIndex = 0;
    std::uint32_t macroFrame = 0;
    // The battle is put back to the attempt's start on the next frame.
    bool needsReset = true;
    // A hit on the dummy started a combo that has not dropped yet.
    bool comboRunning = false;
    bool cleared = false;
};
