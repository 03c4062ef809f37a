#include "Scripting/ScriptApi/Drawing.hpp"
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <map>
#include <string>
#include "Common/ModSettings.hpp"
#include "Scripting/Lua/LuaUsertype.hpp"
#include "Scripting/ScriptApi/ScriptFiles.hpp"
#include "VornLib/DrawUtils/RenderingElement.hpp"
#include "VornLib/SWRFont.hpp"

namespace ScriptApi {

namespace {

using Scripting::Lua::Usertype;
using VornLib::Camera;
using VornLib::Vector2;
using VornLib::DrawUtils::DxVornColor;
using VornLib::DrawUtils::Rect;
using VornLib::DrawUtils::RectangleShape;
using VornLib::DrawUtils::Sprite;
using VornLib::DrawUtils::Texture;

// Handles a script gave up with releaseHandle. Only these may be adopted again with setHandle: any
// other number could name a texture the game or another owner still uses, which destroy would free.
// Those still given up when the state closes are freed then, so no texture outlives its animation.
// Each keeps the pixel bytes it held, still counted against the script's memory until adopted.
struct ReleasedHandles {
    std::map<std::uint32_t, std::size_t> handles;
    ReleasedHandles() = default;
    ReleasedHandles(const ReleasedHandles&) = delete;
    ReleasedHandles& operator=(const ReleasedHandles&) = delete;
    ~ReleasedHandles() {
        for (const auto& [handle, bytes] : handles) {
            Texture owner;
            owner.setHandle(handle, {0, 0});
        }
    }
};

// A texture's pixels live in host memory, outside Lua's heap: what a script's textures hold counts
// against its memory limit, on the handle of the object the texture lies in (the texture itself, or
// the sprite it belongs to), and goes when that object goes. Textures in game memory are the game's.
// Runs change on the texture at index (self) and counts its pixels anew; a growth that does not fit
// frees the texture and is the script's memory error.
template <typename F>
auto counted(lua_State* L, int index, Texture& self, F change) {
    const std::size_t before = self.pixelBytes();
    auto result = change();
    const std::size_t after = self.pixelBytes();
    const Scripting::Lua::Header* h = Scripting::Lua::detail::header(L, index);
    if (h != nullptr && h->handle.slot != 0 && before != after) {
        try {
            Scripting::Lua::sandbox(L).recount(h->handle, before, after);
        } catch (const Scripting::Lua::Error&) {
            self.destroy();
            Scripting::Lua::sandbox(L).recount(h->handle, before, 0);
            throw;
        }
    }
    return result;
}

// The placement operations that RectangleShape and Sprite share.
template <typename T>
void addPlacement(Usertype<T>& type) {
    type.method("draw", [](const T& self) { self.draw(); })
            .property(
                    "size", [](const T& self) { return self.getSize(); },
                    [](T& self, const Vector2<unsigned>& size) { self.setSize(size); })
            .property(
                    "position", [](const T& self) { return self.getPosition(); },
                    [](T& self, const Vector2<int>& position) { self.setPosition(position); })
            .method("setRect", [](T& self, const Rect<float>& rect) { self.setRect(rect); })
            .method("rawSetRect", [](T& self, const Rect<Vector2<float>>& corners) { self.rawSetRect(corners); });
}

} // namespace

void registerTextureRect(Scripting::Lua::State& state) {
    using VornLib::DrawUtils::TextureRect;
    Usertype<TextureRect>(state, "TextureRect")
            .constructors([](int left, int top, int width, int height) {
                return TextureRect{left, top, width, height};
            })
            .member("left", &TextureRect::left)
            .member("top", &TextureRect::top)
            .member("width", &TextureRect::width)
            .member("height", &TextureRect::height);
}

void registerDrawing(Scripting::Lua::State& state) {
    // The only camera a script can name is the game's own (Camera has no constructor), so the
    // element's pointer to it never dangles.
    Usertype<RectangleShape> shape(state, "RectangleShape");
    shape.constructors([] { return std::make_unique<RectangleShape>(); },
                       [](Camera& camera) { return std::make_unique<RectangleShape>(&camera); });
    addPlacement(shape);
    shape.property(
                 "fillColor", [](const RectangleShape& self) { return self.getFillColor(); },
                 [](RectangleShape& self, const DxVornColor& color) { self.setFillColor(color); })
            .property(
                    "borderColor", [](const RectangleShape& self) { return self.getBorderColor(); },
                    [](RectangleShape& self, const DxVornColor& color) { self.setBorderColor(color); });

    Usertype<Sprite> sprite(state, "Sprite");
    sprite.constructors([] { return std::make_unique<Sprite>(); },
                        [](Camera& camera) { return std::make_unique<Sprite>(&camera); });
    addPlacement(sprite);
    sprite.member("texture", &Sprite::texture)
            .member("fillColors", &Sprite::fillColors)
            .member("rect", &Sprite::rect)
            .member("tint", &Sprite::tint)
            .property(
                    "rotation", [](const Sprite& self) { return self.getRotation(); },
                    [](Sprite& self, float angle) { self.setRotation(angle); });

    auto released = std::make_shared<ReleasedHandles>();
    const Scripting::Lua::Sandbox* box = &state.sandbox(); // lives as long as the state
    Usertype<Texture>(state, "Texture")
            .method("hasTexture", [](const Texture& self) { return self.hasTexture(); })
            .method("activate", [](const Texture& self, std::uint32_t stage) { self.activate(stage); })
            .property("size", [](const Texture& self) { return self.getSize(); })
            .method("setHandle",
                    [released](lua_State* L, Texture& self, std::uint32_t handle, const Vector2<unsigned>& size) {
                        auto given = released->handles.find(handle);
                        if (given == released->handles.end()) {
                            throw Scripting::Lua::Error("setHandle takes only a handle given up with releaseHandle");
                        }
                        Scripting::Lua::Sandbox& box = Scripting::Lua::sandbox(L);
                        box.held -= std::min(box.held, given->second);
                        released->handles.erase(given);
                        counted(L, 1, self, [&] {
                            self.setHandle(handle, size);
                            return 0;
                        });
                    })
            .method("swap",
                    [](lua_State* L, Texture& self, Texture& other) {
                        // Each side's count moves with its pixels.
                        counted(L, 1, self, [&] {
                            counted(L, 2, other, [&] {
                                self.swap(other);
                                return 0;
                            });
                            return 0;
                        });
                    })
            .method("destroy",
                    [](lua_State* L, Texture& self) {
                        counted(L, 1, self, [&] {
                            self.destroy();
                            return 0;
                        });
                    })
            .method("releaseHandle",
                    [released](lua_State* L, Texture& self) {
                        // A handle given up is still the script's until adopted or the state closes: its
                        // pixels stay counted.
                        const std::size_t bytes = self.pixelBytes();
                        return counted(L, 1, self, [&] {
                            bool owned = self.hasTexture();
                            std::uint32_t handle = self.releaseHandle();
                            if (owned) {
                                released->handles[handle] = bytes;
                                Scripting::Lua::sandbox(L).held += bytes;
                            }
                            return handle;
                        });
                    })
            .method("loadFromFile",
                    [box](lua_State* L, Texture& self, const std::string& path) {
                        const std::string file = packFile(*box, path);
                        return counted(L, 1, self, [&] { return self.loadFromFile(file.c_str()); });
                    })
            .method("loadFromGame",
                    [](lua_State* L, Texture& self, const std::string& path) {
                        const std::string& name = gameDataFile(path);
                        return counted(L, 1, self, [&] { return self.loadFromGame(name.c_str()); });
                    })
            .method("loadFromResource",
                    [](lua_State* L, Texture& self, std::uint16_t id) {
                        return counted(L, 1, self, [&] { return self.loadFromResource(dllModule, id); });
                    })
            .method("createFromText", [](lua_State* L, Texture& self, const std::string& text, VornLib::SWRFont& font,
                                         const Vector2<unsigned>& box, Vector2<int>* outSize) {
                return counted(L, 1, self, [&] { return self.createFromText(text.c_str(), font, box, outSize); });
            });
}

} // namespace ScriptApi
