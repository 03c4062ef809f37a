/*
 * Binds three records for scripts: render settings, colours and player set-ups. Each has
 * constructors that return a filled record by value, so scripts can build their own, and its
 * fields are exposed by name. A PlayerInfo built here is what the Character constructor takes as
 * its argument.
 */
#include "Scripting/ScriptApi/Records.hpp"
#include <cstddef>
#include <cstdint>
#include "Scripting/Lua/LuaUsertype.hpp"
#include "VornLib/DrawUtils/DxVornColor.hpp"
#include "VornLib/Records.hpp"

namespace ScriptApi {

namespace {
using Scripting::Lua::Usertype;
using VornLib::DrawUtils::DxVornColor;
} // namespace

void registerRenderInfo(Scripting::Lua::State& state) {
    using VornLib::RenderInfo;
    // The record keeps its colours as plain 32-bit values laid out as a Color, so they bind as one.
    Usertype<RenderInfo>(state, "RenderInfo")
            .constructors([] {
                // The braces start every field at its default, and the lines below replace those
                // where zero would not do: a scale of 0 would shrink the drawing to nothing, so
                // both axes start at 1.
                RenderInfo info{};
                info.color = DxVornColor::White;
                info.shaderColor = DxVornColor::Transparent;
                info.scale = {1.0f, 1.0f};
                return info;
            })
            .memberAt<DxVornColor>("color", offsetof(RenderInfo, color))
            .member("shaderType", &RenderInfo::shaderType)
            .memberAt<DxVornColor>("shaderColor", offsetof(RenderInfo, shaderColor))
            .member("scale", &RenderInfo::scale)
            .member("xRotation", &RenderInfo::xRotation)
            .member("yRotation", &RenderInfo::yRotation)
            .member("zRotation", &RenderInfo::zRotation);
}

void registerColor(Scripting::Lua::State& state) {
    // The number of arguments picks the constructor. With three, the alpha is left to
    // DxVornColor's own three-component constructor.
    Usertype<DxVornColor>(state, "Color")
            .constructors([](std::uint8_t r, std::uint8_t g, std::uint8_t b) { return DxVornColor(r, g, b); },
                          [](std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
                              return DxVornColor(r, g, b, a);
                          })
            .member("r", &DxVornColor::r)
            .member("g", &DxVornColor::g)
            .member("b", &DxVornColor::b)
            .member("a", &DxVornColor::a);
}

void registerPlayerInfo(Scripting::Lua::State& state) {
    using VornLib::PlayerInfo;
    // Everything but the three given fields is zero: deck 0, an empty effective deck, no input source.
    auto make = [](VornLib::Character character, std::uint8_t palette, std::uint8_t isRight) {
        PlayerInfo info{};
        info.character = character;
        info.palette = palette;
        info.isRight = isRight;
        return info;
    };
    // The second constructor lets scripts pass a Lua boolean for the side: true is stored as 1 and
    // false as 0, the same record the numeric form makes. newCharacter treats any nonzero isRight
    // as the right side and takes the battle's left character as the opponent.
    Usertype<PlayerInfo>(state, "PlayerInfo")
            .constructors(make, [make](VornLib::Character character, std::uint8_t palette,
                                       bool isRight) { return make(character, palette, isRight ? 1 : 0); })
            .member("character", &PlayerInfo::character)
            .member("isRight", &PlayerInfo::isRight)
            .member("palette", &PlayerInfo::palette)
            .member("deck", &PlayerInfo::deck);
}

} // namespace ScriptApi
