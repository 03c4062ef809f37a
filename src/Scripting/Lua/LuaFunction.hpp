#pragma once
// C++ callables as Lua functions: arguments are checked and converted, overloads are chosen by the
// arguments' Lua types, and a C++ exception becomes a Lua error once no C++ object is left alive.
// A bound function that calls back into Lua must do so through protect, State::call or lua_pcall: a
// raised Lua error would otherwise jump over its C++ frames.
#include <array>
#include <chrono>
#include <string>
#include <tuple>
#include <utility>
#include "Scripting/Lua/LuaStack.hpp"

namespace Scripting::Lua {

namespace detail {

template <typename F>
struct Signature : Signature<decltype(&F::operator())> {};
template <typename R, typename... A>
struct Signature<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
};
template <typename R, typename... A>
struct Signature<R(A...)> : Signature<R (*)(A...)> {};
template <typename C, typename R, typename... A>
struct Signature<R (C::*)(A...) const> : Signature<R (*)(A...)> {};
template <typename C, typename R, typename... A>
struct Signature<R (C::*)(A...)> : Signature<R (*)(A...)> {};

// Member function pointers become callables taking the object first.
template <typename C, typename R, typename... A>
auto adapt(R (C::*f)(A...)) {
    return [f](C& self, A... args) -> R { return (self.*f)(std::forward<A>(args)...); };
}
template <typename C, typename R, typename... A>
auto adapt(R (C::*f)(A...) const) {
    return [f](const C& self, A... args) -> R { return (self.*f)(std::forward<A>(args)...); };
}
template <typename R, typename... A>
auto adapt(R (*f)(A...)) {
    return f;
}
template <typename F>
F adapt(F f) {
    return f;
}

template <typename A>
inline constexpr bool isStateArgument = std::is_same_v<std::remove_cv_t<A>, lua_State*>;

// The stack index of each parameter (0 for a lua_State* parameter, which takes no slot).
template <typename... A>
constexpr std::array<int, sizeof...(A)> argumentIndices() {
    std::array<int, sizeof...(A)> indices{};
    int next = 1;
    std::size_t k = 0;
    ((indices[k++] = isStateArgument<A> ? 0 : next++), ...);
    return indices;
}

template <typename... A>
constexpr int argumentSlots() {
    return (0 + ... + (isStateArgument<A> ? 0 : 1));
}

template <typename A>
decltype(auto) argument(lua_State* L, int index) {
    if constexpr (isStateArgument<A>) {
        return L;
    } else {
        return StackOf<A>::get(L, index);
    }
}

template <typename A>
bool matches(lua_State* L, int index) {
    if constexpr (isStateArgument<A>) {
        return true;
    } else {
        return StackOf<A>::is(L, index);
    }
}

template <typename F, typename R, typename... A, std::size_t... I>
int invoke(lua_State* L, F& f, std::tuple<A...>*, std::index_sequence<I...>) {
    constexpr auto indices = argumentIndices<A...>();
    if constexpr (std::is_void_v<R>) {
        f(argument<A>(L, indices[I])...);
        return 0;
    } else {
        return StackOf<R>::push(L, f(argument<A>(L, indices[I])...));
    }
}

template <typename F>
int invoke(lua_State* L, F& f) {
    using S = Signature<F>;
    using Args = typename S::Args;
    return invoke<F, typename S::Result>(L, f, static_cast<Args*>(nullptr),
                                         std::make_index_sequence<std::tuple_size_v<Args>>());
}

template <typename... A, std::size_t... I>
bool matchesAll(lua_State* L, std::tuple<A...>*, std::index_sequence<I...>) {
    constexpr auto indices = argumentIndices<A...>();
    if (lua_gettop(L) > argumentSlots<A...>()) {
        return false;
    }
    return (true && ... && matches<A>(L, indices[I]));
}

template <typename F>
bool matchesAll(lua_State* L) {
    using Args = typename Signature<F>::Args;
    return matchesAll(L, static_cast<Args*>(nullptr), std::make_index_sequence<std::tuple_size_v<Args>>());
}

// Payload of a function userdata: its name (for messages) and its overloads.
template <typename... F>
struct FunctionHolder {
    std::string name;
    std::tuple<F...> functions;

    int call(lua_State* L) {
        if constexpr (sizeof...(F) == 1) {
            return invoke(L, std::get<0>(functions));
        } else {
            int results = 0;
            if (!tryOverloads<0>(L, results)) {
                throw Error("no overload of '" + name + "' matches the arguments");
            }
            return results;
        }
    }

    template <std::size_t K>
    bool tryOverloads(lua_State* L, int& results) {
        if constexpr (K == sizeof...(F)) {
            return false;
        } else {
            auto& f = std::get<K>(functions);
            if (matchesAll<std::remove_reference_t<decltype(f)>>(L)) {
                results = invoke(L, f);
                return true;
            }
            return tryOverloads<K + 1>(L, results);
        }
    }
};

void storeArgumentError(ErrorText& error, const std::string& function, const ArgumentError& e);

// Counts the time a bound call took as instructions of the budget (one per 20 ns): a script looping
// over a slow binding is stopped as soon as the budget is spent, not 1,000 calls later. May raise
// the budget's error: call only from a frame without live C++ objects.
void chargeTime(lua_State* L, std::chrono::steady_clock::time_point started);

// The C function of every closure of this layer; upvalue 1 is the holder userdata. The holder is
// pinned while it runs: a script calling its finalizer by hand from a callback cannot free it under
// the running call.
template <typename H>
int holderCall(lua_State* L) {
    ErrorText error;
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    int results = -1;
    try {
        Header* h = header(L, lua_upvalueindex(1));
        void* object = h != nullptr && h->type == &typeInfo<H>() ? liveObject(L, h) : nullptr;
        if (object == nullptr) {
            throw Error("corrupted function binding");
        }
        H& holder = *static_cast<H*>(object);
        Handles& handles = sandbox(L).handles;
        Handle handle = h->handle;
        handles.pin(handle);
        try {
            results = holder.call(L);
        } catch (const ArgumentError& e) {
            storeArgumentError(error, holder.name, e);
        } catch (const std::exception& e) {
            error.store(e.what());
        } catch (...) {
            error.store("unknown C++ exception");
        }
        handles.unpin(handle);
    } catch (const std::exception& e) {
        error.store(e.what());
    } catch (...) {
        error.store("unknown C++ exception");
    }
    chargeTime(L, started);
    if (results >= 0) {
        return results;
    }
    raise(L, error);
}

// Pushes a closure over a holder (any payload with a name and call(lua_State*) -> result count).
template <typename H>
void pushHolder(lua_State* L, H holder) {
    pushOwning(L, std::make_unique<H>(std::move(holder)), typeInfo<H>());
    setHelperMetatable(L);
    lua_pushcclosure(L, &holderCall<H>, 1);
}

} // namespace detail

// Pushes a Lua function made of one or more overloads (functions, lambdas, member functions).
template <typename... F>
void pushFunction(lua_State* L, const char* name, F... overloads) {
    using H = detail::FunctionHolder<decltype(detail::adapt(overloads))...>;
    detail::pushHolder(L, H{name, {detail::adapt(overloads)...}});
}

// The raw forms, for code already inside a protected region (State has the protected ones).
template <typename... F>
void setGlobalFunction(lua_State* L, const char* name, F... overloads) {
    pushFunction(L, name, overloads...);
    lua_setglobal(L, name);
}

template <typename T>
void setGlobal(lua_State* L, const char* name, T&& value) {
    StackOf<T>::push(L, std::forward<T>(value));
    lua_setglobal(L, name);
}

} // namespace Scripting::Lua
