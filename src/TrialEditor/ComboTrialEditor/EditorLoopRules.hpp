#pragma once
// The arithmetic of the editor's battle frames, pulled out of the editor so it can be tested without a
// game: key steps, the weather hold, score copies, the dummy's input, the recorder, the verification of
// a recording and the overlay's list colours. Previews replay the moves as a trial's demo does
// (ComboProgress.hpp). No host, no globals (the move tables aside).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "Trial/ComboTrial/ComboAttempt.hpp"
#include "Trial/ComboTrial/ComboProgress.hpp"
#include "Trial/ComboTrial/ComboTrialSetup.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"
#include "Trial/ComboTrial/ScoreElement.hpp"
#include "TrialEditor/ComboTrialEditor/EditorCombo.hpp"
#include "Widgets/KeyRepeat.hpp"

namespace EditorLoop {

// ---- keys (held-frame counters of the menu input) ----

inline bool pressed(std::int32_t counter) {
    return counter == 1;
}
inline bool directionPressed(std::int32_t counter) {
    return counter == 1 || counter == -1;
}
// The editor's lists step as its pause menu does: on frames 1, 42, 48, ... of a held direction.
using KeyRepeat::stepPast36;

// ---- the frame ----

// What the weather hold writes; none leaves the value alone.
struct WeatherHold {
    std::int16_t timer = 0;
    std::optional<std::int32_t> displayed;
    bool operator==(const WeatherHold&) const = default;
};
WeatherHold holdWeather(std::int32_t wanted, std::int32_t active, std::int32_t displayed);

// The score element that a score copy raises to the preview's running combo.
void raiseToCombo(ScoreElement& element, const VornLib::Combo& combo);

// ---- previews ----

// The dummy holds down to crouch and up to keep jumping, but not while an attempt is restarting.
VornLib::KeyInput dummyInput(bool crouch, bool jump, std::int32_t restartCountdown);

// ---- recording ----

// Same signs on both axes and the same buttons pressed.
bool keyInputEquals(const VornLib::KeyInput& a, const VornLib::KeyInput& b);
// Signs on the axes, 1 for each pressed button.
VornLib::KeyInput normalised(const VornLib::KeyInput& input);
// One frame of the player's input into the recording.
void recordInput(std::vector<MacroItem>& steps, const VornLib::KeyInput& input);
// The recording's first step when it is idle: dropped without a jumping dummy, or, with a jumping
// dummy whose period is known, cut to the same phase of its jumps.
void trimIdleStart(std::vector<MacroItem>& steps, bool dummyJump, bool periodKnown, std::uint32_t period);

// Walking, dashes, flight and two of the matcher's own ids count held frames instead of repeating.
bool isHoldable(std::uint16_t action);
inline constexpr std::uint16_t flightAction = 214;

// The name a recorded action is listed under; none when the move-name table does not know it.
std::optional<std::string> recordedName(std::uint16_t action, std::int32_t character);

// What one frame of the player's actions did to the recording.
enum class RecordOutcome { held, added, unnamed, idle };
struct RecordedFrame {
    std::uint16_t action = 0;  // getMoveAction of the player
    bool isMove = false;       // isMoveAction holds for it
    bool named = false;        // the move-name table knows it
    float horizontalSpeed = 0; // the player's speed
    float verticalSpeed = 0;
};
// `last` is the last recorded action (null before the first). On `added`, `fresh` is the new action.
RecordOutcome recordFrame(RecordedAction* last, const RecordedFrame& frame, std::uint32_t& framesSinceAction,
                          RecordedAction& fresh);

// ---- verification of a recording ----

// What a reset does with the verification state (`_recordState`); `met` is the reference score's test
// against the preview just ended.
struct VerificationStep {
    int next = 0;
    std::optional<int> sound;
    // Replay the recorded inputs in the next preview.
    bool useMacro = false;
    // Even the macro could not reproduce the combo: save the errored copy, warn, drop the macro.
    bool failed = false;
    bool operator==(const VerificationStep&) const = default;
};
VerificationStep verificationStep(int state, bool met);

// Where a trial whose recording could not be reproduced is saved: its own path followed by this.
inline constexpr const char* erroredSuffix = "_errored.json";
// The box shown when even the macro failed; `path` is the trial file's path. `saved`: the errored
// copy was written (a box that says so after a failed save would send the author to a missing file).
std::string macroFailedText(const std::string& path, bool saved);
inline constexpr const char* sRankText = "Dummy did not get S rank. The preview should always get S rank.";

// ---- overlay ----

// The game cursor over a doll: the doll's point moved by the camera and scaled, 64 x 64 scaled.
struct CursorRect {
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    bool operator==(const CursorRect&) const = default;
};
CursorRect dollCursorRect(float dollX, float dollY, float cameraX, float cameraY, float scale);

// ---- edit modes ----

// The doll cursor, 0 to `dolls` (the add slot): left or up goes down from 0 to the add slot, right
// or down goes up from the add slot to 0. None when no direction was pressed.
std::optional<std::uint32_t> moveDollCursor(std::uint32_t cursor, std::size_t dolls, std::int32_t horizontal,
                                            std::int32_t vertical);
// Doll mode's check that the battle holds the trial's dolls, two sub-objects each: whether it resets.
// While a doll of the last attempt still vanishes the host has not caught up, so it waits; a count that
// stays wrong after `maxDollCountResets` resets in a row is left as it is, so that the keys still act.
inline constexpr std::uint32_t maxDollCountResets = 2;
bool dollCountAsksReset(std::size_t dolls, std::size_t objects, bool vanishing, std::uint32_t resetsInARow);
// The last move can lose its optional flag but never gain it.
bool canToggleOptional(const ComboMoves& moves, std::size_t index);
// A cursor stepping through `size` items, wrapping.
std::uint32_t wrapStep(std::uint32_t cursor, std::size_t size, int step);

} // namespace EditorLoop
