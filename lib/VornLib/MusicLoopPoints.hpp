#pragma once
// The one owner of the music load's loop-point call. The trial, the scripts and the pack outro each
// ask for loop points by arming a request under their own owner; the owner holds the one redirect
// while any request waits. The game's next music load takes the newest request's points and every
// request with it (each was for that load), and the call goes back to the game's reader. An owner
// that ends withdraws its request, so no request outlives its owner and no client takes another's
// hook for the game's routine. Game thread only.

namespace VornLib::MusicLoopPoints {

// owner's request: the next music load gets start and end. A second request of the same owner
// before that load replaces its points and makes it the newest.
void arm(const void* owner, double start, double end);

// Withdraws owner's request if it still waits; with none left the game's reader is called again.
void disarm(const void* owner);

// True while owner's request waits for the game's next music load.
bool armedBy(const void* owner);

// True while the call is redirected (any request waits).
bool armed();

} // namespace VornLib::MusicLoopPoints
