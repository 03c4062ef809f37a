// The drawing classes through the game's device: vertices as recorded from DrawPrimitiveUP, and the
// pixels they give.
#include <gtest/gtest.h>
#include <d3d9.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "HostTestSupport.hpp"
#include "host/DrawRecord.hpp"
#include "host/SimLog.hpp"
#include "host/Textures.hpp"
#include "VornLib/DrawUtils/RenderingElement.hpp"
#include "VornLib/Host.hpp"

namespace {

using namespace VornLib::DrawUtils;
using Sim::DrawRecord::DrawCall;
using Sim::DrawRecord::DrawVertex;
using VornLib::Vector2;

// Each test starts with an empty draw record, logging off and the checker picture loaded in
// _checker. Tests that need the event log switch logging on themselves, and TearDown leaves it on
// for whatever runs next.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HostTest::ensureDevice()) {
            GTEST_SKIP() << "no Direct3D device";
        }
        Sim::DrawRecord::setLogging(false);
        Sim::DrawRecord::clear();
        // Loading a picture prints its progress, which is captured here to keep it out of the test
        // output.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(_checker.loadFromGame("data/sim/checker.bmp"));
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override { Sim::DrawRecord::setLogging(true); }

    // A 100 x 50 sprite at (10, 20) showing the whole checker picture.
    void textured(Sprite& sprite) {
        // Ownership of the handle passes from _checker to the sprite's texture, so the fixture no
        // longer frees it.
        sprite.texture.setHandle(_checker.releaseHandle(), _checker.getSize());
        sprite.rect = TextureRect{0, 0, 64, 32};
        sprite.setSize(Vector2<unsigned int>{100, 50});
        sprite.setPosition(Vector2<int>{10, 20});
    }

    // Clears the record first, so the one call expected is this element's. The count is checked
    // with EXPECT because ASSERT cannot be used in a function that returns a value; with nothing
    // recorded an empty DrawCall comes back, and the callers' check of the vertex count then stops
    // them before they index it.
    DrawCall drawOnce(const RenderingElement& element) {
        Sim::DrawRecord::clear();
        element.draw();
        auto calls = Sim::DrawRecord::calls();
        EXPECT_EQ(calls.size(), 1u);
        return calls.empty() ? DrawCall{} : calls[0];
    }

    Texture _checker;
};

struct Bounds {
    float left, top, right, bottom;
};

Bounds boundsOf(const std::vector<DrawVertex>& vertices) {
    // The box starts inside out, so the first vertex replaces all four sides. An empty list would
    // leave it that way, which is why callers check the vertex count first.
    Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const DrawVertex& v : vertices) {
        b.left = std::min(b.left, v.x);
        b.top = std::min(b.top, v.y);
        b.right = std::max(b.right, v.x);
        b.bottom = std::max(b.bottom, v.y);
    }
    return b;
}

void expectVertex(const DrawVertex& v, float x, float y, float u, float tv, const char* what) {
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.u, u) << what;
    EXPECT_FLOAT_EQ(v.v, tv) << what;
    // With z 0 and rhw 1 the vertices are already in screen space, so x and y are pixel positions.
    EXPECT_FLOAT_EQ(v.z, 0) << what;
    EXPECT_FLOAT_EQ(v.rhw, 1) << what;
}

TEST_F(DrawingTest, SpriteIsDrawnAtItsExactPixels) {
    Sprite sprite;
    textured(sprite);
    std::uint32_t handle = sprite.texture.getHandle();
    DrawCall call = drawOnce(sprite);
    EXPECT_EQ(call.primitive, D3DPT_TRIANGLEFAN);
    EXPECT_EQ(call.count, 2u);
    // 28 bytes a vertex: four floats for x, y, z and rhw, four bytes of colour, two floats for u
    // and v.
    EXPECT_EQ(call.stride, 28u);
    EXPECT_EQ(call.texture, handle);
    ASSERT_EQ(call.vertices.size(), 4u);
    // Corners 99 x 49 apart, drawn over 100 x 50 pixels from pixel (10, 20).
    expectVertex(call.vertices[0], 9.5f, 19.5f, 0, 0, "top left");
    // Direct3D 9 has pixel centres at whole coordinates, so the edges lie half a pixel before
    // them. From 9.5 to 109.5 the centres 10 to 109 are covered, 100 columns; from 19.5 to 69.5
    // the centres 20 to 69, 50 rows.
    expectVertex(call.vertices[1], 109.5f, 19.5f, 1, 0, "top right");
    expectVertex(call.vertices[2], 109.5f, 69.5f, 1, 1, "bottom right");
    expectVertex(call.vertices[3], 9.5f, 69.5f, 0, 1, "bottom left");
    for (const DrawVertex& v : call.vertices) {
        EXPECT_EQ(v.color, 0xFFFFFFFFu);
    }
}

