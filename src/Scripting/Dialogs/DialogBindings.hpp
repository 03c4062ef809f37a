#pragma once
// The dialog usertype scripts make: StandDialog.
#include "Scripting/Lua/LuaState.hpp"

namespace Dialogs {

void registerDialogs(Scripting::Lua::State& state);

} // namespace Dialogs
