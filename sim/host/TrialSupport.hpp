#pragma once
// The host's music loading as trials meet it: the music routine loads the track through a relative
// call that reads the track's loop points into the music object.
#include <cstdint>
#include "VornLib/Address.hpp"

namespace Sim {

namespace TrialSupportAddress {
// Music loading (stdcall, music object); its relative call at +5 reads the loop points.
inline constexpr unsigned musicLoad = VornLib::Address::musicLoad;
inline constexpr unsigned loopPointCall = VornLib::Address::musicLoopPointCall;
} // namespace TrialSupportAddress

// Loop points of the last music load, as the music object holds them after the load.
struct MusicLoop {
    double start;
    double end;
};
MusicLoop lastMusicLoop();
// The loop points the game's own reader gives every track.
inline constexpr double trackLoopStart = 1.5;
inline constexpr double trackLoopEnd = 90.25;

// While deferred, music requests wait (as the game's loader thread makes them) until run.
void deferMusicLoads(bool deferred);
void runDeferredMusicLoads();

// Lays out the music routine and its loading code (called by installHost).
void installTrialSupport();

} // namespace Sim
