#pragma once
#include <gtest/gtest.h>
#include <string>
#include "Scripting/Lua/LuaState.hpp"

namespace LuaTest {

// Runs code and returns the error text, or "" when it ran.
inline std::string errorOf(Scripting::Lua::State& state, const std::string& code) {
    try {
        state.runString(code);
        return "";
    } catch (const Scripting::Lua::Error& e) {
        return e.what();
    }
}

// What no script can do any more, for tests of the defences behind it: finalize(object) runs the
// object's own finalizer now, dropMetatable(object) takes its metatable away (so it goes without
// finalizer), lendMetatable(object, other) gives it the metatable of other.
inline void addTestHooks(Scripting::Lua::State& state) {
    state.setGlobalFunction("finalize", [](lua_State* L) {
        // stack: object -> object, metatable, __gc, object
        if (lua_getmetatable(L, 1) == 0) {
            throw Scripting::Lua::Error("no metatable");
        }
        lua_getfield(L, -1, "__gc");
        lua_pushvalue(L, 1);
        if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
            throw Scripting::Lua::Error("finalizer failed");
        }
    });
    state.setGlobalFunction("dropMetatable", [](lua_State* L) {
        lua_pushnil(L);
        lua_setmetatable(L, 1);
    });
    state.setGlobalFunction("lendMetatable", [](lua_State* L) {
        // stack: object, other -> object, other, metatable of other
        if (lua_getmetatable(L, 2) == 0) {
            throw Scripting::Lua::Error("no metatable");
        }
        lua_setmetatable(L, 1);
    });
}

inline std::string globalString(Scripting::Lua::State& state, const char* name) {
    lua_getglobal(state, name);
    std::string value = lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : "<not a string>";
    lua_pop(state, 1);
    return value;
}

inline long long globalInteger(Scripting::Lua::State& state, const char* name) {
    lua_getglobal(state, name);
    long long value = lua_tointeger(state, -1);
    lua_pop(state, 1);
    return value;
}

} // namespace LuaTest
