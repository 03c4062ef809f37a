#pragma once
// The global functions and values of the script interface.
#include <string>
#include "Scripting/Lua/LuaState.hpp"

class LuaBattleAnimation;

namespace ScriptApi {

// getLocal, playBGM, playBgm, loadPalette, getTrialScores, camera, playSFX, playSfx (packPath is the
// animation's own).
void registerGlobals(Scripting::Lua::State& state, LuaBattleAnimation& animation);

// The locale name up to its first "-": en-US gives en, zh-Hans-CN gives zh.
inline std::string languageOfLocale(const std::string& locale) {
    return locale.substr(0, locale.find('-'));
}

} // namespace ScriptApi
