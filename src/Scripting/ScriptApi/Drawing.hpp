#pragma once
// The drawing usertypes: RectangleShape, Sprite, Texture and TextureRect.
#include "Scripting/Lua/LuaState.hpp"

namespace ScriptApi {

void registerDrawing(Scripting::Lua::State& state);
void registerTextureRect(Scripting::Lua::State& state);

} // namespace ScriptApi
