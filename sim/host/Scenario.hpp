#pragma once
// The game's scenario player as the simulation has it: the routines at their addresses on a record of
// the game's size. A scenario file (".cv0", coded as VornLib/ScenarioFormat.hpp says) is read through
// the game's loaders; each line is one step the player shows for 30 frames. Every call is a
// "scenario" event of the log, and a call out of order (advancing a record that was never set up,
// loading one not prepared) is logged with an "error" field.
namespace Sim {

void installScenarioPlayer();

} // namespace Sim
