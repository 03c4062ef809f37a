#pragma once
// Plain records scripts make and pass: RenderInfo, Color and PlayerInfo (portable; TextureRect
// comes with the drawing types).
#include "Scripting/Lua/LuaState.hpp"

namespace ScriptApi {

void registerRenderInfo(Scripting::Lua::State& state);
void registerColor(Scripting::Lua::State& state);
void registerPlayerInfo(Scripting::Lua::State& state);

} // namespace ScriptApi
