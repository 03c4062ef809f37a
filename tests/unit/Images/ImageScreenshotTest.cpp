// The four kinds of preview on one screen: still and animated, from a file and from a URL. The
// screenshot is written to images-d3d-screenshot.png beside the test.
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "ImageTestSupport.hpp"
#include "Images/AnimatedImage.hpp"
#include "Images/SimpleImage.hpp"
#include "host/DrawRecord.hpp"

namespace {

using namespace ImageTest;
using VornLib::Vector2;

// Takes over the device set-up and the check for leaked textures from DeviceTest.
class ImageScreenshotTest : public DeviceTest {};

// A picture in four quadrants of the given colours (top left, top right, bottom left, bottom right).
std::vector<std::uint32_t> quadrants(int width, int height, const std::uint32_t (&colours)[4]) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            // The lower half adds 2 and the right half adds 1: in a 64x48 picture the pixel at
            // 40,10 takes colour 1. With an odd size the extra row or column goes to the lower or
            // right part.
            pixels[static_cast<std::size_t>(y) * width + x] =
                    colours[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
        }
    }
    return pixels;
}

GifImage quadrantImage(int width, int height, const std::uint8_t (&indices)[4], int delay) {
    // Starts from a plain image so that size, delay and the length of the index list are already
    // set; the loop then replaces every index.
    GifImage image = solidImage(width, height, 0, delay);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            image.indices[static_cast<std::size_t>(y) * width + x] =
                    indices[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
        }
    }
    return image;
}

TEST_F(ImageScreenshotTest, StillAndAnimatedFromFilesAndUrls) {
    const std::uint32_t stillColours[4] = {0xFFE04040, 0xFF40E040, 0xFF4040E0, 0xFFE0E040};
    const Bytes png = pngFile(64, 48, quadrants(64, 48, stillColours));
    const std::string pngPath = tempPath("screen.png");
    writeFile(pngPath, png);
    const std::string pngUrl = serveFile("screen.png", png);

    const std::vector<std::uint32_t> palette = {0x000000, 0xFF8000, 0x00C0C0, 0xC000C0, 0xF0F0F0};
    const std::uint8_t first[4] = {1, 2, 3, 4};
    const std::uint8_t second[4] = {4, 3, 2, 1};
    // The second picture has the indices in reverse order, so the two differ in every quadrant. A
    // delay of 10 is a tenth of a second, as GIF counts in hundredths.
    const Bytes gif = gifFile(80, 60, palette, {quadrantImage(80, 60, first, 10), quadrantImage(80, 60, second, 10)});
    const std::string gifPath = tempPath("screen.gif");
    writeFile(gifPath, gif);
    const std::string gifUrl = serveFile("screen.gif", gif);

    // What is printed to stdout is thrown away later, but stderr must turn out empty.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::vector<std::unique_ptr<Image>> images;
    images.push_back(std::make_unique<SimpleImage>(pngPath, Vector2<int>{20, 20}));
    images.push_back(std::make_unique<SimpleImage>(pngUrl, Vector2<int>{240, 20}));
    auto fileGif = std::make_unique<AnimatedImage>(gifPath, Vector2<int>{20, 200}, true);
    auto urlGif = std::make_unique<AnimatedImage>(gifUrl, Vector2<int>{240, 200}, true);
    // Waits up to ten seconds (1000 x 10 ms) for both animations. This has to come before they
    // move into the list, which holds them as plain Image pointers.
    for (int i = 0; i < 1000 && !(fileGif->isDecoded() && urlGif->isDecoded()); i++) {
        Sleep(10);
    }
    images.push_back(std::move(fileGif));
    images.push_back(std::move(urlGif));
    // Eight game frames: the animations are on their second picture.
    std::vector<std::uint32_t> pixels;
    for (int frame = 0; frame < 8; frame++) {
        beginFrame(0xFF202020);
        for (auto& image : images) {
            image->update();
            EXPECT_TRUE(image->isValid());
            if (image->isValid()) {
                image->render();
            }
        }
        // Each frame overwrites pixels, so the checks below look at the eighth, the same one that
        // is saved as the screenshot.
        pixels = finishFrame(frame == 7 ? "images-d3d-screenshot.png" : "");
    }
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");
    ASSERT_FALSE(pixels.empty());

    // Each image covers exactly 200 x 150 pixels; the quadrants show how it is placed.
    struct Expected {
        int x, y;
        std::uint32_t colours[4];
    };
    // The animated entries list palette colours 4, 3, 2 and 1, the order of the second picture.
    // The alpha byte is left out here.
    const Expected expected[] = {
            {20, 20, {0xE04040, 0x40E040, 0x4040E0, 0xE0E040}},
            {240, 20, {0xE04040, 0x40E040, 0x4040E0, 0xE0E040}},
            {20, 200, {0xF0F0F0, 0xC000C0, 0x00C0C0, 0xFF8000}},
            {240, 200, {0xF0F0F0, 0xC000C0, 0x00C0C0, 0xFF8000}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(std::to_string(e.x) + "," + std::to_string(e.y));
        // These points are near the middle of each quadrant: a quarter and three quarters of 200
        // give 50 and 150, and of 150 about 37 and 112.
        EXPECT_EQ(pixelAt(pixels, e.x + 50, e.y + 37), e.colours[0]);
        EXPECT_EQ(pixelAt(pixels, e.x + 150, e.y + 37), e.colours[1]);
        EXPECT_EQ(pixelAt(pixels, e.x + 50, e.y + 112), e.colours[2]);
        EXPECT_EQ(pixelAt(pixels, e.x + 150, e.y + 112), e.colours[3]);
        // Two pixels in from opposite corners the picture must already show, and one pixel outside
        // each edge the background must be untouched. Together they pin down position and size.
        EXPECT_EQ(pixelAt(pixels, e.x + 2, e.y + 2), e.colours[0]);
        EXPECT_EQ(pixelAt(pixels, e.x + 197, e.y + 147), e.colours[3]);
        EXPECT_EQ(pixelAt(pixels, e.x - 1, e.y + 75), 0x202020u);
        EXPECT_EQ(pixelAt(pixels, e.x + 200, e.y + 75), 0x202020u);
        EXPECT_EQ(pixelAt(pixels, e.x + 100, e.y - 1), 0x202020u);
        EXPECT_EQ(pixelAt(pixels, e.x + 100, e.y + 150), 0x202020u);
    }
    testing::internal::CaptureStdout();
    // The images must be gone before TearDown compares the number of live texture handles.
    images.clear();
    testing::internal::GetCapturedStdout();
}

} // namespace
