/*
 * Works out the editor's per-frame decisions from values passed in and hands back what to write,
 * keeping no state between calls. A recording is built in two forms: recordInput gathers raw
 * inputs as macro steps, whose idle start trimIdleStart cuts, and recordFrame gathers named
 * actions with their delays. verificationStep then decides whether a preview of the actions was
 * good enough or the macro steps must be tried. The remaining functions cover the weather, score
 * copies and cursors.
 */
#include "TrialEditor/ComboTrialEditor/EditorLoopRules.hpp"
#include <algorithm>
#include "VornLib/SoundIds.hpp"

namespace EditorLoop {
namespace {

int sign(std::int32_t value) {
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

constexpr std::int32_t sandstorm = 19;
// Written again on each frame the weather is right, so it never gets to run out.
constexpr std::int16_t heldWeatherTime = 750;
constexpr std::int16_t freshWeatherTime = 999;

} // namespace

WeatherHold holdWeather(std::int32_t wanted, std::int32_t active, std::int32_t displayed) {
    WeatherHold hold;
    bool none = wanted == noWeather;
    // A sandstorm is judged by what is displayed, as the active value may differ from it. With 19
    // wanted and displayed, any active weather keeps the timer at 750.
    if ((active == wanted && wanted != sandstorm) ||
        (wanted == sandstorm && displayed == sandstorm && active != noWeather)) {
        hold.timer = none ? 0 : heldWeatherTime;
    } else if (active == noWeather) {
        // Nothing is active, so the wanted weather is displayed and given a full timer. Once it
        // has become active, later frames take the branch above.
        hold.timer = none ? 0 : freshWeatherTime;
        hold.displayed = wanted;
    }
    // Otherwise a timer of 0 lets the weather that is not ours end.
    return hold;
}

// Values only go up: after a 3000 damage combo, a new one at 1200 leaves 3000 in place.
void raiseToCombo(ScoreElement& element, const VornLib::Combo& combo) {
    element.minHits = std::max<std::uint32_t>(element.minHits, combo.nbHits);
    element.minDamage = std::max<std::int32_t>(element.minDamage, combo.damage);
    element.minLimit = std::max<std::uint32_t>(element.minLimit, combo.limit);
}

// Down is positive, so crouch and jump together cancel out to 0. During a restart the jump part
// drops away and only the crouch remains.
VornLib::KeyInput dummyInput(bool crouch, bool jump, std::int32_t restartCountdown) {
    VornLib::KeyInput input{};
    input.vertical = (crouch ? 1 : 0) - (jump && restartCountdown == 0 ? 1 : 0);
    return input;
}

// Compares what is held, not for how long: counters of 1 and 30 on the same key are equal, so a
// long press stays one step.
bool keyInputEquals(const VornLib::KeyInput& a, const VornLib::KeyInput& b) {
    auto same = [](std::int32_t x, std::int32_t y) { return (x != 0) == (y != 0); };
    return sign(a.horizontal) == sign(b.horizontal) && sign(a.vertical) == sign(b.vertical) && same(a.a, b.a) &&
           same(a.b, b.b) && same(a.c, b.c) && same(a.d, b.d) && same(a.changeCard, b.changeCard) &&
           same(a.spellcard, b.spellcard);
}

VornLib::KeyInput normalised(const VornLib::KeyInput& input) {
    auto button = [](std::int32_t value) { return value != 0 ? 1 : 0; };
    // The values are given by position and must follow the field order of KeyInput.
    return {sign(input.horizontal), sign(input.vertical), button(input.a),          button(input.b),
            button(input.c),        button(input.d),      button(input.changeCard), button(input.spellcard)};
}

void recordInput(std::vector<MacroItem>& steps, const VornLib::KeyInput& input) {
    if (steps.empty() || !keyInputEquals(steps.back().input, input)) {
        // `frames` counts the frames after the first, so an input held for 5 frames ends with 4.
        steps.push_back({normalised(input), 0});
    } else {
        steps.back().frames++;
    }
}

void trimIdleStart(std::vector<MacroItem>& steps, bool dummyJump, bool periodKnown, std::uint32_t period) {
    // Equal inputs in a row share one step, so only the first step can be the idle start.
    if (steps.empty() || !keyInputEquals(steps.front().input, VornLib::KeyInput{})) {
        return;
    }
    if (!dummyJump) {
        steps.erase(steps.begin());
    } else if (periodKnown && period != 0) {
        // Whole jump cycles are dropped and the phase is kept: 95 idle frames with a period of 40
        // become 15. With an unknown period the step stays as it is.
        steps.front().frames %= period;
    }
}

bool isHoldable(std::uint16_t action) {
    switch (action) {
        case 4:   // walk forward
        case 5:   // walk backward
        case 200: // forward dash
        case 201: // backdash
        case flightAction:
        case 435:
        case 436:
            return true;
        default:
            return false;
    }
}

std::optional<std::string> recordedName(std::uint16_t action, std::int32_t character) {
    std::optional<std::string> name = printedActionName(action, character);
    // Flight gets a fixed label, but only where the table has a name for it at all.
    if (name && action == flightAction) {
        return "Flight";
    }
    return name;
}

// Sorts one frame into the recording. It updates `last` and the frame count in place, but adding
// `fresh` to the list is left to the caller.
RecordOutcome recordFrame(RecordedAction* last, const RecordedFrame& frame, std::uint32_t& framesSinceAction,
                          RecordedAction& fresh) {
    // A flight's direction is its speed on the frame after it started.
    if (last != nullptr && last->action == flightAction && last->horizontalSpeed == 0 && last->verticalSpeed == 0) {
        last->horizontalSpeed = frame.horizontalSpeed;
        last->verticalSpeed = frame.verticalSpeed;
    }
    if (last != nullptr && last->action == frame.action && isHoldable(frame.action)) {
        // The frame that added the action was not counted, so the second one sets 2 and the third
        // gives 3. A hold returns before the frame count moves, so the next action's delay runs
        // from the end of the hold.
        last->holdFrames += last->holdFrames == 0 ? 2 : 1;
        return RecordOutcome::held;
    }
    if (frame.action != 0 && frame.isMove) {
        if (!frame.named) {
            // An action that cannot be listed still takes time, which has to show up in the next
            // action's delay.
            framesSinceAction++;
            return RecordOutcome::unnamed;
        }
        fresh = RecordedAction{};
        fresh.action = frame.action;
        fresh.delay = framesSinceAction;
        framesSinceAction = 0;
        return RecordOutcome::added;
    }
    // Before the first action only the dummy's jumps move the count.
    if (last != nullptr) {
        framesSinceAction++;
    }
    return RecordOutcome::idle;
}

// States 1 and 3 only step on, as their preview has yet to be judged; 2 judges the replayed
// actions and 4 the macro. A combo that needs its macro goes 1, 2, 3, 4, 0.
VerificationStep verificationStep(int state, bool met) {
    constexpr int confirm = VornLib::Sound::confirm;
    constexpr int refuse = VornLib::Sound::refuse;
    switch (state) {
        case 1:
            return {2, std::nullopt, false, false};
        case 2:
            return met ? VerificationStep{0, confirm, false, false} : VerificationStep{3, refuse, true, false};
        case 3:
            return {4, std::nullopt, false, false};
        case 4:
            return met ? VerificationStep{0, confirm, false, false} : VerificationStep{0, refuse, false, true};
        default:
            return {};
    }
}

std::string macroFailedText(const std::string& path, bool saved) {
    std::string text = "The dummy couldn't reproduce your combo even with macro inputs.\n\nThis is a bug. ";
    if (saved) {
        text += "The trial has been saved to " + path + erroredSuffix +
                ".\nPlease send that file to the mod's developers, with the character and the combo you played.";
    } else {
        text += "The trial could not be saved to " + path + erroredSuffix + " either.";
    }
    return text + "\n\nYour recorded combo has been saved without the macro inputs so you are free to try to fix it "
                  "using the combo editor.";
}

// World y points up and screen y down, hence the negation. A doll at (480, 0) with the camera at
// (-320, 420) and scale 1 gives x 135, y 388 and size 64; at scale 0.5 it gives 67, 194 and 32,
// fractions cut off.
CursorRect dollCursorRect(float dollX, float dollY, float cameraX, float cameraY, float scale) {
    float x = (dollX - 25.0f + cameraX) * scale;
    float y = (-(dollY + 32.0f) + cameraY) * scale;
    auto size = static_cast<unsigned>(64.0f * scale);
    return {static_cast<int>(x), static_cast<int>(y), size, size};
}

std::optional<std::uint32_t> moveDollCursor(std::uint32_t cursor, std::size_t dolls, std::int32_t horizontal,
                                            std::int32_t vertical) {
    auto addSlot = static_cast<std::uint32_t>(dolls);
    // Exactly 1 or -1 is the first frame of a press, so holding does not repeat. With 2 dolls the
    // stops are 0, 1 and the add slot 2.
    if (horizontal == -1 || vertical == -1) {
        return cursor == 0 ? addSlot : cursor - 1;
    }
    if (horizontal == 1 || vertical == 1) {
        return cursor >= addSlot ? 0 : cursor + 1;
    }
    return std::nullopt;
}

bool dollCountAsksReset(std::size_t dolls, std::size_t objects, bool vanishing, std::uint32_t resetsInARow) {
    return 2 * dolls != objects && !vanishing && resetsInARow < maxDollCountResets;
}

bool canToggleOptional(const ComboMoves& moves, std::size_t index) {
    if (index >= moves.size()) {
        return false;
    }
    return index + 1 != moves.size() || moves[index]->optional;
}

std::uint32_t wrapStep(std::uint32_t cursor, std::size_t size, int step) {
    // A remainder by zero is undefined, so an empty list yields 0.
    if (size == 0) {
        return 0;
    }
    auto n = static_cast<std::int64_t>(size);
    // Adding the size first keeps a step back from 0 positive: with 3 items, (0 + 3 - 1) % 3 is 2.
    // The signed 64-bit type lets the next line correct larger backward steps.
    std::int64_t next = (static_cast<std::int64_t>(cursor) + n + step) % n;
    return static_cast<std::uint32_t>(next < 0 ? next + n : next);
}

} // namespace EditorLoop
