#include "Scripting/ScriptApi/Vectors.hpp"
#include "Scripting/Lua/LuaUsertype.hpp"
#include "VornLib/Vector2.hpp"

namespace ScriptApi {

namespace {

using Scripting::Lua::Usertype;

// One instance of the library's vector as a usertype. Each instance is a type of its own: a Vector2i
// is not taken where a Vector2l is expected, although both hold 32-bit integers on the game's side.
template <typename T>
void addVector(Scripting::Lua::State& state, const char* name) {
    using V = VornLib::Vector2<T>;
    Usertype<V>(state, name)
            .constructors([](T x, T y) {
                return V{x, y};
            })
            .member("x", &V::x)
            .member("y", &V::y)
            .method("rotate", [](const V& self, float angle, const V& centre) { return self.rotate(angle, centre); })
            .metamethod("__add", [](const V& a, const V& b) { return a + b; })
            .metamethod("__sub", [](const V& a, const V& b) { return a - b; })
            // The factor arrives as a 32-bit float, as the game's own scaling takes it.
            .metamethod("__mul", [](const V& v, float factor) { return v * factor; })
            .metamethod("__eq", [](const V& a, const V& b) { return a == b; });
}

} // namespace

void registerVectors(Scripting::Lua::State& state) {
    addVector<float>(state, "Vector2f");
    addVector<int>(state, "Vector2i");
    addVector<unsigned>(state, "Vector2u");
    addVector<long>(state, "Vector2l");
    addVector<unsigned long>(state, "Vector2ul");
    addVector<long long>(state, "Vector2ll");
    addVector<unsigned long long>(state, "Vector2ull");
    addVector<double>(state, "Vector2d");
    addVector<bool>(state, "Vector2b");
}

} // namespace ScriptApi
