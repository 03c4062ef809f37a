#pragma once
// Music with loop points for scripts, as a request of the library's loop-point owner: the next music
// load of the game gets the given loop points, and every load after it reads the track's own.

namespace ScriptApi {

// Asks for the loop points (a second request before the game's load only replaces the points) and
// plays the file. owner names the animation that asked.
void playBgmWithLoop(const void* owner, const char* path, double loopStart, double loopEnd);

// Withdraws the request when owner made it and the game has not loaded the music yet: an animation
// that ends or fails leaves no request behind.
void disarmBgmLoopHook(const void* owner);

bool isScriptBgmLoopHookArmed();

} // namespace ScriptApi
