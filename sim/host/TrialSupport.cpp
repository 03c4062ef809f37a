/*
 * Plays the part of music loading without sound: a request clears one shared music object, runs
 * the load routine on it and logs the loop points found there. While loads are deferred, requests
 * queue up as paths until runDeferredMusicLoads takes them in order. The load routine is a few
 * bytes of machine code whose relative call leads to readTrackLoopPoints.
 */
#include "host/TrialSupport.hpp"
#include <cstring>
#include <string>
#include <vector>
#include "host/Host.hpp"
#include "host/SimLog.hpp"
#include "VornLib/Routines.hpp"

namespace Sim {
namespace {

namespace A = VornLib::Address;
namespace TA = TrialSupportAddress;

VornLib::MusicObject musicObject;

// The game's own loop-point reader: every track loops between the same two points.
int __stdcall readTrackLoopPoints(void* music) {
    auto* object = static_cast<VornLib::MusicObject*>(music);
    object->loopStart = trackLoopStart;
    object->loopEnd = trackLoopEnd;
    return 1;
}

bool musicDeferred = false;
std::vector<std::string> deferredMusic;

void loadMusic(const char* path) {
    // Cleared first, so loop points left from the previous track cannot pass for this one's.
    std::memset(&musicObject, 0, sizeof(musicObject));
    VornLib::Routine::musicLoad(&musicObject);
    log().event("music",
                {{"path", path ? path : ""}, {"loopStart", musicObject.loopStart}, {"loopEnd", musicObject.loopEnd}});
}

void __cdecl hostPlayMusic(const char* path) {
    if (musicDeferred) {
        deferredMusic.emplace_back(path ? path : "");
        return;
    }
    loadMusic(path);
}

} // namespace

// Switching this off does not load what is already waiting.
void deferMusicLoads(bool deferred) {
    musicDeferred = deferred;
}

void runDeferredMusicLoads() {
    std::vector<std::string> paths;
    // Empties the queue before loading; loadMusic bypasses the deferred flag, so nothing is queued
    // again.
    paths.swap(deferredMusic);
    for (const std::string& path : paths) {
        loadMusic(path.c_str());
    }
}

MusicLoop lastMusicLoop() {
    return {musicObject.loopStart, musicObject.loopEnd};
}

void installTrialSupport() {
    installRoutine(VornLib::Routine::playMusic, &hostPlayMusic);
    // mov eax, [esp+4]; push eax; call readTrackLoopPoints; ret 4
    writeBytes(TA::musicLoad, {0x8B, 0x44, 0x24, 0x04, 0x50, 0xE8, 0, 0, 0, 0, 0xC2, 0x04, 0x00});
    // A relative call counts from the end of its 5 bytes, and the operand begins one byte after
    // the opcode.
    std::int32_t displacement =
            static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(&readTrackLoopPoints) - (TA::loopPointCall + 5));
    std::memcpy(reinterpret_cast<void*>(TA::loopPointCall + 1), &displacement, 4);
}

} // namespace Sim
