#include "Scripting/Lua/LuaState.hpp"
#include "Common/Log.hpp"
#include "Common/PathSafety.hpp"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Scripting::Lua {

Handle Handles::add(void* object, void (*destroy)(void*), std::size_t size) {
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        _slots.emplace_back();
        index = static_cast<std::uint32_t>(_slots.size() - 1);
    }
    Slot& slot = _slots[index];
    slot.object = object;
    slot.destroy = destroy;
    slot.size = size;
    slot.pins = 0;
    slot.released = false;
    _bytes += size;
    return {index, slot.generation};
}

bool Handles::alive(Handle handle) const {
    return handle.slot != 0 && handle.slot < _slots.size() && !_slots[handle.slot].released &&
           _slots[handle.slot].generation == handle.generation;
}

void Handles::release(Handle handle) {
    if (!alive(handle)) {
        return;
    }
    Slot& slot = _slots[handle.slot];
    slot.released = true;
    ++slot.generation; // every copy of the old handle reads as destroyed from now on
    if (slot.pins == 0) {
        finish(handle.slot);
    }
}

void Handles::pin(Handle handle) {
    if (alive(handle)) {
        ++_slots[handle.slot].pins;
    }
}

void Handles::unpin(Handle handle) {
    // The generation has moved on when the object was released while pinned.
    if (handle.slot == 0 || handle.slot >= _slots.size()) {
        return;
    }
    Slot& slot = _slots[handle.slot];
    if (slot.pins == 0 || slot.object == nullptr) {
        return;
    }
    if (--slot.pins == 0 && slot.released) {
        finish(handle.slot);
    }
}

void Handles::finish(std::uint32_t index) {
    Slot& slot = _slots[index];
    void* object = slot.object;
    void (*destroy)(void*) = slot.destroy;
    _bytes -= slot.size;
    slot.object = nullptr;
    slot.destroy = nullptr;
    slot.size = 0;
    slot.pins = 0;
    _free.push_back(index);
    if (destroy != nullptr && object != nullptr) {
        destroy(object);
    }
}

void Handles::destroyAll() {
    for (std::uint32_t index = 1; index < _slots.size(); ++index) {
        Slot& slot = _slots[index];
        if (slot.object != nullptr) {
            slot.released = true;
            ++slot.generation;
            finish(index);
        }
    }
}

bool Sandbox::fits(std::size_t bytes) const {
    std::size_t taken = used + handles.bytes();
    return bytes <= limits.memoryBytes && taken <= limits.memoryBytes - bytes;
}

Sandbox& sandbox(lua_State* L) {
    void* box = nullptr;
    lua_getallocf(L, &box);
    return *static_cast<Sandbox*>(box);
}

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

std::string errorText(lua_State* L, int status) {
    if (status == LUA_ERRMEM) {
        return outOfMemoryText;
    }
    return lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : unknownErrorText;
}

void throwTop(lua_State* L, int status) {
    std::string message = errorText(L, status);
    lua_pop(L, 1);
    throw Error(message);
}

Budget::Budget(lua_State* L) : _sandbox(Lua::sandbox(L)) {
    if (_sandbox.depth++ == 0) {
        _sandbox.executed = 0;
        _sandbox.exceeded = false;
        _sandbox.deadline = std::chrono::steady_clock::now() + _sandbox.limits.time;
    }
}

Budget::~Budget() {
    --_sandbox.depth;
}

} // namespace detail

namespace {

// Every allocation of a state goes through here, counted against its limit (bound objects included).
void* allocate(void* box, void* block, std::size_t oldSize, std::size_t newSize) {
    Sandbox& sandbox = *static_cast<Sandbox*>(box);
    std::size_t old = block != nullptr ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        sandbox.used -= old;
        return nullptr;
    }
    if (newSize > old && !sandbox.fits(newSize - old)) {
        return nullptr; // Lua collects and retries, then raises a memory error
    }
    void* moved = std::realloc(block, newSize);
    if (moved == nullptr) {
        return nullptr;
    }
    sandbox.used = sandbox.used - old + newSize;
    return moved;
}

// Instructions between two looks at the budget.
constexpr int hookInterval = 1000;

// Stops a call that has run past its budget. Once stopped, the hook fires at every instruction, so
// that a script catching the error with pcall cannot carry on: its very next instruction fails too.
void budgetHook(lua_State* L, lua_Debug*) {
    Sandbox& box = sandbox(L);
    int interval = lua_gethookcount(L);
    if (!box.exceeded) {
        box.executed += static_cast<std::uint64_t>(interval);
        box.exceeded = box.executed > box.limits.instructions || std::chrono::steady_clock::now() > box.deadline;
    }
    if (box.exceeded) {
        if (interval != 1) {
            lua_sethook(L, budgetHook, LUA_MASKCOUNT, 1);
        }
        luaL_where(L, 0);
        lua_pushstring(L, tooLongText);
        lua_concat(L, 2);
        lua_error(L);
    }
    if (interval != hookInterval) {
        lua_sethook(L, budgetHook, LUA_MASKCOUNT, hookInterval); // a coroutine stopped in an earlier call
    }
}

