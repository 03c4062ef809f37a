#include "Scripting/ScriptApi/MusicLoopHook.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/MusicLoopPoints.hpp"

namespace ScriptApi {

namespace {

// The animation that made the scripts' request (its address is the request's owner); only that
// animation withdraws it.
const void* armedBy = nullptr;

} // namespace

void playBgmWithLoop(const void* owner, const char* path, double loopStart, double loopEnd) {
    // Scripts share one request: a second animation's playBGM replaces the first one's points.
    VornLib::MusicLoopPoints::arm(&armedBy, loopStart, loopEnd);
    armedBy = owner;
    VornLib::playMusic(path);
}

void disarmBgmLoopHook(const void* owner) {
    if (armedBy == owner) {
        VornLib::MusicLoopPoints::disarm(&armedBy);
        armedBy = nullptr;
    }
}

bool isScriptBgmLoopHookArmed() {
    return VornLib::MusicLoopPoints::armedBy(&armedBy);
}

} // namespace ScriptApi