TEST_F(DrawingTest, DrawsAreLogged) {
    // SetUp switched logging off, so it has to be on again before the draw.
    Sim::DrawRecord::setLogging(true);
    Sim::log().clear();
    RectangleShape shape;
    shape.setFillColor(DxVornColor::Green);
    shape.setRect(Rect<float>{1, 2, 11, 22});
    shape.draw();
    std::vector<nlohmann::json> draws;
    // Other kinds of event may share the log, so only the draws are picked out.
    for (const nlohmann::json& event : Sim::log().events()) {
        if (event["kind"] == "draw") {
            draws.push_back(event);
        }
    }
    // One shape makes two draws, the fill first and the outline second.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]["primitive"], D3DPT_TRIANGLEFAN);
    EXPECT_EQ(draws[0]["count"], 2);
    EXPECT_EQ(draws[0]["texture"], 0);
    ASSERT_EQ(draws[0]["vertices"].size(), 4u);
    // A logged vertex is x, y, colour, u, v. Index 2 is the bottom right corner, so it carries the
    // rectangle's far edges 11 and 22 and the texture coordinates (1, 1).
    EXPECT_EQ(draws[0]["vertices"][2], (nlohmann::json{11.0, 22.0, 0xFF00FF00u, 1.0, 1.0}));
    EXPECT_EQ(draws[1]["primitive"], D3DPT_LINESTRIP);
    // The outline needs a fifth vertex that returns to the first corner to close it.
    EXPECT_EQ(draws[1]["vertices"].size(), 5u);
}

TEST_F(DrawingTest, SpriteColoursAreFillTimesTint) {
    Sprite sprite;
    textured(sprite);
    sprite.tint = DxVornColor(255, 255, 255, 128);
    sprite.fillColors[1] = DxVornColor::Red;
    sprite.fillColors[2] = DxVornColor(0, 0, 0, 0);
    DrawCall call = drawOnce(sprite);
    ASSERT_EQ(call.vertices.size(), 4u);
    // Corner 0 keeps its default white fill, so the result is the tint itself, with alpha 128 or
    // 0x80. In corner 1 the red fill keeps its colour and takes the tint's alpha; in corner 2 a
    // fill of all zeros stays zero under any tint.
    EXPECT_EQ(call.vertices[0].color, 0x80FFFFFFu);
    EXPECT_EQ(call.vertices[1].color, 0x80FF0000u);
    EXPECT_EQ(call.vertices[2].color, 0x00000000u);
}

