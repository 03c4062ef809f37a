/*
 * Lets a test run Lua code in a state and look at what came of it: the error as text, the globals
 * as C++ values. The two readers push one value and pop it again, leaving the stack as they found
 * it.
 */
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

inline std::string globalString(Scripting::Lua::State& state, const char* name) {
    lua_getglobal(state, name);
    // Copied into a std::string before the pop, after which Lua may free its own text.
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
