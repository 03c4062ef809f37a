#pragma once
// The nine two-component vector usertypes scripts use for positions, speeds, sizes and scales.
#include "Scripting/Lua/LuaState.hpp"

namespace ScriptApi {

// Vector2f, Vector2i, Vector2u, Vector2l, Vector2ul, Vector2ll, Vector2ull, Vector2d, Vector2b.
void registerVectors(Scripting::Lua::State& state);

} // namespace ScriptApi