TEST_F(DrawingTest, SpriteSourceRectangle) {
    Sprite sprite;
    textured(sprite);
    // The last two numbers are width and height, not the far edges. On the 64 x 32 picture u runs
    // from 16/64 = 0.25 to (16 + 32)/64 = 0.75, and v from 8/32 = 0.25 to (8 + 16)/32 = 0.75.
    sprite.rect = TextureRect{16, 8, 32, 16};
    DrawCall call = drawOnce(sprite);
    ASSERT_EQ(call.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(call.vertices[0].u, 0.25f);
    EXPECT_FLOAT_EQ(call.vertices[0].v, 0.25f);
    EXPECT_FLOAT_EQ(call.vertices[2].u, 0.75f);
    EXPECT_FLOAT_EQ(call.vertices[2].v, 0.75f);
}

// The two flags are not one per axis. The second alone turns the picture by half, reversing both
// axes, and the first swaps left and right on top of that, so both together leave only a flip from
// top to bottom.
TEST_F(DrawingTest, MirroredSpritesKeepTheirSize) {
    struct Case {
        bool mx, my;
        const char* topLeftOfPicture; // where texture coordinate (0, 0) ends up
    };
    const Case cases[] = {
            {false, false, "top left"},
            {true, false, "top right"},    // left and right swapped
            {false, true, "bottom right"}, // half a turn
            {true, true, "bottom left"},   // flipped top to bottom
    };
    for (const Case& c : cases) {
        Sprite sprite;
        textured(sprite);
        sprite.setMirroring(c.mx, c.my);
        EXPECT_EQ(sprite.getMirroring(), (Vector2<bool>{c.mx, c.my}));
        DrawCall call = drawOnce(sprite);
        ASSERT_EQ(call.vertices.size(), 4u);
        Bounds b = boundsOf(call.vertices);
        EXPECT_FLOAT_EQ(b.right - b.left, 100) << c.mx << c.my;
        EXPECT_FLOAT_EQ(b.bottom - b.top, 50) << c.mx << c.my;
        // The limits leave room for a mirrored sprite to sit up to a pixel further right than the
        // plain one, which spans 9.5 to 109.5.
        EXPECT_GE(b.left, 9.5f);
        EXPECT_LE(b.right, 110.5f);
        const DrawVertex* origin = nullptr;
        // Finds the corner that shows the picture's top left, by its texture coordinates and not
        // by its index, since mirroring moves it.
        for (const DrawVertex& v : call.vertices) {
            if (v.u == 0 && v.v == 0) {
                origin = &v;
            }
        }
        ASSERT_NE(origin, nullptr);
        // The bounds were taken from these same vertices, so comparing the floats for equality is
        // exact.
        std::string where =
                std::string(origin->y == b.top ? "top" : "bottom") + (origin->x == b.left ? " left" : " right");
        EXPECT_EQ(where, c.topLeftOfPicture) << c.mx << c.my;
    }
}

// An axis drawn the right way round has its corners one less than the size apart, a reversed axis
// one more. The width is reversed when exactly one flag is set, the height when the second is: 100
// x 50 with only the second gives 101 x 51, with both 99 x 51. Sizes 0 and 1 stay as they are,
// which also keeps an unsigned 0 from wrapping around.
TEST_F(DrawingTest, SpriteCornerExtent) {
    struct Case {
        Vector2<unsigned int> size;
        bool mx, my;
        Vector2<unsigned int> extent;
    };
    const Case cases[] = {
            {{100, 50}, false, false, {99, 49}}, {{100, 50}, true, false, {101, 49}},
            {{100, 50}, false, true, {101, 51}}, {{100, 50}, true, true, {99, 51}},
            {{1, 0}, false, false, {1, 0}},      {{0, 1}, true, true, {0, 1}},
            {{2, 2}, false, false, {1, 1}},
    };
    for (const Case& c : cases) {
        Sprite sprite;
        sprite.setSize(c.size);
        sprite.setMirroring(c.mx, c.my);
        EXPECT_EQ(sprite.getCornerExtent(), c.extent) << c.size.x << "x" << c.size.y << " " << c.mx << c.my;
    }
}

TEST_F(DrawingTest, UntexturedSpriteHasNoPixelExtension) {
    Sprite sprite;
    sprite.setSize(Vector2<unsigned int>{100, 50});
    DrawCall call = drawOnce(sprite);
    ASSERT_EQ(call.vertices.size(), 4u);
    EXPECT_EQ(call.texture, 0u);
    Bounds b = boundsOf(call.vertices);
    // The half-pixel shift is still there, but the corners stay 99 x 49 apart: -0.5 to 98.5, where
    // a textured sprite of this size would reach 99.5.
    EXPECT_FLOAT_EQ(b.left, -0.5f);
    EXPECT_FLOAT_EQ(b.right, 98.5f);
    EXPECT_FLOAT_EQ(b.bottom, 48.5f);
    EXPECT_FLOAT_EQ(call.vertices[1].u, 1); // the default texture coordinates
}

TEST_F(DrawingTest, Rotation) {
    RectangleShape shape;
    shape.setSize(Vector2<unsigned int>{100, 50});
    shape.setRotation(3.14159265f / 2); // clockwise on screen, about the centre (50, 25)
    EXPECT_FLOAT_EQ(shape.getRotation(), 3.14159265f / 2);
    // The top left corner lies at (-50, -25) from the centre. A clockwise quarter turn with y
    // pointing down makes that (25, -50), which is (75, -25) on screen; the other corners follow
    // in the same order.
    const float expected[4][2] = {{75, -25}, {75, 75}, {25, 75}, {25, -25}};
    for (int i = 0; i < 4; i++) {
        // The angle is a rounded quarter turn, so the corners are compared with a tolerance.
        EXPECT_NEAR(shape.vertices()[i].x, expected[i][0], 1e-3) << i;
        EXPECT_NEAR(shape.vertices()[i].y, expected[i][1], 1e-3) << i;
    }
}

TEST_F(DrawingTest, CameraMovesAndScales) {
    VornLib::Camera camera{};
    camera.translate = Vector2<float>{10, -5};
    camera.scale = 2;
    RectangleShape shape(&camera);
    shape.setSize(Vector2<unsigned int>{20, 10});
    // The camera's translation is added before scaling: (0 + 10) * 2 = 20 and (0 - 5) * 2 = -10
    // for the top left, (20 + 10) * 2 = 60 and (10 - 5) * 2 = 10 for the bottom right.
    EXPECT_FLOAT_EQ(shape.vertices()[0].x, 20);
    EXPECT_FLOAT_EQ(shape.vertices()[0].y, -10);
    EXPECT_FLOAT_EQ(shape.vertices()[2].x, 60);
    EXPECT_FLOAT_EQ(shape.vertices()[2].y, 10);
    // A camera set later counts from the next change.
    RectangleShape late;
    late.setSize(Vector2<unsigned int>{20, 10});
    late.setCamera(&camera);
    EXPECT_FLOAT_EQ(late.vertices()[2].x, 20);
    // Setting the position it already has is enough to work the vertices out again, now through
    // the camera.
    late.setPosition(late.getPosition());
    EXPECT_FLOAT_EQ(late.vertices()[2].x, 60);
}

TEST_F(DrawingTest, SetRectInEitherOrder) {
    RectangleShape forward;
    RectangleShape backward;
    forward.setRect(Rect<float>{10.7f, 20.2f, 50.9f, 40.5f});
    backward.setRect(Rect<float>{50.9f, 40.5f, 10.7f, 20.2f});
    // Fractions are dropped, so (10.7, 20.2) becomes (10, 20). The given corners are 40.2 x 20.3
    // apart and the size becomes 40 x 20, whichever corner comes first.
    EXPECT_EQ(forward.getPosition(), (Vector2<int>{10, 20}));
    EXPECT_EQ(backward.getPosition(), (Vector2<int>{10, 20}));
    EXPECT_EQ(forward.getSize(), (Vector2<unsigned int>{40, 20}));
    EXPECT_EQ(backward.getSize(), forward.getSize());
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(forward.vertices()[i].x, backward.vertices()[i].x);
        EXPECT_EQ(forward.vertices()[i].y, backward.vertices()[i].y);
    }
}

