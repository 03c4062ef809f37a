#include "Scripting/ScriptApi/MusicLoopHook.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/Patch.hpp"
#include "VornLib/Records.hpp"

namespace ScriptApi {

namespace {

using LoopPointReader = int(__stdcall*)(void* music);

double pendingLoopStart = 0;
double pendingLoopEnd = 0;
const void* armedBy = nullptr;
VornLib::CallRedirect<LoopPointReader> loopPointRedirect;

// Runs in place of the game's loop-point reader, once.
int __stdcall bgmLoopHook(void* music) {
    auto* object = static_cast<VornLib::MusicObject*>(music);
    object->loopStart = pendingLoopStart;
    object->loopEnd = pendingLoopEnd;
    loopPointRedirect.restore();
    armedBy = nullptr;
    return 1;
}

} // namespace

void playBgmWithLoop(const void* owner, const char* path, double loopStart, double loopEnd) {
    pendingLoopStart = loopStart;
    pendingLoopEnd = loopEnd;
    // Armed already: the saved target is the game's, never the hook itself.
    if (!loopPointRedirect) {
        loopPointRedirect = VornLib::CallRedirect<LoopPointReader>("script music loop points",
                                                                   VornLib::Address::musicLoopPointCall, &bgmLoopHook);
    }
    armedBy = owner;
    VornLib::playMusic(path);
}

void disarmBgmLoopHook(const void* owner) {
    if (loopPointRedirect && armedBy == owner) {
        loopPointRedirect.restore();
        armedBy = nullptr;
    }
}

bool isScriptBgmLoopHookArmed() {
    return static_cast<bool>(loopPointRedirect);
}

} // namespace ScriptApi
