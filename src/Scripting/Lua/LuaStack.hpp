#pragma once
// Moving C++ values onto and off the Lua stack. Userdata made here always begin with a Header whose
// type tag is checked before the object is used, so a script cannot make one type pass for another
// (not even by swapping metatables or upvalues through the debug library). Whether the object is
// still alive is asked of the state's handle table, never of anything a script can change (user
// values, metatables, the registry): the objects themselves live on the C++ heap, owned by that
// table, so a userdata freed without its finalizer leaves a live object behind, never a freed one.
#include <lua.hpp>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>
#include "Scripting/Lua/LuaSandbox.hpp"

namespace Scripting::Lua {

// A wrong argument; the function wrapper turns it into "bad argument #n to 'name' (...)".
class ArgumentError : public std::runtime_error {
public:
    ArgumentError(int index, const std::string& message) : std::runtime_error(message), _index(index) {}
    int index() const { return _index; }

private:
    int _index;
};

// One per C++ type bound to Lua; its address is the type's tag and its registry key.
struct TypeInfo {
    std::string name;
    // For types seen over game memory: whether the object at an address is still the game's. The
    // game frees its objects without telling us, so a reference asks at every use. Null: always.
    bool (*alive)(const void* object) = nullptr;
};

template <typename T>
TypeInfo& typeInfo() {
    static TypeInfo info{typeid(T).name()};
    return info;
}

// The first bytes of every full userdata made by this layer.
struct Header {
    const TypeInfo* type;
    void* object;  // null once destroyed
    Handle handle; // the object's own when owns, else its owner's (slot 0: game memory)
    bool owns;     // collecting this userdata destroys the object
    // The game object this reference lies in and its type's check, asked at every use; null when
    // the reference reaches no game object.
    const void* root;
    bool (*rootAlive)(const void* object);
};

namespace detail {

// The header of a userdata made by this layer, or null for any other value. The libraries' own
// userdata (a buffer, the pattern iterator's state) have other sizes and no user value.
inline Header* header(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || lua_rawlen(L, index) != sizeof(Header)) {
        return nullptr;
    }
    if (lua_getiuservalue(L, index, 1) == LUA_TNONE) {
        lua_pop(L, 1);
        return nullptr;
    }
    lua_pop(L, 1);
    return static_cast<Header*>(lua_touserdata(L, index));
}

// __gc of every userdata of this layer.
int collect(lua_State* L);

// Sets on the userdata on top the shared metatable of helper userdata (only __gc).
void setHelperMetatable(lua_State* L);

// Pushes the metatable of a registered type; false (and nothing pushed) when it is not registered.
bool pushMetatable(lua_State* L, const TypeInfo& type);

std::string typeNameAt(lua_State* L, int index);

// The object of a userdata of this layer, or null once it (or the object holding it) was destroyed.
inline void* liveObject(lua_State* L, const Header* h) {
    if (h->object == nullptr) {
        return nullptr;
    }
    if (h->handle.slot != 0 && !sandbox(L).handles.alive(h->handle)) {
        return nullptr;
    }
    if (h->rootAlive != nullptr && !h->rootAlive(h->root)) {
        return nullptr;
    }
    return h->object;
}

template <typename T>
void deleteObject(void* object) {
    if constexpr (std::is_polymorphic_v<T> && !std::has_virtual_destructor_v<T>) {
        // Made as exactly a T (make_unique<T>), so its own destructor is the right one.
        T* typed = static_cast<T*>(object);
        typed->~T();
        ::operator delete(typed);
    } else {
        delete static_cast<T*>(object);
    }
}

// Allocates a userdata of this layer with one user value (the owner a reference keeps from being
// collected early; liveness is never read from it).
inline Header* newUserdata(lua_State* L) {
    void* block = lua_newuserdatauv(L, sizeof(Header), 1);
    Header* h = static_cast<Header*>(block);
    h->type = nullptr;
    h->object = nullptr;
    h->handle = {};
    h->owns = false;
    h->root = nullptr;
    h->rootAlive = nullptr;
    return h;
}

// Pushes a userdata owning object. The handle table takes the object before the userdata is
// allocated: a memory error raised there (a longjmp, no destructors run) leaves the object in the
// table until the state closes, never leaked.
// What a bound object holds on the C++ heap besides itself (its heldBytes(), when it has one).
template <typename T>
std::size_t heldBytes(const T& object) {
    if constexpr (requires { object.heldBytes(); }) {
        return object.heldBytes();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return object.size();
    } else {
        return 0;
    }
}

template <typename T>
Header* pushOwning(lua_State* L, std::unique_ptr<T> object, const TypeInfo& type) {
    Sandbox& box = sandbox(L);
    // The object, its heap block and its slot: a script that keeps dropping finalizers to pile up
    // objects runs into the limit like any other allocation.
    const std::size_t cost = sizeof(T) + 32 + heldBytes(*object);
    if (!box.fits(cost)) {
        throw Error(outOfMemoryText);
    }
    Handle handle = box.handles.add(object.get(), &deleteObject<T>, cost);
    T* raw = object.release();
    Header* h = newUserdata(L);
    h->handle = handle;
    h->object = raw;
    h->type = &type;
    h->owns = true;
    return h;
}

} // namespace detail

