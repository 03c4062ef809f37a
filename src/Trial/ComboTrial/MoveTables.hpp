#pragma once
// Move notation tables and the recognition of a character's current move.
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "VornLib/Records.hpp"

// Notation name ("5a", "jdskill2c", "sc201") to the action id that getMoveAction reports for it.
extern const std::map<std::string, std::uint16_t> moveNames;
// Notation name to the input frames that make a character perform the move, one per game frame.
// Horizontal 1 is towards the facing direction.
extern const std::map<std::string, std::vector<VornLib::KeyInput>> moveInputs;
// Character id to its special-move motions ("236", "214", ...) in skill-slot order.
// Start-up adds the expansion characters.
extern std::map<std::int32_t, std::vector<std::string>> characterMotions;

// The fields of a character that move recognition reads.
struct MoveState {
    std::uint16_t action = 0;
    std::uint16_t actionBlockId = 0;
    std::uint16_t animationCounter = 0;
    std::uint32_t frameCount = 0;
    float horizontalSpeed = 0;
    std::int8_t direction = 1;
    std::uint16_t orreriesTimeLeft = 0;
};

// The action id under which a character's current action is recognised; a few host states
// become pseudo ids so that sub-moves can be told apart.
std::uint16_t getMoveAction(const MoveState& state, std::int32_t character);
// True when the character performs `action` and is on the frame at which it counts.
bool isMoveAction(std::uint16_t action, const MoveState& state, std::int32_t character);
