/*
 * Fills one Lua state with the script interface by running each group's registration in a fixed
 * sequence, and later releases the music hook. The animation goes to the character and global
 * bindings; the other groups need just the state.
 */
#include "Scripting/ScriptApi/ScriptApi.hpp"
#include "Scripting/Dialogs/DialogBindings.hpp"
#include "Scripting/ScriptApi/Drawing.hpp"
#include "Scripting/ScriptApi/Enums.hpp"
#include "Scripting/ScriptApi/GameObjectBindings.hpp"
#include "Scripting/ScriptApi/Globals.hpp"
#include "Scripting/ScriptApi/MusicLoopHook.hpp"
#include "Scripting/ScriptApi/Records.hpp"
#include "Scripting/ScriptApi/Vectors.hpp"

namespace ScriptApi {

void registerScriptApi(Scripting::Lua::State& state, LuaBattleAnimation& animation) {
    registerDrawing(state);
    registerVectors(state);
    Dialogs::registerDialogs(state);
    registerRenderInfo(state);
    registerTextureRect(state);
    registerColor(state);
    registerCamera(state);
    registerBattleManager(state);
    registerObjectList(state);
    registerPlayerInfo(state);
    registerCharacters(state, animation);
    registerEnums(state);
    registerGlobals(state, animation);
}

// The hook is matched by the animation's address, so pass the same object that registerScriptApi
// was given.
void releaseScriptHooks(LuaBattleAnimation& animation) {
    disarmBgmLoopHook(&animation);
}

} // namespace ScriptApi
