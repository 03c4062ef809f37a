/*
 * Follows a list of read combo moves frame by frame: it finds which expected move the player has
 * just done, plays the moves as a demo, feeds a recorded macro and colours the move list. The
 * index of the current move and the delay counter belong to the caller, while each move carries
 * its own input step and charge counter. demoInput only reads this state and stepDemo moves it on,
 * both applying the same delay test.
 */
#include "Trial/ComboTrial/ComboProgress.hpp"

namespace ComboProgress {

std::size_t advance(const ComboMoves& moves, std::size_t current, const MoveState& player, std::int32_t character) {
    std::uint16_t performed = getMoveAction(player, character);
    for (std::size_t i = current; i < moves.size(); i++) {
        // A later move can be matched only while every move from the current one up to it is
        // optional. With moves 2 and 3 optional and current at 2, doing move 4 returns 5.
        if (i > current && !moves[i - 1]->optional) {
            break;
        }
        for (std::uint16_t alternative : moves[i]->actions) {
            if (performed == alternative && isMoveAction(alternative, player, character)) {
                return i + 1;
            }
        }
    }
    return current;
}

// Also true when the index is at the end of the list, as nothing is left to do.
bool restOptional(const ComboMoves& moves, std::size_t current) {
    for (std::size_t i = current; i < moves.size(); i++) {
        if (!moves[i]->optional) {
            return false;
        }
    }
    return true;
}

VornLib::KeyInput demoInput(const ComboMoves& moves, std::size_t current, std::uint32_t delayCounter,
                            std::int32_t direction) {
    if (current >= moves.size()) {
        return {};
    }
    const ComboMove& move = *moves[current];
    // Until the delay has passed the demo gives a neutral input.
    if (move.delay > delayCounter || move.demoInputs.empty()) {
        return {};
    }
    VornLib::KeyInput input;
    if (move.chargeCounter != 0) {
        // A held input: the counters of the last frame keep growing while the charge runs.
        input = move.demoInputs.back();
        for (std::int32_t* counter : {&input.horizontal, &input.vertical, &input.a, &input.b, &input.c, &input.d,
                                      &input.changeCard, &input.spellcard}) {
            *counter *= 2;
        }
    } else {
        input = move.demoInputs[move.inputStep % move.demoInputs.size()];
    }
    // The stored inputs are written for one facing; a direction of -1 swaps left and right.
    input.horizontal *= direction;
    return input;
}

// Resets only what the moves hold; the caller has to reset its own index and delay counter.
void rewindDemo(ComboMoves& moves) {
    for (auto& move : moves) {
        move->chargeCounter = 0;
        move->inputStep = 0;
    }
}

void stepDemo(ComboMoves& moves, std::size_t& current, std::uint32_t& delayCounter, const MoveState& player,
              std::int32_t character) {
    if (current >= moves.size()) {
        return;
    }
    ComboMove& move = *moves[current];
    // A delay of 10 uses up ten calls here, and the eleventh goes on to the inputs.
    if (delayCounter < move.delay) {
        delayCounter++;
        return;
    }
    if (!move.demoInputs.empty()) {
        // Wraps round, so the inputs repeat until the game recognises the move.
        move.inputStep = static_cast<std::uint32_t>((move.inputStep + 1) % move.demoInputs.size());
    }
    auto next = [&] {
        // The delay counter restarts as well, so the following move waits its full delay.
        move.inputStep = 0;
        move.chargeCounter = 0;
        delayCounter = 0;
        current++;
    };
    if (!move.actions.empty()) {
        std::uint16_t first = move.actions.front();
        if (getMoveAction(player, character) == first && isMoveAction(first, player, character)) {
            if (move.chargeTime == 0) {
                next();
                return;
            }
            move.chargeCounter++;
        }
    }
    if (move.chargeCounter != 0) {
        if (move.chargeCounter == move.chargeTime) {
            next();
        } else {
            move.chargeCounter++;
        }
    }
}

// Leaves `input` untouched once the macro has run out. The frame is counted before the comparison,
// so an item with 0 frames still gives its input for one call.
void playMacro(const std::vector<MacroItem>& macro, std::uint32_t& index, std::uint32_t& frame,
               VornLib::KeyInput& input) {
    if (index >= macro.size()) {
        return;
    }
    const MacroItem& item = macro[index];
    input = item.input;
    frame++;
    if (frame > item.frames) {
        index++;
        frame = 0;
    }
}

std::vector<ListColour> moveColours(const ComboMoves& moves, std::size_t current, bool editing) {
    std::vector<ListColour> colours;
    colours.reserve(moves.size());
    for (std::size_t i = 0; i < moves.size(); i++) {
        bool optional = moves[i]->optional;
        if (editing) {
            colours.push_back(optional ? ListColour::yellow : ListColour::white);
        } else if (i == current) {
            colours.push_back(ListColour::green);
        } else if (i < current) {
            colours.push_back(ListColour::grey);
        } else if (optional) {
            colours.push_back(ListColour::yellow);
        } else {
            // Reachable by skipping the run of optional moves just before it, when that run holds the current move.
            bool reachable = false;
            // With moves 1 and 2 optional and the player at 1, move 3 is green: the walk back
            // passes 2 and meets 1. A required move in between stops it, and the entry stays
            // white.
            for (std::size_t j = i; j > 0 && moves[j - 1]->optional && !reachable; j--) {
                reachable = j - 1 == current;
            }
            colours.push_back(reachable ? ListColour::green : ListColour::white);
        }
    }
    return colours;
}

VornLib::DrawUtils::DxVornColor tintOf(ListColour colour) {
    switch (colour) {
        case ListColour::green:
            return {96, 255, 96, 255};
        case ListColour::grey:
            return {96, 96, 96, 255};
        case ListColour::yellow:
            return {255, 255, 96, 255};
        // White leaves the switch so that the return below also serves a value outside the
        // enumeration.
        case ListColour::white:
            break;
    }
    return {255, 255, 255, 255};
}

} // namespace ComboProgress