// Everything runs protected, so reaching the panic handler is a bug: report it and stop.
int panic(lua_State* L) {
    const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : unknownErrorText;
    logError("Lua error outside a protected call: %s", message);
    std::abort();
}

// The loaders scripts see are these C functions: each loads text only by itself, and none holds
// the library's own loader (which takes binary chunks, and a binary chunk can corrupt memory).

// Sets the value at env (when given) as the first upvalue of the loaded chunk on top, or turns a
// failed load into (nil, message), as the library's load does.
int loaded(lua_State* L, int status, int env) {
    if (status != LUA_OK) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (env != 0) {
        lua_pushvalue(L, env);
        if (lua_setupvalue(L, -2, 1) == nullptr) {
            lua_pop(L, 1);
        }
    }
    return 1;
}

// Keeps the reader's last piece alive while the parser reads it.
constexpr int readerSlot = 5;

const char* readPiece(lua_State* L, void*, std::size_t* size) {
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(L, -1)) {
        luaL_error(L, "reader function must return a string");
    }
    lua_replace(L, readerSlot);
    return lua_tolstring(L, readerSlot, size);
}

// load(chunk [, chunkname [, mode [, env]]]): the mode is always text.
int textOnlyLoad(lua_State* L) {
    int env = lua_isnone(L, 4) ? 0 : 4;
    std::size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    int status;
    if (text != nullptr) {
        const char* name = luaL_optstring(L, 2, text);
        status = luaL_loadbufferx(L, text, length, name, "t");
    } else {
        const char* name = luaL_optstring(L, 2, "=(load)");
        luaL_checktype(L, 1, LUA_TFUNCTION);
        lua_settop(L, readerSlot);
        status = lua_load(L, readPiece, nullptr, name, "t");
    }
    return loaded(L, status, env);
}

// Longest full path a script's file may have.
constexpr std::size_t fileNameSize = 4096;

// The full path of the file a script names, when the state's folder holds it (resolved, then checked).
// No C++ object outlives this call, so Lua errors may follow it.
bool scriptFile(lua_State* L, const char* name, char (&file)[fileNameSize]) noexcept {
    try {
        const Sandbox& box = sandbox(L);
        if (name == nullptr || !box.fileFolder) {
            return false; // no name is the console, which would wait for input
        }
        std::optional<std::string> full = fileInsidePack(name, *box.fileFolder);
        if (!full || full->size() >= fileNameSize) {
            return false;
        }
        std::memcpy(file, full->c_str(), full->size() + 1);
        return true;
    } catch (...) {
        return false;
    }
}

// Loads the named file as text when the state's folder holds it; else pushes why, as a failed load does.
int loadScriptFile(lua_State* L, const char* name) {
    char file[fileNameSize];
    if (!scriptFile(L, name, file)) {
        lua_pushfstring(L, "cannot open %s: %s", name != nullptr ? name : "the console", outsideFolderText);
        return LUA_ERRFILE;
    }
    return luaL_loadfilex(L, file, "t");
}

// loadfile([filename [, mode [, env]]]): the mode is always text, the file the state's folder's.
int textOnlyLoadfile(lua_State* L) {
    const char* name = luaL_optstring(L, 1, nullptr);
    int env = lua_isnone(L, 3) ? 0 : 3;
    return loaded(L, loadScriptFile(L, name), env);
}