TEST_F(DrawingTest, RawSetRectWritesTheCornersAsGiven) {
    RectangleShape shape;
    shape.setSize(Vector2<unsigned int>{5, 5});
    shape.setRotation(1.0f);
    // The corners go clockwise from the top left and may form any quadrilateral. The rotation set
    // before is not applied to them, and the size and position keep their old values, so the
    // vertices no longer follow from those.
    shape.rawSetRect(Rect<Vector2<float>>{{1, 2}, {30, 4}, {28, 40}, {-3, 35}});
    const float expected[4][2] = {{1, 2}, {30, 4}, {28, 40}, {-3, 35}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(shape.vertices()[i].x, expected[i][0]);
        EXPECT_EQ(shape.vertices()[i].y, expected[i][1]);
    }
    EXPECT_EQ(shape.getSize(), (Vector2<unsigned int>{5, 5}));
    EXPECT_EQ(shape.getPosition(), (Vector2<int>{0, 0}));
}

TEST_F(DrawingTest, GradientFillsThenOutlines) {
    GradiantRect rect;
    rect.fillColors[0] = DxVornColor::Red;
    rect.fillColors[3] = DxVornColor::Blue;
    rect.borderColors[1] = DxVornColor::Green;
    rect.setSize(Vector2<unsigned int>{30, 20});
    rect.setPosition(Vector2<int>{5, 6});
    // drawOnce does not fit here, because fill and outline are two draws.
    Sim::DrawRecord::clear();
    rect.draw();
    auto calls = Sim::DrawRecord::calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].primitive, D3DPT_TRIANGLEFAN);
    EXPECT_EQ(calls[0].count, 2u);
    EXPECT_EQ(calls[0].texture, 0u);
    ASSERT_EQ(calls[0].vertices.size(), 4u);
    EXPECT_FLOAT_EQ(calls[0].vertices[0].x, 5); // no half-pixel shift
    // The corners are the full size apart, 5 + 30 = 35 and 6 + 20 = 26, without the pixel taken
    // off as for sprites.
    EXPECT_FLOAT_EQ(calls[0].vertices[2].x, 35);
    EXPECT_FLOAT_EQ(calls[0].vertices[2].y, 26);
    EXPECT_EQ(calls[0].vertices[0].color, 0xFFFF0000u);
    EXPECT_EQ(calls[0].vertices[3].color, 0xFF0000FFu);
    EXPECT_EQ(calls[1].primitive, D3DPT_LINESTRIP);
    // Four lines in a strip take five vertices; the last repeats the first in position and colour,
    // which closes the outline without a gap or a jump in the gradient.
    EXPECT_EQ(calls[1].count, 4u);
    ASSERT_EQ(calls[1].vertices.size(), 5u);
    EXPECT_EQ(calls[1].vertices[1].color, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(calls[1].vertices[4].x, calls[1].vertices[0].x);
    EXPECT_FLOAT_EQ(calls[1].vertices[4].y, calls[1].vertices[0].y);
    EXPECT_EQ(calls[1].vertices[4].color, calls[1].vertices[0].color);
}

