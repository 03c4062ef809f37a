#pragma once
// The game's own objects as scripts see them: Camera, BattleManager, ObjListManager, Character and
// Object, and the opaque records they hold. References to game objects check at every use that the
// game still has the object, so a script holding one after the game freed it gets an error, never
// the freed memory.
#include <lua.hpp>
#include "Scripting/Lua/LuaState.hpp"

class LuaBattleAnimation;

namespace ScriptApi {

void registerCamera(Scripting::Lua::State& state);
void registerBattleManager(Scripting::Lua::State& state);
void registerObjectList(Scripting::Lua::State& state);
// Character.new adds what it creates to the animation's created characters.
void registerCharacters(Scripting::Lua::State& state, LuaBattleAnimation& animation);

// Sets the global battleMgr to the game's battle manager.
void publishBattleManager(lua_State* L);

// Frees a character a script created: its own destructor without freeing, then the game heap.
void destroyCreatedCharacter(void* character);

} // namespace ScriptApi
