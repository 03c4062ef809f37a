#pragma once
// Usertypes: a C++ record seen from Lua, with data members (by member pointer or at a fixed byte
// offset, read and written in place), properties, methods with overloads, meta-functions and
// constructors. The global table of the type's name holds `new` and the methods.
// Each step of a declaration runs protected by itself: a failure leaves it as Error, whether the
// declaration is written at the call side (`Usertype<Point>(state, "Point").member(...)`) or inside
// a protected region. The metatable is protected: getmetatable shows scripts a placeholder with
// only __name, so they can neither replace its __gc nor take its parts.
#include <cstring>
#include <string>
#include <string_view>
#include "Scripting/Lua/LuaFunction.hpp"

namespace Scripting::Lua {

namespace detail {

// Slots of a usertype's metatable besides its meta-functions.
enum MetatableSlot : int { typeTableSlot = 1, gettersSlot, settersSlot, indexFallbackSlot, newindexFallbackSlot };

int dispatchIndex(lua_State* L);
int dispatchNewindex(lua_State* L);
int defaultToString(lua_State* L);

// Creates (or replaces) the metatable and the global table of a type; leaves nothing on the stack.
void createUsertype(lua_State* L, TypeInfo& type, const char* name);
// Pushes metatable[slot] (a table) of a registered type.
void pushUsertypePart(lua_State* L, const TypeInfo& type, int slot);

template <typename M>
inline constexpr bool isScalar = std::is_arithmetic_v<M> || std::is_enum_v<M>;

// Reads the member at address onto the stack; records inside the value at owner are references
// that keep it alive.
template <typename M>
void pushMember(lua_State* L, void* address, int owner) {
    if constexpr (std::is_same_v<M, bool>) {
        unsigned char byte;
        std::memcpy(&byte, address, 1);
        lua_pushboolean(L, byte != 0);
    } else if constexpr (isScalar<M>) {
        M value;
        std::memcpy(&value, address, sizeof(M));
        Stack<M>::push(L, value);
    } else if constexpr (std::is_pointer_v<M>) {
        M value;
        std::memcpy(&value, address, sizeof(M));
        pushReference(L, value);
    } else if constexpr (std::is_array_v<M>) {
        using E = std::remove_extent_t<M>;
        constexpr std::size_t count = std::extent_v<M>;
        owner = lua_absindex(L, owner);
        lua_createtable(L, static_cast<int>(count), 0);
        for (std::size_t k = 0; k < count; ++k) {
            pushMember<E>(L, static_cast<unsigned char*>(address) + k * sizeof(E), owner);
            lua_rawseti(L, -2, static_cast<lua_Integer>(k + 1));
        }
    } else {
        pushReference(L, static_cast<M*>(address), owner);
    }
}

template <typename M>
inline constexpr bool isAssignable = !std::is_array_v<M> && !std::is_const_v<M> &&
                                     (isScalar<M> || std::is_pointer_v<M> || std::is_copy_assignable_v<M>);

template <typename M>
void assignMember(lua_State* L, void* address, int index) {
    if constexpr (std::is_same_v<M, bool>) {
        unsigned char byte = Stack<bool>::get(L, index) ? 1 : 0;
        std::memcpy(address, &byte, 1);
    } else if constexpr (isScalar<M>) {
        M value = Stack<M>::get(L, index);
        std::memcpy(address, &value, sizeof(M));
    } else if constexpr (std::is_pointer_v<M>) {
        M value = Stack<M>::get(L, index);
        std::memcpy(address, &value, sizeof(M));
    } else {
        *static_cast<M*>(address) = checkObject<M>(L, index);
    }
}

template <typename T, typename M>
struct OffsetAccess {
    std::size_t offset;
    void* address(T& self) const { return reinterpret_cast<unsigned char*>(&self) + offset; }
};

template <typename T, typename M>
struct PointerAccess {
    M T::*pointer;
    void* address(T& self) const { return &(self.*pointer); }
};

template <typename T, typename M, typename Access>
struct MemberGetter {
    std::string name;
    Access access;
    int call(lua_State* L) {
        pushMember<M>(L, access.address(checkObject<T>(L, 1)), 1);
        return 1;
    }
};

template <typename T, typename M, typename Access>
struct MemberSetter {
    std::string name;
    Access access;
    int call(lua_State* L) {
        assignMember<M>(L, access.address(checkObject<T>(L, 1)), 2);
        return 0;
    }
};

} // namespace detail

// Declares a usertype that scripts cannot make: they only hold what the program hands them.
struct NoConstructor {};
inline constexpr NoConstructor noConstructor{};

template <typename T>
class Usertype {
public:
    Usertype(lua_State* L, const char* name) : _state(L) {
        protect(L, [name](lua_State* L) { detail::createUsertype(L, typeInfo<T>(), name); });
        if constexpr (std::is_default_constructible_v<T>) {
            constructors([] { return std::make_unique<T>(); });
        }
    }
    Usertype(lua_State* L, const char* name, NoConstructor) : _state(L) {
        protect(L, [name](lua_State* L) { detail::createUsertype(L, typeInfo<T>(), name); });
    }

