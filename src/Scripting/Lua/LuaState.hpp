#pragma once
// An owned Lua state with the program's default handlers, the safe library set and protected calls.
// Lua is built as C: its errors are longjmps, so they must never cross C++ frames that own objects.
// Every call into Lua from C++ therefore goes through protect() or call().
#include <lua.hpp>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace Scripting::Lua {

// A Lua error carried out of a protected region as a C++ exception (its text is the Lua message).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Outcome of a protected call of a script function.
struct CallResult {
    bool ok;
    std::string error; // the message with its traceback when the call failed
};

// Text of the error value of a failed call that is not a string.
inline constexpr const char* unknownErrorText = "An unknown error has triggered the default error handler";

namespace detail {

// Holds an exception's text in plain storage, so that a Lua error can be raised after the
// C++ handler has finished and nothing with a destructor is alive.
struct ErrorText {
    char text[2048];
    void store(const char* message);
};

// Pushes the text and raises it as a Lua error. Call only from a frame without live C++ objects.
[[noreturn]] void raise(lua_State* L, const ErrorText& error);

template <typename F>
int protectedTrampoline(lua_State* L) {
    F& f = *static_cast<F*>(lua_touserdata(L, 1));
    lua_remove(L, 1);
    ErrorText error;
    try {
        f(L);
        return lua_gettop(L);
    } catch (const std::exception& e) {
        error.store(e.what());
    } catch (...) {
        error.store("unknown C++ exception");
    }
    raise(L, error);
}

// Message handler of protected calls: the message (or unknownErrorText) with a traceback from level 1.
int tracebackHandler(lua_State* L);

} // namespace detail

class State {
public:
    State();
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    lua_State* get() const { return _state; }
    operator lua_State*() const { return _state; }

    // base, package, coroutine, string, table, math, debug and utf8; never os or io. Chunks load as
    // text only (load, loadfile, dofile, require), and native code cannot be loaded (no
    // package.loadlib, no C searchers).
    void openLibraries();

    // Runs f(lua_State*) inside a protected call; the values f pushes are kept up to results of them.
    // A Lua error or a C++ exception thrown by f leaves as Error with the message. f must not keep
    // objects with destructors alive across Lua API calls that can raise (the longjmp skips them).
    template <typename F>
    void protect(F&& f, int results = 0) {
        lua_State* L = _state;
        lua_pushcfunction(L, &detail::protectedTrampoline<std::remove_reference_t<F>>);
        lua_pushlightuserdata(L, static_cast<void*>(&f));
        if (lua_pcall(L, 1, results, 0) != LUA_OK) {
            throwTop();
        }
    }

    // Calls the function below its nargs arguments on the stack with the traceback handler.
    // On success the nresults results are left on the stack; on failure nothing is left.
    CallResult call(int nargs, int nresults);

    // Loads a text chunk from a file and runs it; Error with the Lua message on failure.
    void runFile(const char* path);
    void runString(std::string_view code, const char* chunkName = "=string");

private:
    [[noreturn]] void throwTop();
    lua_State* _state;
};

} // namespace Scripting::Lua