int textOnlyDofile(lua_State* L) {
    const char* name = luaL_optstring(L, 1, nullptr);
    lua_settop(L, 1);
    if (loadScriptFile(L, name) != LUA_OK) {
        return lua_error(L);
    }
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

bool readable(const char* file) {
    std::FILE* handle = std::fopen(file, "r");
    if (handle == nullptr) {
        return false;
    }
    std::fclose(handle);
    return true;
}

// package.searchpath(name, path [, sep [, rep]]) as the library's, but over the state's folder only:
// a template that leads elsewhere is never opened, so no script learns what lies outside.
int folderSearchpath(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const char* path = luaL_checkstring(L, 2);
    const char* sep = luaL_optstring(L, 3, ".");
    const char* rep = luaL_optstring(L, 4, LUA_DIRSEP);
    lua_settop(L, 4);
    if (*sep != '\0' && std::strchr(name, *sep) != nullptr) {
        name = luaL_gsub(L, name, sep, rep);
    } else {
        lua_pushstring(L, name);
    }
    // stack: name, path, sep, rep, name with separators, messages
    lua_pushliteral(L, "");
    for (const char* at = path;;) {
        while (*at == *LUA_PATH_SEP) {
            ++at;
        }
        if (*at == '\0') {
            break;
        }
        const char* end = std::strchr(at, *LUA_PATH_SEP);
        if (end == nullptr) {
            end = at + std::strlen(at);
        }
        // stack: ..., messages, template, file
        lua_pushlstring(L, at, static_cast<std::size_t>(end - at));
        const char* candidate = luaL_gsub(L, lua_tostring(L, -1), LUA_PATH_MARK, lua_tostring(L, 5));
        char file[fileNameSize];
        if (scriptFile(L, candidate, file) && readable(file)) {
            lua_pushstring(L, file);
            return 1;
        }
        lua_pushfstring(L, "%sno file '%s'", lua_rawlen(L, 6) > 0 ? "\n\t" : "", candidate);
        lua_remove(L, -2);
        lua_remove(L, -2);
        lua_concat(L, 2);
        at = end;
    }
    luaL_pushfail(L);
    lua_insert(L, -2);
    return 2;
}

// The Lua-file searcher of require, loading text chunks only. Upvalue 1: the package table.
int textOnlySearcher(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    if (!lua_istable(L, lua_upvalueindex(1))) {
        return luaL_error(L, "package table missing");
    }
    // A script may replace package.searchpath: harmless, the file it names loads as text, and only
    // from the state's folder.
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
    if (loadScriptFile(L, file) != LUA_OK) {
        return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file, lua_tostring(L, -1));
    }
    lua_pushvalue(L, -2);
    return 2;
}

// debug.setupvalue, refusing the upvalues of C functions other than this layer's bindings: the
// libraries keep state there (the pattern iterator's state block, the strings it points into).
int guardedSetupvalue(lua_State* L) {
    luaL_checkany(L, 3);
    luaL_checktype(L, 1, LUA_TFUNCTION);
    int n = static_cast<int>(luaL_checkinteger(L, 2));
    if (lua_iscfunction(L, 1)) {
        if (lua_getupvalue(L, 1, n) == nullptr) {
            return 0;
        }
        bool binding = detail::header(L, -1) != nullptr;
        lua_pop(L, 1);
        if (!binding) {
            return luaL_error(L, "upvalues of library functions cannot be changed");
        }
    }
    lua_settop(L, 3);
    const char* name = lua_setupvalue(L, 1, n);
    if (name == nullptr) {
        return 0;
    }
    lua_pushstring(L, name);
    return 1;
}

// Lua runs finalizers with hooks off, so the budget cannot stop one that loops: scripts give none.
// An object is marked for finalization only when its metatable carries __gc as it is set, so a
// __gc added to the metatable later is never called.
void refuseFinalizer(lua_State* L, int metatable) {
    if (lua_type(L, metatable) != LUA_TTABLE) {
        return;
    }
    lua_pushliteral(L, "__gc");
    int kind = lua_rawget(L, metatable);
    lua_pop(L, 1);
    if (kind != LUA_TNIL) {
        luaL_error(L, "%s", finalizerRefusedText);
    }
}

// stack: value, metatable or nil -> value
int setMetatable(lua_State* L) {
    int kind = lua_type(L, 2);
    luaL_argexpected(L, kind == LUA_TNIL || kind == LUA_TTABLE, 2, "nil or table");
    refuseFinalizer(L, 2);
    if (luaL_getmetafield(L, 1, "__metatable") != LUA_TNIL) {
        return luaL_error(L, "cannot change a protected metatable");
    }
    lua_settop(L, 2);
    lua_setmetatable(L, 1);
    return 1;
}

// setmetatable(table, metatable), without finalizers.
int finalizerFreeSetmetatable(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    return setMetatable(L);
}

// debug.setmetatable(value, metatable): any type, but no finalizers and no protected metatable
// replaced (the layer's own are protected, so their __gc and type tables stay out of reach).
int guardedDebugSetmetatable(lua_State* L) {
    luaL_checkany(L, 1);
    return setMetatable(L);
}

