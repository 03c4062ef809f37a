#pragma once
// An owned Lua state with the program's default handlers, the safe library set and protected calls.
// Its call side reads like the declaration side: setGlobal, setGlobalFunction and callGlobal are one
// line each and protect themselves, so callers write no stack code for them.
#include <lua.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include "Scripting/Lua/LuaFunction.hpp"
#include "Scripting/Lua/LuaSandbox.hpp"

namespace Scripting::Lua {

// Outcome of a protected call of a script function: its checked result, or why there is none.
template <typename R = void>
class CallResult {
public:
    using Value = std::conditional_t<std::is_void_v<R>, std::monostate, R>;

    static CallResult success(Value value) {
        CallResult result;
        result._value = std::move(value);
        result._called = true;
        return result;
    }
    static CallResult failure(std::string error, bool called) {
        CallResult result;
        result._error = std::move(error);
        result._called = called;
        return result;
    }

    bool valid() const { return _value.has_value(); }
    explicit operator bool() const { return valid(); }
    // Why the call failed (with a traceback when the function ran); empty when valid.
    const std::string& error() const { return _error; }
    // False when the function was never reached: looking it up or passing its arguments failed.
    bool called() const { return _called; }
    // The result; Error with the message when the call failed.
    const Value& value() const requires(!std::is_void_v<R>) {
        if (!_value) {
            throw Error(_error);
        }
        return *_value;
    }

private:
    std::optional<Value> _value;
    std::string _error;
    bool _called = false;
};

class State {
public:
    explicit State(Limits limits = {});
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    lua_State* get() const { return _state; }
    operator lua_State*() const { return _state; }

    // base, package, coroutine, string, table, math, debug and utf8; never os or io. Chunks load as
    // text only (load, loadfile, dofile, require) and no loader that takes binary chunks or native
    // libraries stays reachable (no package.loadlib, no C searchers). The debug library keeps what
    // cannot reach the C side's trusted values: no sethook, getregistry, getlocal, setlocal or
    // debug, and setupvalue refuses the upvalues of library C functions. No script can set a
    // finalizer (setmetatable and debug.setmetatable refuse __gc) nor reach a protected metatable
    // (debug.getmetatable sees what getmetatable sees).
    void openLibraries();

    // The folder whose files loadfile, dofile, require and package.searchpath may open: a name is
    // resolved as Windows opens it, then must lie inside the folder (no device, no stream). Without
    // one, scripts open no files.
    void allowFilesIn(const std::string& folder) { _sandbox->fileFolder = folder; }

    // Runs f(lua_State*) protected, for the stack code that remains (see Lua::protect).
    template <typename F>
    void protect(F&& f, int results = 0) {
        Lua::protect(_state, std::forward<F>(f), results);
    }

    // Sets a global to a value as Stack pushes it (lvalues of usertypes go as references); Error on failure.
    template <typename T>
    void setGlobal(const char* name, T&& value) {
        protect([&](lua_State* L) { Lua::setGlobal(L, name, std::forward<T>(value)); });
    }

    // Sets a global to a function of one or more overloads; Error on failure.
    template <typename... F>
    void setGlobalFunction(const char* name, F... overloads) {
        protect([&](lua_State* L) { Lua::setGlobalFunction(L, name, overloads...); });
    }

    // Calls the script function at name (a global, or a path of fields from one, "math.randomseed",
    // looked up as a script would) with args, under one budget. R is the type of its first result,
    // checked; a bool result is the value's truth, as `if` reads it.
    template <typename R = void, typename... A>
    CallResult<R> callGlobal(const char* name, A&&... args) {
        static_assert(!std::is_same_v<R, std::string_view> && !std::is_same_v<R, const char*>,
                      "the text would not outlive the call; ask for std::string");
        detail::Budget budget(_state);
        try {
            // stack: -> function, args...
            protect(
                    [&](lua_State* L) {
                        pushPath(L, name);
                        (StackOf<A>::push(L, std::forward<A>(args)), ...);
                    },
                    1 + static_cast<int>(sizeof...(A)));
        } catch (const std::exception& e) {
            return CallResult<R>::failure(e.what(), false);
        }
        CallResult<> called = call(static_cast<int>(sizeof...(A)), std::is_void_v<R> ? 0 : 1);
        if constexpr (std::is_void_v<R>) {
            return called;
        } else {
            if (!called.valid()) {
                return CallResult<R>::failure(called.error(), true);
            }
            return takeResult<R>(name);
        }
    }

    // Calls the function below its nargs arguments on the stack with the traceback handler.
    // stack: function, args... -> results (nresults of them on success, nothing on failure)
    CallResult<> call(int nargs, int nresults);

    // Loads a text chunk from a file and runs it; Error with the Lua message on failure. These are the
    // only loaders of the program: everything else goes through the scripts' own text-only ones.
    void runFile(const char* path);
    void runString(std::string_view code, const char* chunkName = "=string");

    Sandbox& sandbox() { return *_sandbox; }

private:
    // Pushes the value at a global or a dotted path of fields from one (may raise).
    static void pushPath(lua_State* L, const char* path);

    // stack: result -> (popped)
    template <typename R>
    CallResult<R> takeResult(const char* name) {
        std::optional<R> value;
        std::string error;
        try {
            if constexpr (std::is_same_v<R, bool>) {
                value = lua_toboolean(_state, -1) != 0;
            } else {
                value.emplace(StackOf<R>::get(_state, -1));
            }
        } catch (const std::exception& e) {
            error = std::string("bad result of '") + name + "' (" + e.what() + ")";
        }
        lua_pop(_state, 1);
        if (!value) {
            return CallResult<R>::failure(std::move(error), true);
        }
        return CallResult<R>::success(std::move(*value));
    }

    std::unique_ptr<Sandbox> _sandbox;
    lua_State* _state;
};

} // namespace Scripting::Lua