// Classes that travel as Lua values rather than as usertypes.
template <typename T>
inline constexpr bool isContainer = false;
template <typename T>
inline constexpr bool isContainer<std::vector<T>> = true;
template <typename T>
inline constexpr bool isContainer<std::optional<T>> = true;
template <typename K, typename V>
inline constexpr bool isContainer<std::map<K, V>> = true;
template <typename T>
inline constexpr bool isContainer<std::unique_ptr<T>> = true;

// A registered usertype: a class that is not a string, container or optional.
template <typename T>
inline constexpr bool isObject = std::is_class_v<T> && !std::is_same_v<T, std::string> &&
                                 !std::is_same_v<T, std::string_view> && !isContainer<T>;

// The object of type T at index, or null when the value is something else.
template <typename T>
T* toObject(lua_State* L, int index) {
    Header* h = detail::header(L, index);
    if (h == nullptr || h->type != &typeInfo<std::remove_cv_t<T>>()) {
        return nullptr;
    }
    return static_cast<T*>(detail::liveObject(L, h));
}

template <typename T>
T& checkObject(lua_State* L, int index) {
    Header* h = detail::header(L, index);
    const TypeInfo& expected = typeInfo<std::remove_cv_t<T>>();
    if (h == nullptr || h->type != &expected) {
        throw ArgumentError(index, expected.name + " expected, got " + detail::typeNameAt(L, index));
    }
    void* object = detail::liveObject(L, h);
    if (object == nullptr) {
        throw ArgumentError(index, "use of a destroyed " + expected.name);
    }
    return *static_cast<T*>(object);
}

template <typename T>
void pushWithMetatable(lua_State* L) {
    if (!detail::pushMetatable(L, typeInfo<T>())) {
        lua_pop(L, 1);
        throw Error("type not registered: " + typeInfo<T>().name);
    }
    lua_setmetatable(L, -2);
}

// A script-owned copy (or moved-in value) of a registered type.
template <typename T>
void pushCopy(lua_State* L, T value) {
    detail::pushOwning(L, std::make_unique<T>(std::move(value)), typeInfo<T>());
    pushWithMetatable<T>(L);
}

// A script-owned object held by pointer (for types that cannot be moved).
template <typename T>
void pushOwned(lua_State* L, std::unique_ptr<T> object) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    detail::pushOwning(L, std::move(object), typeInfo<T>());
    pushWithMetatable<T>(L);
}

