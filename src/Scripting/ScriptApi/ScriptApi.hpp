#pragma once
// The script interface every Lua battle animation registers before its script runs.
#include <lua.hpp>
#include "Scripting/Lua/LuaState.hpp"

class LuaBattleAnimation;

namespace ScriptApi {

// Usertypes, then Character and Object, then `enums`, then the globals, in the order scripts of the
// game's other mods rely on. The one entry point: everything a script can reach is registered here.
void registerScriptApi(Scripting::Lua::State& state, LuaBattleAnimation& animation);

// What an animation gives back when it ends or fails: the music hook it armed.
void releaseScriptHooks(LuaBattleAnimation& animation);

} // namespace ScriptApi
