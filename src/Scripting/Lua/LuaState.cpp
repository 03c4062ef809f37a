#include "Scripting/Lua/LuaState.hpp"
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Scripting::Lua {

namespace detail {

void ErrorText::store(const char* message) {
    std::size_t length = std::strlen(message);
    if (length >= sizeof(text)) {
        length = sizeof(text) - 1;
    }
    std::memcpy(text, message, length);
    text[length] = '\0';
}

void raise(lua_State* L, const ErrorText& error) {
    lua_pushstring(L, error.text);
    lua_error(L);
    std::abort(); // not reached
}

int tracebackHandler(lua_State* L) {
    const char* message = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : unknownErrorText;
    luaL_traceback(L, L, message, 1);
    return 1;
}

} // namespace detail

namespace {

// Everything runs protected, so reaching the panic handler is a bug: report it and stop.
int panic(lua_State* L) {
    const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : unknownErrorText;
    std::fprintf(stderr, "Lua error outside a protected call: %s\n", message);
    std::abort();
}

// load(chunk [, chunkname [, mode [, env]]]) with the mode forced to text.
int textOnlyLoad(lua_State* L) {
    if (lua_gettop(L) < 3) {
        lua_settop(L, 3);
    }
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, LUA_MULTRET);
    return lua_gettop(L);
}

// loadfile([filename [, mode [, env]]]) with the mode forced to text.
int textOnlyLoadfile(lua_State* L) {
    if (lua_gettop(L) < 2) {
        lua_settop(L, 2);
    }
    lua_pushliteral(L, "t");
    lua_replace(L, 2);
    int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, LUA_MULTRET);
    return lua_gettop(L);
}

int textOnlyDofile(lua_State* L) {
    const char* name = luaL_optstring(L, 1, nullptr);
    lua_settop(L, 1);
    if (luaL_loadfilex(L, name, "t") != LUA_OK) {
        return lua_error(L);
    }
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// The Lua-file searcher of require, loading text chunks only. Upvalue 1: the package table.
int textOnlySearcher(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    if (!lua_istable(L, lua_upvalueindex(1))) {
        return luaL_error(L, "package table missing");
    }
    lua_getfield(L, lua_upvalueindex(1), "searchpath");
    lua_pushvalue(L, 1);
    lua_getfield(L, lua_upvalueindex(1), "path");
    if (lua_type(L, -1) != LUA_TSTRING) {
        return luaL_error(L, "'package.path' must be a string");
    }
    lua_call(L, 2, 2);
    if (lua_isnil(L, -2)) {
        return 1; // the "no file" text
    }
    lua_pop(L, 1);
    const char* file = lua_tostring(L, -1);
    if (file == nullptr) {
        return luaL_error(L, "bad result of package.searchpath");
    }
    if (luaL_loadfilex(L, file, "t") != LUA_OK) {
        return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file, lua_tostring(L, -1));
    }
    lua_pushvalue(L, -2);
    return 2;
}

void wrapGlobal(lua_State* L, const char* name, lua_CFunction wrapper) {
    lua_getglobal(L, name);
    lua_pushcclosure(L, wrapper, 1);
    lua_setglobal(L, name);
}

void openSafeLibraries(lua_State* L) {
    static const luaL_Reg libraries[] = {
        {LUA_GNAME, luaopen_base},         {LUA_LOADLIBNAME, luaopen_package}, {LUA_COLIBNAME, luaopen_coroutine},
        {LUA_STRLIBNAME, luaopen_string},  {LUA_TABLIBNAME, luaopen_table},    {LUA_MATHLIBNAME, luaopen_math},
        {LUA_DBLIBNAME, luaopen_debug},    {LUA_UTF8LIBNAME, luaopen_utf8},
    };
    for (const luaL_Reg& library : libraries) {
        luaL_requiref(L, library.name, library.func, 1);
        lua_pop(L, 1);
    }

    // Precompiled chunks can corrupt memory: every loading path takes text only.
    wrapGlobal(L, "load", textOnlyLoad);
    wrapGlobal(L, "loadfile", textOnlyLoadfile);
    lua_pushcfunction(L, textOnlyDofile);
    lua_setglobal(L, "dofile");

    // No native code: no loadlib, no C searchers; keep the preload searcher and a text-only Lua one.
    lua_getglobal(L, LUA_LOADLIBNAME);
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_getfield(L, -1, "searchers");
    lua_rawgeti(L, -1, 1);
    lua_newtable(L);
    lua_insert(L, -2);
    lua_rawseti(L, -2, 1);
    lua_pushvalue(L, -3);
    lua_pushcclosure(L, textOnlySearcher, 1);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, -3, "searchers");
    lua_pop(L, 2);
}

} // namespace

State::State() : _state(luaL_newstate()) {
    if (_state == nullptr) {
        throw Error("not enough memory for a Lua state");
    }
    lua_atpanic(_state, panic);
}

State::~State() { lua_close(_state); }

void State::openLibraries() {
    protect([](lua_State* L) { openSafeLibraries(L); });
}

void State::throwTop() {
    std::string message = lua_type(_state, -1) == LUA_TSTRING ? lua_tostring(_state, -1) : unknownErrorText;
    lua_pop(_state, 1);
    throw Error(message);
}

CallResult State::call(int nargs, int nresults) {
    lua_State* L = _state;
    int function = lua_gettop(L) - nargs;
    lua_pushcfunction(L, detail::tracebackHandler);
    lua_insert(L, function);
    int status = lua_pcall(L, nargs, nresults, function);
    lua_remove(L, function);
    if (status == LUA_OK) {
        return {true, {}};
    }
    CallResult result{false, lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : unknownErrorText};
    lua_pop(L, 1);
    return result;
}

void State::runFile(const char* path) {
    if (luaL_loadfilex(_state, path, "t") != LUA_OK) {
        throwTop();
    }
    CallResult result = call(0, 0);
    if (!result.ok) {
        throw Error(result.error);
    }
}

void State::runString(std::string_view code, const char* chunkName) {
    if (luaL_loadbufferx(_state, code.data(), code.size(), chunkName, "t") != LUA_OK) {
        throwTop();
    }
    CallResult result = call(0, 0);
    if (!result.ok) {
        throw Error(result.error);
    }
}

} // namespace Scripting::Lua
