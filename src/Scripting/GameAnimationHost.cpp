/*
 * Connects Lua animations to the running game by filling an AnimationHost with functions.
 */
#include "Scripting/GameAnimationHost.hpp"
#include "Common/MessageBoxes.hpp"
#include "Scripting/ScriptApi/GameObjectBindings.hpp"
#include "Scripting/ScriptApi/ScriptApi.hpp"
#include "VornLib/Host.hpp"

namespace {

// Reads the variable on each call, so the constant table still gives the current scene.
int sceneId() {
    return VornLib::sceneId;
}

void showError(const char* text, const char* caption) {
    showMessageBox(text, caption, errorBox);
}

// Filled by position: the order must match AnimationHost's fields.
const AnimationHost host{sceneId,
                         ScriptApi::publishBattleManager,
                         showError,
                         ScriptApi::destroyCreatedCharacter,
                         ScriptApi::registerScriptApi,
                         ScriptApi::releaseScriptHooks};

} // namespace

const AnimationHost& gameAnimationHost() {
    return host;
}
