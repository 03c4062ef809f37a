#pragma once
// What a Lua state may take and hold, kept on the C++ side where no script can change it: its limits,
// the budget of the running call, the liveness of bound objects, and protected regions.
// Lua is built as C: its errors are longjmps, so they must never cross C++ frames that own objects.
// Every call into Lua from C++ therefore goes through protect() or State::call().
#include <lua.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace Scripting::Lua {

// A Lua error carried out of a protected region as a C++ exception (its text is the Lua message).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text of the error value of a failed call that is not a string.
inline constexpr const char* unknownErrorText = "An unknown error has triggered the default error handler";

// What one state may take: scripts come from strangers, and the game is a 32-bit process that must
// go on when a script loops or allocates without end.
struct Limits {
    std::size_t memoryBytes = 64u << 20;     // Lua's heap plus the objects bound to it
    std::uint64_t instructions = 50'000'000; // per call into the state
    std::chrono::milliseconds time{1000};    // per call into the state
};

inline constexpr const char* tooLongText = "script stopped: it ran too long";
inline constexpr const char* outOfMemoryText = "script stopped: not enough memory";
inline constexpr const char* outsideFolderText = "it is not inside the pack folder";
inline constexpr const char* finalizerRefusedText = "scripts cannot set finalizers: the metatable has a __gc field";

// Liveness of the objects that userdata reach, kept where no script can change it. A userdata
// carries (slot, generation); it is alive while its slot holds the same generation.
struct Handle {
    std::uint32_t slot = 0; // 0: not tracked (game memory)
    std::uint32_t generation = 0;
};

class Handles {
public:
    Handles() = default;
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles() { destroyAll(); }

    // Takes ownership of object (size bytes, counted against the state's memory limit).
    Handle add(void* object, void (*destroy)(void*), std::size_t size);
    bool alive(Handle handle) const;
    // Ends the handle and destroys the object (later, when it is in use).
    void release(Handle handle);
    // While pinned an object outlives its release (a bound call is running on it).
    void pin(Handle handle);
    void unpin(Handle handle);
    void destroyAll();
    std::size_t bytes() const { return _bytes; }

private:
    struct Slot {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
        std::size_t size = 0;
        std::uint32_t generation = 1;
        std::uint32_t pins = 0;
        bool released = true;
    };
    void finish(std::uint32_t index);
    std::size_t _bytes = 0;
    std::vector<Slot> _slots = std::vector<Slot>(1); // slot 0 is never used
    std::vector<std::uint32_t> _free;
};

// The C++ side of a state, reached from lua_State through the allocator's user data.
struct Sandbox {
    Limits limits;
    // The folder whose files scripts may load (loadfile, dofile, require, package.searchpath); none
    // when unset.
    std::optional<std::string> fileFolder;
    std::size_t used = 0;
    Handles handles;
    // Budget of the running call.
    int depth = 0;
    std::uint64_t executed = 0;
    std::chrono::steady_clock::time_point deadline;
    bool exceeded = false;

    // Whether bytes more fit under the memory limit.
    bool fits(std::size_t bytes) const;
};

Sandbox& sandbox(lua_State* L);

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
    F& f = *static_cast<F*>(lua_touserdata(L, 1)); // may be const: a stored callable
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

// The text of the error value on top after a failed call with that status.
std::string errorText(lua_State* L, int status);

// Pops the error value of a failed call and throws it as Error.
[[noreturn]] void throwTop(lua_State* L, int status);

// The instruction and time budget of the outermost call into a state: nested calls share it.
class Budget {
public:
    explicit Budget(lua_State* L);
    ~Budget();
    Budget(const Budget&) = delete;
    Budget& operator=(const Budget&) = delete;

private:
    Sandbox& _sandbox;
};

} // namespace detail

// Runs f(lua_State*) inside a protected call; the values f pushes are kept up to results of them.
// A Lua error or a C++ exception thrown by f leaves as Error with the message. f must not keep
// objects with destructors alive across Lua API calls that can raise (the longjmp skips them).
// Nests: inside another protected region an Error from here is that region's Lua error in turn.
template <typename F>
void protect(lua_State* L, F&& f, int results = 0) {
    detail::Budget budget(L);
    // stack: ... -> ..., trampoline, &f
    lua_pushcfunction(L, &detail::protectedTrampoline<std::remove_reference_t<F>>);
    lua_pushlightuserdata(L, const_cast<void*>(static_cast<const void*>(&f)));
    int status = lua_pcall(L, 1, results, 0);
    if (status != LUA_OK) {
        detail::throwTop(L, status);
    }
}

} // namespace Scripting::Lua
