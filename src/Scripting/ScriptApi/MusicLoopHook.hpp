#pragma once
// The script copy of the one-shot music loop-point hook: the next music load of the game gets the
// given loop points, and every load after it runs the game's own routine again.

namespace ScriptApi {

// Stores the loop points, points the game's loop-point call at the hook (once: a second request
// before the game's load only replaces the points) and plays the file. owner names who asked.
void playBgmWithLoop(const void* owner, const char* path, double loopStart, double loopEnd);

// Puts the game's call back when owner armed the hook and the game has not reached it yet: an
// animation that ends or fails leaves no hook behind.
void disarmBgmLoopHook(const void* owner);

bool isScriptBgmLoopHookArmed();

} // namespace ScriptApi
