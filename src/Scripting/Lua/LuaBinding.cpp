/*
 * Run-time support for C++ types in Lua. createUsertype builds a metatable per TypeInfo and keeps
 * it in the registry under that TypeInfo's address. Its __index and __newindex closures carry the
 * metatable as upvalue 1 and look names up in its numbered parts. Objects are userdata with a
 * Header; collect, their finalizer, releases the owned ones through the sandbox's handles.
 */
#include <string>
#include "Scripting/Lua/LuaUsertype.hpp"

namespace Scripting::Lua::detail {

namespace {
// Only its address matters, as a registry key nothing else can share; the value is not read.
const char helperMetatableKey = 0;
}

// Objects the header does not own are left alone. The pointer is cleared before the release, so a
// second call, or a look at the header during the release, finds no object.
int collect(lua_State* L) {
    Header* h = header(L, 1);
    if (h != nullptr && h->owns && h->object != nullptr) {
        h->object = nullptr;
        sandbox(L).handles.release(h->handle);
    }
    return 0;
}

// Expects the userdata on top of the stack and leaves it there. The metatable is built on first
// use and shared afterwards.
void setHelperMetatable(lua_State* L) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &helperMetatableKey) != LUA_TTABLE) {
        lua_pop(L, 1);
        // stack: userdata, metatable
        lua_createtable(L, 0, 2);
        lua_pushcfunction(L, collect);
        // Must be in place before lua_setmetatable: Lua marks a userdata for finalization only if
        // its metatable has __gc at that moment.
        lua_setfield(L, -2, "__gc");
        lua_pushboolean(L, 0); // what getmetatable shows: the finalizer stays out of reach
        lua_setfield(L, -2, "__metatable");
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &helperMetatableKey);
    }
    lua_setmetatable(L, -2);
}

// Leaves the metatable on the stack when it returns true and nothing when false. The key is the
// TypeInfo's address, so it must be the same object that was registered.
bool pushMetatable(lua_State* L, const TypeInfo& type) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &type) != LUA_TTABLE) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

std::string typeNameAt(lua_State* L, int index) {
    Header* h = header(L, index);
    if (h != nullptr && h->type != nullptr) {
        return h->type->name;
    }
    return luaL_typename(L, index);
}

// One unit per 20 ns: a call of 1 microsecond costs 50, one under 20 ns nothing.
void chargeTime(lua_State* L, std::chrono::steady_clock::time_point started) {
    auto took = std::chrono::steady_clock::now() - started;
    auto units = std::chrono::duration_cast<std::chrono::nanoseconds>(took).count() / 20;
    if (units > 0) {
        lua_charge(L, static_cast<std::size_t>(units));
    }
}

void storeArgumentError(ErrorText& error, const std::string& function, const ArgumentError& e) {
    std::string text = "bad argument #" + std::to_string(e.index()) + " to '" + function + "' (" + e.what() + ")";
    error.store(text.c_str());
}

namespace {

// The type's name for messages, from metatable (upvalue 1) field __name.
const char* usertypeName(lua_State* L) {
    // The string is left on the stack on purpose; popping it could let Lua collect the text the
    // returned pointer refers to.
    lua_getfield(L, lua_upvalueindex(1), "__name");
    const char* name = lua_tostring(L, -1);
    return name != nullptr ? name : "usertype";
}

bool pushPart(lua_State* L, int slot) {
    if (lua_rawgeti(L, lua_upvalueindex(1), slot) == LUA_TTABLE) {
        return true;
    }
    lua_pop(L, 1);
    return false;
}

} // namespace

// Looks for a getter first, then in the type table, then asks the fallback, so a property hides a
// method of the same name. The lookups are raw and cannot run script code.
int dispatchIndex(lua_State* L) {
    if (!lua_istable(L, lua_upvalueindex(1))) {
        return luaL_error(L, "corrupted usertype");
    }
    // An exact type test, so a number key such as object[1] goes straight to the fallback.
    if (lua_type(L, 2) == LUA_TSTRING) {
        if (pushPart(L, gettersSlot)) {
            lua_pushvalue(L, 2);
            if (lua_rawget(L, -2) != LUA_TNIL) {
                lua_pushvalue(L, 1);
                lua_call(L, 1, 1);
                return 1;
            }
            // Removes the nil and the part, so the next lookup starts from the arguments alone.
            lua_pop(L, 2);
        }
        if (pushPart(L, typeTableSlot)) {
            lua_pushvalue(L, 2);
            if (lua_rawget(L, -2) != LUA_TNIL) {
                return 1;
            }
            lua_pop(L, 2);
        }
    }
    if (lua_rawgeti(L, lua_upvalueindex(1), indexFallbackSlot) != LUA_TNIL) {
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 2);
        lua_call(L, 2, 1);
        return 1;
    }
    return 1; // nil
}

