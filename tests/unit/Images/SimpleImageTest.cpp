// Still pictures: from a file or a URL, always a 200x150 sprite at its position.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "ImageTestSupport.hpp"
#include "Images/SimpleImage.hpp"
#include "host/DrawRecord.hpp"

namespace {

using namespace ImageTest;
using VornLib::Vector2;

// Draw recording starts empty and with its logging off. Logging is switched on again before the
// base teardown, so tests that run later find it as usual.
class SimpleImageTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        Sim::DrawRecord::setLogging(false);
        Sim::DrawRecord::clear();
    }
    void TearDown() override {
        Sim::DrawRecord::setLogging(true);
        DeviceTest::TearDown();
    }
};

struct Source {
    const char* name;
    std::string pathOrUrl;
    bool valid;
};

// Loaded or not, the image is 200 x 150 at its position; only a loaded one draws.
TEST_F(SimpleImageTest, FilesAndUrls) {
    // 5 x 3 needs 15 pixels. The size differs from 200 x 150 on purpose of the checks below, which
    // tell the texture's own size from the size shown on screen.
    const Bytes png = pngFile(5, 3, std::vector<std::uint32_t>(15, 0xFF20A040));
    const std::string file = tempPath("still.png");
    writeFile(file, png);
    const std::string garbage = tempPath("garbage.png");
    writeFile(garbage, Bytes{'n', 'o', 'p', 'e'});
    const std::vector<Source> sources = {
            {"file", file, true},
            {"URL", serveFile("still.png", png), true},
            {"missing file", tempPath("no-such.png"), false},
            {"file that is no picture", garbage, false},
            {"URL not found", scenarioUrl("not-found"), false},
            {"URL refused", "http://127.0.0.1:" + std::to_string(closedPort()) + "/still.png", false},
            {"URL with garbage", serveFile("garbage.png", Bytes{'x'}), false},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        // Both captures end before the ASSERT below, because a return in between would leave the
        // output redirected for the tests that follow.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        std::unique_ptr<SimpleImage> image;
        EXPECT_NO_THROW(image = std::make_unique<SimpleImage>(s.pathOrUrl, Vector2<int>{398, 128}));
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->isValid(), s.valid);
        EXPECT_EQ(image->getSize(), (Vector2<unsigned int>{200, 150}));
        EXPECT_EQ(image->getPosition(), (Vector2<int>{398, 128}));
        if (s.valid) {
            EXPECT_EQ(image->texture.getSize(), (Vector2<unsigned int>{5, 3}));
            EXPECT_EQ(image->rect.width, 5);
            EXPECT_EQ(image->rect.height, 3);
        } else {
            // A failed load leaves an empty source rectangle, although getSize still answers 200 x
            // 150.
            EXPECT_EQ(image->rect.width, 0);
            EXPECT_EQ(image->rect.height, 0);
        }
        image->update();
        image->reset();
        // Cleared after update and reset, so that the count below covers render alone.
        Sim::DrawRecord::clear();
        image->render();
        const auto calls = Sim::DrawRecord::calls();
        // An ASSERT, since calls[0] is read next and must exist.
        ASSERT_EQ(calls.size(), s.valid ? 1u : 0u);
        if (s.valid) {
            EXPECT_EQ(calls[0].texture, image->texture.getHandle());
            // The bounds start inside out, so the first vertex replaces all four.
            float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
            for (const auto& v : calls[0].vertices) {
                left = std::min(left, v.x), top = std::min(top, v.y);
                right = std::max(right, v.x), bottom = std::max(bottom, v.y);
            }
            // Position 398, 128 less Direct3D's half pixel, which lines texels up with pixels,
            // gives 397.5, 127.5. Adding 200 x 150 gives 597.5, 277.5, so the 5 x 3 picture is
            // stretched over the whole sprite.
            EXPECT_FLOAT_EQ(left, 397.5f);
            EXPECT_FLOAT_EQ(top, 127.5f);
            EXPECT_FLOAT_EQ(right, 597.5f);
            EXPECT_FLOAT_EQ(bottom, 277.5f);
        }
        // Through the Image interface too.
        Image& asImage = *image;
        asImage.setPosition(Vector2<int>{10, 20});
        EXPECT_EQ(image->getPosition(), (Vector2<int>{10, 20}));
        EXPECT_EQ(image->getSize(), (Vector2<unsigned int>{200, 150}));
    }
}

} // namespace