TEST_F(DrawingTest, RectangleShapeColours) {
    RectangleShape shape;
    shape.setFillColor(DxVornColor::Yellow);
    shape.setBorderColor(DxVornColor::Magenta);
    EXPECT_EQ(shape.getFillColor(), DxVornColor::Yellow);
    EXPECT_EQ(shape.getBorderColor(), DxVornColor::Magenta);
    // One colour set on the shape has to reach all four corners, since the corner colours are what
    // a gradient would vary.
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(shape.fillColors[i], DxVornColor::Yellow);
        EXPECT_EQ(shape.borderColors[i], DxVornColor::Magenta);
    }
}

// How many pixels of a row differ from the background between two columns.
int drawnInRow(const std::vector<std::uint32_t>& pixels, int width, int y, int from, int to) {
    int count = 0;
    for (int x = from; x < to; x++) {
        // The top byte is masked off, so only the colour counts. A pixel drawn in black would look
        // like background; the pictures counted with this must have none in the row. The column at
        // to is not included.
        count += (pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF) != 0;
    }
    return count;
}

TEST_F(DrawingTest, Screenshot) {
    IDirect3DDevice9* device = Sim::Display::device();
    ASSERT_NE(device, nullptr);
    Sim::DrawRecord::setGameRenderState(device);
    ASSERT_TRUE(SUCCEEDED(device->BeginScene()));
    // Cleared to black, because the pixel checks below take any other colour as drawn.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);

    RectangleShape box;
    box.setFillColor(DxVornColor::Red);
    box.setBorderColor(DxVornColor::Blue);
    box.setRect(Rect<float>{100, 100, 150, 140});
    box.draw();

    // The checker picture for the pixel positions, the quarters picture for the mirrorings.
    Sprite plain;
    plain.texture.setHandle(_checker.releaseHandle(), Vector2<unsigned int>{64, 32});
    plain.rect = TextureRect{0, 0, 64, 32};
    plain.setSize(Vector2<unsigned int>{64, 32});
    plain.setPosition(Vector2<int>{300, 200});
    plain.draw();
    testing::internal::CaptureStdout();
    Texture quarters;
    ASSERT_TRUE(quarters.loadFromGame("data/sim/quarters.bmp"));
    testing::internal::GetCapturedStdout();
    struct Placement {
        int x, y;
        bool mx, my;
    };
    const Placement placements[] = {
            {300, 300, false, false}, {400, 300, true, false}, {300, 380, false, true}, {400, 380, true, true}};
    for (const Placement& p : placements) {
        Sprite sprite;
        // One handle serves all four copies. Each sprite borrows it for its draw and gives it back
        // at the end of the round; otherwise the sprite's texture would free it when the sprite
        // goes out of scope, and the next copy would have no picture.
        sprite.texture.setHandle(quarters.releaseHandle(), Vector2<unsigned int>{64, 32});
        sprite.rect = TextureRect{0, 0, 64, 32};
        sprite.setSize(Vector2<unsigned int>{64, 32});
        sprite.setMirroring(p.mx, p.my);
        sprite.setPosition(Vector2<int>{p.x, p.y});
        sprite.draw();
        quarters.setHandle(sprite.texture.releaseHandle(), Vector2<unsigned int>{64, 32});
    }
    device->EndScene();

    int width = 0;
    int height = 0;
    // The pixels are read before Present, after which the back buffer's contents may no longer be
    // the drawn frame.
    std::vector<std::uint32_t> pixels = Sim::DrawRecord::backBuffer(width, height);
    Sim::Display::screenshot("host-objects-drawing.png");
    device->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    // The pixels lie row by row from the top. Nothing checks the range, so positions must stay
    // within 640 x 480.
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF; };

    EXPECT_EQ(at(125, 120), 0xFF0000u);
    EXPECT_EQ(at(160, 120), 0x000000u);
    // The plain sprite covers exactly 64 x 32 pixels from (300, 200), one texel per pixel.
    EXPECT_EQ(at(300, 200), 0xF0F0F0u);
    // The checker's squares are 8 pixels wide: columns 300 to 307 are light and 308 begins the
    // next square. A picture shifted or stretched by one pixel would change the colour here or at
    // (307, 207).
    EXPECT_EQ(at(308, 200), 0x2040C0u);
    EXPECT_EQ(at(307, 207), 0xF0F0F0u);
    EXPECT_EQ(at(363, 231), 0xF0F0F0u);
    // These three lie just outside the left, right and bottom edges, and must still be background.
    EXPECT_EQ(at(299, 200), 0x000000u);
    EXPECT_EQ(at(364, 200), 0x000000u);
    EXPECT_EQ(at(300, 232), 0x000000u);
    // The columns searched reach past the sprite on both sides, so extra pixels would be counted
    // as well as missing ones.
    EXPECT_EQ(drawnInRow(pixels, width, 210, 290, 380), 64);

    // Each mirrored copy keeps 64 x 32 pixels; the corner colours show how it is turned.
    struct Expected {
        int x, y;
        std::uint32_t topLeft, topRight, bottomLeft, bottomRight;
    };
    const std::uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, yellow = 0xFFFF00;
    const Expected expected[] = {
            {300, 300, red, green, blue, yellow}, // as drawn
            {400, 300, green, red, yellow, blue}, // left and right swapped
            {300, 380, yellow, blue, green, red}, // half a turn
            {400, 380, blue, yellow, red, green}, // top and bottom swapped
    };
    for (const Expected& e : expected) {
        // A mirrored copy may start a pixel away from its position, so its first drawn column is
        // searched for, from two before to three after. The row 10 below the top lies inside the
        // picture. The same is done for the top edge.
        int drawnLeft = e.x - 2;
        while (drawnLeft < e.x + 4 && at(drawnLeft, e.y + 10) == 0) {
            drawnLeft++;
        }
        int drawnTop = e.y - 2;
        while (drawnTop < e.y + 4 && at(e.x + 10, drawnTop) == 0) {
            drawnTop++;
        }
        EXPECT_EQ(drawnInRow(pixels, width, e.y + 10, e.x - 10, e.x + 80), 64) << e.x << "," << e.y;
        int rows = 0;
        // Counts the drawn rows in one column, from 10 above the position to 18 below the
        // picture's 32 rows, so a copy that is too tall is noticed too.
        for (int y = e.y - 10; y < e.y + 50; y++) {
            rows += at(e.x + 10, y) != 0;
        }
        EXPECT_EQ(rows, 32) << e.x << "," << e.y;
        EXPECT_EQ(at(drawnLeft, drawnTop), e.topLeft) << e.x << "," << e.y;
        // The last pixel of the 64 columns is 63 after the first, and of the 32 rows 31 after the
        // first.
        EXPECT_EQ(at(drawnLeft + 63, drawnTop), e.topRight) << e.x << "," << e.y;
        EXPECT_EQ(at(drawnLeft, drawnTop + 31), e.bottomLeft) << e.x << "," << e.y;
        EXPECT_EQ(at(drawnLeft + 63, drawnTop + 31), e.bottomRight) << e.x << "," << e.y;
    }
    quarters.destroy();
}

} // namespace