// Tries the setter, then the fallback, and otherwise raises an error instead of storing anything.
// A name with a getter but no setter is reported as read-only, anything else as missing.
int dispatchNewindex(lua_State* L) {
    if (!lua_istable(L, lua_upvalueindex(1))) {
        return luaL_error(L, "corrupted usertype");
    }
    if (lua_type(L, 2) == LUA_TSTRING) {
        if (pushPart(L, settersSlot)) {
            lua_pushvalue(L, 2);
            if (lua_rawget(L, -2) != LUA_TNIL) {
                lua_pushvalue(L, 1);
                lua_pushvalue(L, 3);
                lua_call(L, 2, 0);
                return 0;
            }
            lua_pop(L, 2);
        }
    }
    if (lua_rawgeti(L, lua_upvalueindex(1), newindexFallbackSlot) != LUA_TNIL) {
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 2);
        lua_pushvalue(L, 3);
        lua_call(L, 3, 0);
        return 0;
    }
    lua_pop(L, 1);
    if (lua_type(L, 2) == LUA_TSTRING && pushPart(L, gettersSlot)) {
        lua_pushvalue(L, 2);
        if (lua_rawget(L, -2) != LUA_TNIL) {
            return luaL_error(L, "member '%s' of %s is read-only", lua_tostring(L, 2), usertypeName(L));
        }
    }
    // luaL_tolstring also turns keys that are not strings, such as tables or booleans, into text.
    return luaL_error(L, "%s has no member '%s'", usertypeName(L), luaL_tolstring(L, 2, nullptr));
}

int defaultToString(lua_State* L) {
    Header* h = header(L, 1);
    const char* name = luaL_getmetafield(L, 1, "__name") == LUA_TSTRING ? lua_tostring(L, -1) : "usertype";
    lua_pushfstring(L, "%s: %p", name, h != nullptr ? liveObject(L, h) : lua_topointer(L, 1));
    return 1;
}

// Two references to one object are one object to a script; a copy equals only itself. A type with
// an __eq of its own (vectors compare by value) replaces this one.
int defaultEquals(lua_State* L) {
    const Header* a = header(L, 1);
    const Header* b = header(L, 2);
    const void* object = a != nullptr ? liveObject(L, a) : nullptr;
    // The types must match too, because an object and its first member can share an address. A
    // released object gives null and equals no other reference.
    lua_pushboolean(L, object != nullptr && b != nullptr && a->type == b->type && liveObject(L, b) == object);
    return 1;
}

void createUsertype(lua_State* L, TypeInfo& type, const char* name) {
    type.name = name;
    // stack: metatable, type table (also the global of the name)
    lua_createtable(L, 5, 6);
    lua_newtable(L);
    // The global and the part are the same table, so what is put into the global is what
    // dispatchIndex finds on objects.
    lua_pushvalue(L, -1);
    lua_setglobal(L, name);
    lua_rawseti(L, -2, typeTableSlot);
    lua_newtable(L);
    lua_rawseti(L, -2, gettersSlot);
    lua_newtable(L);
    lua_rawseti(L, -2, settersSlot);
    lua_pushstring(L, name);
    lua_setfield(L, -2, "__name");
    // The closures get the metatable itself as their upvalue, so they never have to look it up
    // through the script's arguments.
    lua_pushvalue(L, -1);
    lua_pushcclosure(L, dispatchIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pushvalue(L, -1);
    lua_pushcclosure(L, dispatchNewindex, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, collect);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, defaultToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, defaultEquals);
    lua_setfield(L, -2, "__eq");
    // What getmetatable shows: the type's name only, so that no script replaces __gc (finalizers run
    // without the time budget) or reaches the parts the dispatchers trust.
    lua_createtable(L, 0, 1);
    lua_pushstring(L, name);
    lua_setfield(L, -2, "__name");
    lua_setfield(L, -2, "__metatable");
    lua_rawsetp(L, LUA_REGISTRYINDEX, &type);
}

// Pushes exactly one value, the part; the metatable beneath it is removed. An unregistered type
// throws a C++ Error.
void pushUsertypePart(lua_State* L, const TypeInfo& type, int slot) {
    if (!pushMetatable(L, type)) {
        throw Error("type not registered: " + type.name);
    }
    lua_rawgeti(L, -1, slot);
    lua_remove(L, -2);
}

} // namespace Scripting::Lua::detail
