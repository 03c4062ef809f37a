#pragma once
// The player's way through a trial's expected moves, and the inputs that replay them: what the
// player's trial follows and demonstrates and what the editor's previews replay. Portable (the move
// tables aside).
#include <cstdint>
#include <vector>
#include "Trial/ComboTrial/ComboMove.hpp"
#include "Trial/ComboTrial/ComboTrialSetup.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"
#include "VornLib/DrawUtils/DxVornColor.hpp"
#include "VornLib/Records.hpp"

namespace ComboProgress {

// Position of the next expected move after the player's current action: a move after a run of
// optional moves counts as well as the first of them.
std::size_t advance(const ComboMoves& moves, std::size_t current, const MoveState& player, std::int32_t character);
// Every move from `current` to the end is optional (true at the end).
bool restOptional(const ComboMoves& moves, std::size_t current);

// The player's input in a demo driven by the moves' demo inputs. `direction` is the player's facing.
VornLib::KeyInput demoInput(const ComboMoves& moves, std::size_t current, std::uint32_t delayCounter,
                            std::int32_t direction);
// One frame of a demo's progress through the moves (with no macro): the move's delay, its demo
// inputs looping, then the next move once the player performs it (and has charged it).
// Every move's demo back at its first input frame, no charge under way: each attempt's demo starts so.
void rewindDemo(ComboMoves& moves);
void stepDemo(ComboMoves& moves, std::size_t& current, std::uint32_t& delayCounter, const MoveState& player,
              std::int32_t character);
// The macro's input of this frame into `input`; past the last step the input passes unchanged.
void playMacro(const std::vector<MacroItem>& macro, std::uint32_t& index, std::uint32_t& frame,
               VornLib::KeyInput& input);

// How the move list shows each move.
enum class ListColour { green, grey, yellow, white };
// Colour of each move in the list: the moves done grey, the current one and those reachable past a
// run of optional moves from it green, the other optional ones yellow, the rest white. `editing` (the
// editor's combo mode) shows the optional flags alone: optional moves yellow, the rest white.
std::vector<ListColour> moveColours(const ComboMoves& moves, std::size_t current, bool editing);
// The tint a list colour draws with.
VornLib::DrawUtils::DxVornColor tintOf(ListColour colour);

} // namespace ComboProgress