// A reference to an object owned elsewhere (game memory, or a record inside the value at owner:
// the reference keeps that value alive). Null pushes nil.
template <typename T>
void pushReference(lua_State* L, T* object, int owner = 0) {
    if (object == nullptr) {
        lua_pushnil(L);
        return;
    }
    const Header* holder = nullptr;
    if (owner != 0) {
        owner = lua_absindex(L, owner);
        holder = detail::header(L, owner);
    }
    Header* h = detail::newUserdata(L);
    const TypeInfo& type = typeInfo<std::remove_cv_t<T>>();
    h->type = &type;
    h->object = const_cast<std::remove_cv_t<T>*>(object);
    if (holder != nullptr) {
        // A record inside the owner lives exactly as long as it.
        h->handle = holder->handle;
        h->root = holder->root;
        h->rootAlive = holder->rootAlive;
        lua_pushvalue(L, owner);
        lua_setiuservalue(L, -2, 1);
    }
    if (h->rootAlive == nullptr && type.alive != nullptr) {
        h->root = object;
        h->rootAlive = type.alive;
    }
    pushWithMetatable<std::remove_cv_t<T>>(L);
}

// Stack<T>: is (overload matching), get (checked, throws ArgumentError) and push (returns the count).
template <typename T, typename = void>
struct Stack;

template <typename T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    // Integers keep their C width: values outside the range wrap.
    static T get(lua_State* L, int i) {
        int valid = 0;
        lua_Integer value = lua_tointegerx(L, i, &valid);
        if (!valid) {
            if (lua_type(L, i) != LUA_TNUMBER) {
                throw ArgumentError(i, "number expected, got " + detail::typeNameAt(L, i));
            }
            lua_Number number = lua_tonumber(L, i);
            if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0)) {
                throw ArgumentError(i, "number has no integer representation");
            }
            value = static_cast<lua_Integer>(number);
        }
        return static_cast<T>(value);
    }
    static int push(lua_State* L, T value) {
        lua_pushinteger(L, static_cast<lua_Integer>(value));
        return 1;
    }
};

template <typename T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TNUMBER) {
            throw ArgumentError(i, "number expected, got " + detail::typeNameAt(L, i));
        }
        return static_cast<T>(lua_tonumber(L, i));
    }
    static int push(lua_State* L, T value) {
        lua_pushnumber(L, static_cast<lua_Number>(value));
        return 1;
    }
};

template <typename T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static bool is(lua_State* L, int i) { return Stack<U>::is(L, i); }
    static T get(lua_State* L, int i) { return static_cast<T>(Stack<U>::get(L, i)); }
    static int push(lua_State* L, T value) { return Stack<U>::push(L, static_cast<U>(value)); }
};

template <>
struct Stack<bool> {
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TBOOLEAN) {
            throw ArgumentError(i, "boolean expected, got " + detail::typeNameAt(L, i));
        }
        return lua_toboolean(L, i) != 0;
    }
    static int push(lua_State* L, bool value) {
        lua_pushboolean(L, value);
        return 1;
    }
};

template <>
struct Stack<std::string_view> {
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string_view get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TSTRING) {
            throw ArgumentError(i, "string expected, got " + detail::typeNameAt(L, i));
        }
        std::size_t length = 0;
        const char* text = lua_tolstring(L, i, &length);
        return {text, length};
    }
    static int push(lua_State* L, std::string_view value) {
        lua_pushlstring(L, value.data(), value.size());
        return 1;
    }
};

template <>
struct Stack<std::string> {
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string get(lua_State* L, int i) { return std::string(Stack<std::string_view>::get(L, i)); }
    static int push(lua_State* L, const std::string& value) { return Stack<std::string_view>::push(L, value); }
};

template <>
struct Stack<const char*> {
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static const char* get(lua_State* L, int i) { return Stack<std::string_view>::get(L, i).data(); }
    static int push(lua_State* L, const char* value) {
        if (value == nullptr) {
            lua_pushnil(L);
        } else {
            lua_pushstring(L, value);
        }
        return 1;
    }
};

