#pragma once
// Where a combo trial's attempt stands, as the player's trial and the editor both keep it. Portable.
#include <cstdint>

// Whether the battle runs on this frame of the slow motion after a clear (countdown above 0): every
// frame at 120, then every 2nd, 3rd, 4th and 5th frame below 120, 90, 60 and 30.
inline bool slowMotionRuns(std::uint32_t countdown) {
    std::uint32_t divisor = countdown >= 120 ? 1 : 5 - countdown / 30;
    return countdown % divisor == 0;
}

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

    // One frame of the slow motion after a clear: whether the battle runs on it.
    bool stepSlowMotion() { return slowMotionRuns(successCountdown--); }
};