    // The check a reference to a T in game memory makes at every use (see TypeInfo::alive).
    Usertype& aliveWhile(bool (*alive)(const void* object)) {
        typeInfo<T>().alive = alive;
        return *this;
    }

    // A data member through a member pointer.
    template <typename M>
    Usertype& member(const char* name, M T::*pointer) {
        return addMember<M>(name, detail::PointerAccess<T, M>{pointer});
    }

    // A data member of type M at a fixed byte offset of the record.
    template <typename M>
    Usertype& memberAt(const char* name, std::size_t offset) {
        if (offset + sizeof(M) > sizeof(T)) {
            throw Error(std::string("member ") + name + " lies outside its record");
        }
        return addMember<M>(name, detail::OffsetAccess<T, M>{offset});
    }

    // A data member at a fixed byte offset that scripts read but never write (the game's own
    // pointers, records that hold them).
    template <typename M>
    Usertype& readOnlyAt(const char* name, std::size_t offset) {
        if (offset + sizeof(M) > sizeof(T)) {
            throw Error(std::string("member ") + name + " lies outside its record");
        }
        return addMember<M, false>(name, detail::OffsetAccess<T, M>{offset});
    }

    // A property: getter(T&) -> value, and setter(T&, value) unless read-only.
    template <typename G>
    Usertype& property(const char* name, G getter) {
        return addFunction(detail::gettersSlot, name, getter);
    }

    template <typename G, typename S>
    Usertype& property(const char* name, G getter, S setter) {
        addFunction(detail::gettersSlot, name, getter);
        return addFunction(detail::settersSlot, name, setter);
    }

    // A method (or a function of the type's table): one or more overloads.
    template <typename... F>
    Usertype& method(const char* name, F... overloads) {
        return addFunction(detail::typeTableSlot, name, overloads...);
    }

    // Replaces `new` (the default constructor when T has one).
    template <typename... F>
    Usertype& constructors(F... overloads) {
        return method("new", overloads...);
    }

    // A meta-function such as "__add", "__eq", "__len" or "__pairs". "__index" and "__newindex"
    // are asked only for keys that are no member, property or method.
    template <typename... F>
    Usertype& metamethod(const char* name, F... overloads) {
        std::string_view key = name;
        if (key == "__gc" || key == "__name" || key == "__metatable") {
            throw Error("reserved meta-function " + std::string(key));
        }
        protect(_state, [&](lua_State* L) {
            if (!detail::pushMetatable(L, typeInfo<T>())) {
                throw Error("usertype vanished");
            }
            // stack: metatable, function
            pushFunction(L, name, overloads...);
            if (key == "__index") {
                lua_rawseti(L, -2, detail::indexFallbackSlot);
            } else if (key == "__newindex") {
                lua_rawseti(L, -2, detail::newindexFallbackSlot);
            } else {
                lua_setfield(L, -2, name);
            }
        });
        return *this;
    }

private:
    // Sets part[name] of the type's metatable to a function of the overloads.
    template <typename... F>
    Usertype& addFunction(int part, const char* name, F... overloads) {
        protect(_state, [&](lua_State* L) {
            // stack: part, function
            detail::pushUsertypePart(L, typeInfo<T>(), part);
            pushFunction(L, name, overloads...);
            lua_setfield(L, -2, name);
        });
        return *this;
    }

    template <typename M, bool writable = true, typename Access>
    Usertype& addMember(const char* name, Access access) {
        protect(_state, [&](lua_State* L) {
            // stack: getters, getter
            detail::pushUsertypePart(L, typeInfo<T>(), detail::gettersSlot);
            detail::pushHolder(L, detail::MemberGetter<T, M, Access>{name, access});
            lua_setfield(L, -2, name);
            if constexpr (writable && detail::isAssignable<M>) {
                // stack: getters, setters, setter
                detail::pushUsertypePart(L, typeInfo<T>(), detail::settersSlot);
                detail::pushHolder(L, detail::MemberSetter<T, M, Access>{name, access});
                lua_setfield(L, -2, name);
            }
        });
        return *this;
    }

    lua_State* _state;
};

} // namespace Scripting::Lua