template <typename T>
struct Stack<std::optional<T>> {
    static bool is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Stack<T>::is(L, i); }
    static std::optional<T> get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) {
            return std::nullopt;
        }
        return Stack<T>::get(L, i);
    }
    static int push(lua_State* L, const std::optional<T>& value) {
        if (!value) {
            lua_pushnil(L);
            return 1;
        }
        return Stack<T>::push(L, *value);
    }
};

// Sequences read and write as 1-based tables.
template <typename T>
struct Stack<std::vector<T>> {
    static bool is(lua_State* L, int i) { return lua_istable(L, i); }
    static std::vector<T> get(lua_State* L, int i) {
        if (!lua_istable(L, i)) {
            throw ArgumentError(i, "table expected, got " + detail::typeNameAt(L, i));
        }
        i = lua_absindex(L, i);
        std::vector<T> result;
        // A table can name one big string many times: its copies count against the limit.
        const Sandbox& box = sandbox(L);
        std::size_t bytes = 0;
        lua_Unsigned length = lua_rawlen(L, i);
        for (lua_Unsigned k = 1; k <= length; ++k) {
            lua_rawgeti(L, i, static_cast<lua_Integer>(k));
            result.push_back(Stack<T>::get(L, -1));
            lua_pop(L, 1);
            bytes += sizeof(T) + detail::heldBytes(result.back());
            if (!box.fits(bytes)) {
                throw Error(outOfMemoryText);
            }
        }
        return result;
    }
    static int push(lua_State* L, const std::vector<T>& values) {
        lua_createtable(L, static_cast<int>(values.size()), 0);
        lua_Integer k = 1;
        for (const T& value : values) {
            Stack<T>::push(L, value);
            lua_rawseti(L, -2, k++);
        }
        return 1;
    }
};

// Maps push as tables from key to value.
template <typename K, typename V>
struct Stack<std::map<K, V>> {
    static int push(lua_State* L, const std::map<K, V>& values) {
        lua_createtable(L, 0, static_cast<int>(values.size()));
        for (const auto& [key, value] : values) {
            Stack<K>::push(L, key);
            Stack<V>::push(L, value);
            lua_rawset(L, -3);
        }
        return 1;
    }
};

// Registered usertypes: references and pointers refer, values copy.
template <typename T>
struct Stack<T&, std::enable_if_t<isObject<std::remove_cv_t<T>>>> {
    static bool is(lua_State* L, int i) { return toObject<T>(L, i) != nullptr; }
    static T& get(lua_State* L, int i) { return checkObject<T>(L, i); }
    static int push(lua_State* L, T& value) {
        pushReference(L, &value);
        return 1;
    }
};

template <typename T>
struct Stack<T*, std::enable_if_t<isObject<std::remove_cv_t<T>>>> {
    static bool is(lua_State* L, int i) { return lua_isnoneornil(L, i) || toObject<T>(L, i) != nullptr; }
    static T* get(lua_State* L, int i) { return lua_isnoneornil(L, i) ? nullptr : &checkObject<T>(L, i); }
    static int push(lua_State* L, T* value) {
        pushReference(L, value);
        return 1;
    }
};

template <typename T>
struct Stack<T, std::enable_if_t<isObject<T> && !std::is_const_v<T>>> {
    static bool is(lua_State* L, int i) { return toObject<T>(L, i) != nullptr; }
    static T& get(lua_State* L, int i) { return checkObject<T>(L, i); }
    static int push(lua_State* L, T value) {
        pushCopy(L, std::move(value));
        return 1;
    }
};

template <typename T>
struct Stack<std::unique_ptr<T>> {
    static int push(lua_State* L, std::unique_ptr<T> value) {
        pushOwned(L, std::move(value));
        return 1;
    }
};

// Parameter and result types as the stack sees them (a string literal is a const char*).
template <typename T>
using StackOf = Stack<std::conditional_t<std::is_reference_v<T> && !isObject<std::remove_cvref_t<T>>, std::decay_t<T>,
                                         std::remove_cv_t<T>>>;

} // namespace Scripting::Lua
