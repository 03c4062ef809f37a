#pragma once
// The global table `enums`: directions, sound effects, colours, characters and actions by name.
#include <cstdint>
#include <map>
#include <string>
#include "Scripting/Lua/LuaState.hpp"

namespace ScriptApi {

// Each member is an ordered map filled in list order, so a name listed twice keeps its first value.
const std::map<std::string, int>& directionValues();
const std::map<std::string, int>& soundEffectValues();
const std::map<std::string, int>& characterValues();
const std::map<std::string, int>& actionValues();

// Fills `enums` (made when absent) with directions, sfxs, colors, characters and actions. Color must
// be registered first: the colours are Color records.
void registerEnums(Scripting::Lua::State& state);

} // namespace ScriptApi