void openSafeLibraries(lua_State* L) {
    static const luaL_Reg libraries[] = {
            {LUA_GNAME, luaopen_base},        {LUA_LOADLIBNAME, luaopen_package}, {LUA_COLIBNAME, luaopen_coroutine},
            {LUA_STRLIBNAME, luaopen_string}, {LUA_TABLIBNAME, luaopen_table},    {LUA_MATHLIBNAME, luaopen_math},
            {LUA_DBLIBNAME, luaopen_debug},   {LUA_UTF8LIBNAME, luaopen_utf8},
    };
    for (const luaL_Reg& library : libraries) {
        luaL_requiref(L, library.name, library.func, 1);
        lua_pop(L, 1);
    }

    // Precompiled chunks can corrupt memory: every loading path takes text only, and the library's
    // own loaders are dropped, not kept in an upvalue.
    lua_pushcfunction(L, textOnlyLoad);
    lua_setglobal(L, "load");
    lua_pushcfunction(L, textOnlyLoadfile);
    lua_setglobal(L, "loadfile");
    lua_pushcfunction(L, textOnlyDofile);
    lua_setglobal(L, "dofile");
    lua_pushcfunction(L, finalizerFreeSetmetatable);
    lua_setglobal(L, "setmetatable");

    // The debug library without what hands a script the C side's own values: sethook would lift the
    // time budget; the registry holds tables the C libraries trust (a buffer's metatable replaced by
    // a number corrupts memory); getlocal and setlocal reach the stack slots of C functions; debug
    // reads the console and would stop the game.
    lua_getglobal(L, LUA_DBLIBNAME);
    for (const char* name : {"sethook", "getregistry", "getlocal", "setlocal", "debug"}) {
        lua_pushnil(L);
        lua_setfield(L, -2, name);
    }
    lua_pushcfunction(L, guardedSetupvalue);
    lua_setfield(L, -2, "setupvalue");
    lua_pushcfunction(L, guardedDebugSetmetatable);
    lua_setfield(L, -2, "setmetatable");
    // debug.getmetatable sees what getmetatable sees: a protected metatable's placeholder.
    lua_getglobal(L, "getmetatable");
    lua_setfield(L, -2, "getmetatable");
    lua_pop(L, 1);

    // No native code: no loadlib, no C searchers; keep the preload searcher and a text-only Lua one.
    lua_getglobal(L, LUA_LOADLIBNAME);
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pushcfunction(L, folderSearchpath);
    lua_setfield(L, -2, "searchpath");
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

    // The table of loaded native libraries is never used now; its finalizer, reachable through the
    // registry, trusts its argument to be that table.
    if (lua_getfield(L, LUA_REGISTRYINDEX, "_CLIBS") == LUA_TTABLE) {
        lua_pushnil(L);
        lua_setmetatable(L, -2);
    }
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_setfield(L, LUA_REGISTRYINDEX, "_CLIBS");
}

} // namespace

State::State(Limits limits) : _sandbox(std::make_unique<Sandbox>()), _state(nullptr) {
    _sandbox->limits = limits;
    _state = lua_newstate(allocate, _sandbox.get());
    if (_state == nullptr) {
        throw Error("not enough memory for a Lua state");
    }
    lua_atpanic(_state, panic);
    lua_sethook(_state, budgetHook, LUA_MASKCOUNT, hookInterval); // coroutines inherit it
}

State::~State() {
    {
        detail::Budget budget(_state); // finalizers run here as well
        lua_close(_state);
    }
    _sandbox->handles.destroyAll(); // objects whose userdata went without finalizer
}

void State::openLibraries() {
    protect([](lua_State* L) { openSafeLibraries(L); });
}

CallResult<> State::call(int nargs, int nresults) {
    lua_State* L = _state;
    detail::Budget budget(L);
    // stack: function, args... -> handler, function, args...
    int function = lua_gettop(L) - nargs;
    lua_pushcfunction(L, detail::tracebackHandler);
    lua_insert(L, function);
    int status = lua_pcall(L, nargs, nresults, function);
    lua_remove(L, function);
    if (status == LUA_OK) {
        return CallResult<>::success({});
    }
    CallResult<> result = CallResult<>::failure(detail::errorText(L, status), true);
    lua_pop(L, 1);
    return result;
}

void State::pushPath(lua_State* L, const char* path) {
    const char* dot = std::strchr(path, '.');
    if (dot == nullptr) {
        lua_getglobal(L, path);
        return;
    }
    // stack: -> value at the first name, then each field in turn in its place
    lua_pushglobaltable(L);
    for (const char* name = path;; name = dot + 1, dot = std::strchr(name, '.')) {
        std::size_t length = dot != nullptr ? static_cast<std::size_t>(dot - name) : std::strlen(name);
        lua_pushlstring(L, name, length);
        lua_gettable(L, -2);
        lua_remove(L, -2);
        if (dot == nullptr) {
            return;
        }
    }
}

void State::runFile(const char* path) {
    protect(
            [path](lua_State* L) {
                if (luaL_loadfilex(L, path, "t") != LUA_OK) {
                    lua_error(L);
                }
            },
            1);
    CallResult<> result = call(0, 0);
    if (!result.valid()) {
        throw Error(result.error());
    }
}

void State::runString(std::string_view code, const char* chunkName) {
    protect(
            [code, chunkName](lua_State* L) {
                if (luaL_loadbufferx(L, code.data(), code.size(), chunkName, "t") != LUA_OK) {
                    lua_error(L);
                }
            },
            1);
    CallResult<> result = call(0, 0);
    if (!result.valid()) {
        throw Error(result.error());
    }
}

} // namespace Scripting::Lua
