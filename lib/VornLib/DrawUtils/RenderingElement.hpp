#pragma once
// Quads drawn over the game in screen pixels, straight through the game's device as pre-transformed
// vertices. The draws rely on the game's vertex format (XYZRHW | DIFFUSE | TEX1), which holds inside
// the game's render calls.
#include <cstdint>
#include "VornLib/DrawUtils/DxVornColor.hpp"
#include "VornLib/DrawUtils/Texture.hpp"
#include "VornLib/Records.hpp"
#include "VornLib/Vector2.hpp"

namespace VornLib::DrawUtils {

// Source rectangle in texture pixels.
struct TextureRect {
    int left;
    int top;
    int width;
    int height;
};

// Four values: x1, y1, x2, y2 (with T = Vector2<float>, four corner points).
template <typename T>
struct Rect {
    T x1;
    T y1;
    T x2;
    T y2;
};

// The game's pre-transformed vertex.
struct Vertex {
    float x, y, z, rhw;
    std::uint32_t color;
    float u, v;
};
static_assert(sizeof(Vertex) == 28);

class RenderingElement {
public:
    RenderingElement() = default;
    Vector2<int> getPosition() const { return _position; }
    virtual void setPosition(const Vector2<int>& position);
    virtual void draw() const = 0;

protected:
    Vector2<int> _position{0, 0};
};

class RectangularRenderingElement : public RenderingElement {
public:
    RectangularRenderingElement();
    explicit RectangularRenderingElement(Camera* camera);

    // Recomputes the four vertices from position, size, rotation, mirroring and camera.
    void setPosition(const Vector2<int>& position) override;
    void draw() const override = 0;
    // The offset from the first corner to the opposite one.
    virtual Vector2<unsigned int> getCornerExtent() const;

    Vector2<unsigned int> getSize() const { return _size; }
    void setSize(Vector2<unsigned int> size);
    float getRotation() const { return _rotation; }
    void setRotation(float angle);
    Vector2<bool> getMirroring() const { return Vector2<bool>{_mirror.x, _mirror.y}; }
    void setMirroring(bool x, bool y);
    // Takes effect at the next change of position, size, rotation or mirroring.
    void setCamera(Camera* camera) { _camera = camera; }
    void setRect(const Rect<float>& rect);
    // The four points go straight into vertices 0 to 3.
    void rawSetRect(const Rect<Vector2<float>>& corners);
    const Vertex* vertices() const { return _vertices; }

protected:
    float _rotation = 0;
    Vector2<unsigned int> _size{0, 0};
    Camera* _camera = nullptr;
    Vector2<bool> _mirror{false, false};
    Vertex _vertices[4];
};

class Sprite : public RectangularRenderingElement {
public:
    Sprite() = default;
    explicit Sprite(Camera* camera) : RectangularRenderingElement(camera) {}

    void draw() const override;
    // The size one pixel short on each axis of 2 or more, so that the drawn quad covers exactly the
    // size; one pixel long on an axis that the vertex order reverses.
    Vector2<unsigned int> getCornerExtent() const override;

    TextureRect rect{0, 0, 0, 0};
    DxVornColor tint = DxVornColor::White;
    DxVornColor fillColors[4] = {DxVornColor::White, DxVornColor::White, DxVornColor::White, DxVornColor::White};
    Texture texture;
};

class GradiantRect : public RectangularRenderingElement {
public:
    GradiantRect() = default;
    explicit GradiantRect(Camera* camera) : RectangularRenderingElement(camera) {}

    void draw() const override;

    DxVornColor fillColors[4] = {DxVornColor::White, DxVornColor::White, DxVornColor::White, DxVornColor::White};
    DxVornColor borderColors[4] = {DxVornColor::White, DxVornColor::White, DxVornColor::White, DxVornColor::White};
};

class RectangleShape : public GradiantRect {
public:
    RectangleShape() = default;
    explicit RectangleShape(Camera* camera) : GradiantRect(camera) {}

    void setFillColor(DxVornColor color);
    void setBorderColor(DxVornColor color);
    DxVornColor getFillColor() const { return fillColors[0]; }
    DxVornColor getBorderColor() const { return borderColors[0]; }
};

} // namespace VornLib::DrawUtils
