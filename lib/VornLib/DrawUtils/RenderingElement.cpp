/*
 * Keeps the four screen vertices of a quad in step with its geometry and submits them to the
 * game's device. The setters for size, rotation and mirroring store their value and go through
 * setPosition, which rebuilds every corner and applies the camera last. The draw methods work on
 * copies, so pixel offsets, colours and texture coordinates never build up in the stored vertices.
 */
#include "VornLib/DrawUtils/RenderingElement.hpp"
#include <d3d9.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include "VornLib/Host.hpp"
#include "VornLib/TextureManager.hpp"

namespace VornLib::DrawUtils {
namespace {

constexpr std::uint32_t vertexStride = sizeof(Vertex);

// Texture coordinates go clockwise from the top left, covering the whole texture. rhw is 1 because
// the vertices are already in screen space.
void initVertices(Vertex (&vertices)[4]) {
    const float u[] = {0, 1, 1, 0};
    const float v[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; i++) {
        vertices[i] = Vertex{0, 0, 0, 1, 0, u[i], v[i]};
    }
}

// One pixel shorter, or longer when the axis runs backwards in the vertex order.
unsigned int adjustedExtent(unsigned int size, bool reversed) {
    // Sizes 0 and 1 stay as they are: one less would wrap 0 to a huge unsigned value and collapse
    // 1 to nothing.
    if (std::abs(static_cast<std::int32_t>(size)) < 2) {
        return size;
    }
    return reversed ? size + 1 : size - 1;
}

} // namespace

void RenderingElement::setPosition(const Vector2<int>& position) {
    _position = position;
}

// All four corners lie at 0,0 until a setter places them.
RectangularRenderingElement::RectangularRenderingElement() {
    initVertices(_vertices);
}

RectangularRenderingElement::RectangularRenderingElement(Camera* camera) : _camera(camera) {
    initVertices(_vertices);
}

void RectangularRenderingElement::setPosition(const Vector2<int>& position) {
    _position = position;
    // A virtual call: Sprite answers with an adjusted extent, other shapes with their plain size.
    Vector2<unsigned int> extent = getCornerExtent();
    Vector2<int> e = extent.to<int>();
    // Rotation turns about the middle of the extent, so the position remains the top left corner
    // of the unrotated quad.
    Vector2<int> center = position + extent * 0.5;
    Vector2<float> a = position.rotate(_rotation, center);
    Vector2<float> b = (position + Vector2<int>{e.x, 0}).rotate(_rotation, center);
    Vector2<float> c = (position + Vector2<int>{0, e.y}).rotate(_rotation, center);
    Vector2<float> d = (position + e).rotate(_rotation, center);
    int mx = _mirror.x ? 1 : 0;
    int my = _mirror.y ? 1 : 0;
    auto place = [this](int index, Vector2<float> point) {
        _vertices[index].x = point.x;
        _vertices[index].y = point.y;
    };
    // Unmirrored, a, b, d, c fill vertices 0, 1, 2, 3, clockwise from the top left. Mirroring x
    // swaps 0 with 1 and 2 with 3; mirroring y moves each corner two places on, giving 2, 3, 0, 1.
    // Texture coordinates and corner colours stay with the vertex index, so the picture turns and
    // the outline does not.
    place(mx + 2 * my, a);
    place((1 - mx) + 2 * my, b);
    place(mx + 2 - 2 * my, d);
    place((1 - mx) + 2 - 2 * my, c);
    // Translation comes before scaling: x = 100 with a translation of 20 and a scale of 2 lands on
    // 240.
    if (_camera != nullptr) {
        for (Vertex& vertex : _vertices) {
            vertex.x = (vertex.x + _camera->translate.x) * _camera->scale;
            vertex.y = (vertex.y + _camera->translate.y) * _camera->scale;
        }
    }
}

Vector2<unsigned int> RectangularRenderingElement::getCornerExtent() const {
    return _size;
}

void RectangularRenderingElement::setSize(Vector2<unsigned int> size) {
    _size = size;
    setPosition(_position);
}

void RectangularRenderingElement::setRotation(float angle) {
    _rotation = angle;
    setPosition(_position);
}

void RectangularRenderingElement::setMirroring(bool x, bool y) {
    _mirror = Vector2<bool>{x, y};
    setPosition(_position);
}

// The corners may come in either order, and fractions are cut off: x1 = 30.7 and x2 = 10.2 give a
// width of 20 at x = 10.
void RectangularRenderingElement::setRect(const Rect<float>& rect) {
    setSize(Vector2<unsigned int>{static_cast<unsigned int>(std::fabs(rect.x1 - rect.x2)),
                                  static_cast<unsigned int>(std::fabs(rect.y1 - rect.y2))});
    setPosition(
            Vector2<int>{static_cast<int>(std::min(rect.x1, rect.x2)), static_cast<int>(std::min(rect.y1, rect.y2))});
}

// Position and size keep their old values, so the next setter that rebuilds the vertices
// overwrites these points.
void RectangularRenderingElement::rawSetRect(const Rect<Vector2<float>>& corners) {
    const Vector2<float> points[] = {corners.x1, corners.y1, corners.x2, corners.y2};
    for (int i = 0; i < 4; i++) {
        _vertices[i].x = points[i].x;
        _vertices[i].y = points[i].y;
    }
}

// Pairs with the pixel that draw() adds to a textured quad: a size of 32 becomes 31 + 1, or 33 - 1
// when reversed.
Vector2<unsigned int> Sprite::getCornerExtent() const {
    // With the vertical mirror the vertices run in half-turn order, which reverses x as well.
    return Vector2<unsigned int>{adjustedExtent(_size.x, _mirror.x != _mirror.y), adjustedExtent(_size.y, _mirror.y)};
}

void Sprite::draw() const {
    Vertex copy[4];
    for (int i = 0; i < 4; i++) {
        copy[i] = _vertices[i];
        // Direct3D 9 puts pixel centres on whole coordinates; the half pixel back lines texels up
        // with pixels.
        copy[i].x -= 0.5f;
        copy[i].y -= 0.5f;
        copy[i].color = fillColors[i] * tint;
    }
    Vector2<unsigned int> size = texture.getSize();
    // Without a texture size there is nothing to divide by; the coordinates then stay 0 to 1 and
    // no pixel is added.
    if (size.x != 0 && size.y != 0) {
        float width = static_cast<float>(size.x);
        float height = static_cast<float>(size.y);
        // In a texture 64 wide, left 16 and width 32 give u from 0.25 to 0.75. A rect left at its
        // zero default gives 0 everywhere, so it must be set for the picture to show.
        float left = static_cast<float>(rect.left) / width;
        float right = static_cast<float>(rect.left + rect.width) / width;
        float top = static_cast<float>(rect.top) / height;
        float bottom = static_cast<float>(rect.top + rect.height) / height;
        copy[0].u = copy[3].u = left;
        copy[1].u = copy[2].u = right;
        copy[0].v = copy[1].v = top;
        copy[2].v = copy[3].v = bottom;
        copy[1].x += 1;
        copy[2].x += 1;
        copy[2].y += 1;
        copy[3].y += 1;
    }
    texture.activate(0);
    if (IDirect3DDevice9* device = pd3dDev) {
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, copy, vertexStride);
    }
}

void GradiantRect::draw() const {
    Vertex fill[4];
    Vertex border[5];
    for (int i = 0; i < 4; i++) {
        fill[i] = _vertices[i];
        fill[i].color = fillColors[i];
        border[i] = _vertices[i];
        border[i].color = borderColors[i];
    }
    // Four line segments need five points; the repeated first one closes the outline.
    border[4] = border[0];
    textureMgr.setTexture(0, 0);
    if (IDirect3DDevice9* device = pd3dDev) {
        // The fill goes first so that the border stays visible on top of its edge.
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fill, vertexStride);
        device->DrawPrimitiveUP(D3DPT_LINESTRIP, 4, border, vertexStride);
    }
}

// getFillColor reads corner 0 only, so it speaks for the whole shape as long as the corners are
// not set one by one.
void RectangleShape::setFillColor(DxVornColor color) {
    std::fill(std::begin(fillColors), std::end(fillColors), color);
}

void RectangleShape::setBorderColor(DxVornColor color) {
    std::fill(std::begin(borderColors), std::end(borderColors), color);
}

} // namespace VornLib::DrawUtils
