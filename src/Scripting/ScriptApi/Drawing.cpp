#include "Scripting/ScriptApi/Drawing.hpp"
#include <cstdint>
#include <memory>
#include <set>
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
struct ReleasedHandles {
    std::set<std::uint32_t> handles;
    ReleasedHandles() = default;
    ReleasedHandles(const ReleasedHandles&) = delete;
    ReleasedHandles& operator=(const ReleasedHandles&) = delete;
    ~ReleasedHandles() {
        for (std::uint32_t handle : handles) {
            Texture owner;
            owner.setHandle(handle, {0, 0});
        }
    }
};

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
                    [released](Texture& self, std::uint32_t handle, const Vector2<unsigned>& size) {
                        if (released->handles.erase(handle) == 0) {
                            throw Scripting::Lua::Error("setHandle takes only a handle given up with releaseHandle");
                        }
                        self.setHandle(handle, size);
                    })
            .method("swap", [](Texture& self, Texture& other) { self.swap(other); })
            .method("destroy", [](Texture& self) { self.destroy(); })
            .method("releaseHandle",
                    [released](Texture& self) {
                        bool owned = self.hasTexture();
                        std::uint32_t handle = self.releaseHandle();
                        if (owned) {
                            released->handles.insert(handle);
                        }
                        return handle;
                    })
            .method("loadFromFile",
                    [box](Texture& self, const std::string& path) {
                        return self.loadFromFile(packFile(*box, path).c_str());
                    })
            .method("loadFromGame",
                    [](Texture& self, const std::string& path) {
                        return self.loadFromGame(gameDataFile(path).c_str());
                    })
            .method("loadFromResource",
                    [](Texture& self, std::uint16_t id) { return self.loadFromResource(dllModule, id); })
            .method("createFromText",
                    [](Texture& self, const std::string& text, VornLib::SWRFont& font, const Vector2<unsigned>& box,
                       Vector2<int>* outSize) { return self.createFromText(text.c_str(), font, box, outSize); });
}

} // namespace ScriptApi
