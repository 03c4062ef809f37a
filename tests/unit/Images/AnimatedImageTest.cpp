// Animated pictures on the game's device: decoding on the worker, composition and scaling into the
// 200x150 texture, frame timing, bad files and servers, and the threads.
#include <gtest/gtest.h>
#include <windows.h>
#include <d3d9.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "ImageTestSupport.hpp"
#include "Images/AnimatedImage.hpp"
#include "Network/Http.hpp"
#include "RecordedBoxes.hpp"
#include "host/DrawRecord.hpp"
#include "VornLib/Address.hpp"
#include "VornLib/DeviceLock.hpp"

namespace {

using namespace ImageTest;
using VornLib::Vector2;

// Colours are plain 0xRRGGBB without alpha, which is why the tests compare them with rgb() and not
// with the raw texel.
constexpr std::uint32_t red = 0xFF0000, blue = 0x0000FF, green = 0x00FF00, white = 0xFFFFFF;
// The order matters: pictures hold indices into this table, so index 0 is red, 1 blue, 2 green, 3
// white and 4 grey. Several tests choose colours with an index modulo 4, which leaves grey out;
// entry 4 also serves as the transparent index in the composition test.
const std::vector<std::uint32_t> palette = {red, blue, green, white, 0x808080};

class AnimatedImageTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // Draw calls can still be read back through DrawRecord::calls() with logging off, and the
        // tests rely on that.
        Sim::DrawRecord::setLogging(false);
    }
    void TearDown() override {
        // The switch is static and would outlast the test, so it is turned on again here, before
        // the base class takes the device down.
        Sim::DrawRecord::setLogging(true);
        DeviceTest::TearDown();
    }
};

// Waits (at most 10 s) for the worker to end.
bool waitDecoded(const AnimatedImage& image) {
    for (int i = 0; i < 1000 && !image.isDecoded(); i++) {
        Sleep(10);
    }
    // The state is read once more after the loop, so a worker that ends during the last sleep
    // still counts as done. A timeout gives false and leaves the report to the caller.
    return image.isDecoded();
}

// Builds the image from a file holding `gif` and waits for its decoding; output is swallowed.
std::unique_ptr<AnimatedImage> decodedImage(const std::string& name, const Bytes& gif, std::string* out = nullptr,
                                            std::string* err = nullptr) {
    const std::string path = tempPath(name);
    writeFile(path, gif);
    // Capturing starts before the construction and ends after the wait, so the lines of both the
    // constructor and the worker are caught. Google Test allows one capture per stream at a time,
    // so a caller must not have one running.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto image = std::make_unique<AnimatedImage>(path, Vector2<int>{398, 128}, true);
    const bool done = waitDecoded(*image);
    const std::string o = testing::internal::GetCapturedStdout();
    const std::string e = testing::internal::GetCapturedStderr();
    // Checked only after both captures have ended; a failure reported earlier would be swallowed
    // with the image's own output.
    EXPECT_TRUE(done) << name;
    if (out)
        *out = o;
    if (err)
        *err = e;
    return image;
}

// Destroys the image, swallowing its lines.
void destroyQuietly(std::unique_ptr<AnimatedImage>& image) {
    testing::internal::CaptureStdout();
    // The destructor prints too, hence the capture around the reset. The caller's pointer is null
    // afterwards.
    image.reset();
    testing::internal::GetCapturedStdout();
}

// The handle of the image's texture, as its draw binds it.
std::uint32_t textureHandle(const AnimatedImage& image) {
    // The record is emptied first, so the last call found is the one made by this render. With no
    // call the result is 0, which callers can test for. The tests keep reading the same handle
    // through later updates, so they also rely on the image refilling one texture instead of
    // making another.
    Sim::DrawRecord::clear();
    image.render();
    const auto calls = Sim::DrawRecord::calls();
    return calls.empty() ? 0 : calls.back().texture;
}

// Drops the alpha byte, so 0xFFFF0000 compares equal to red.
std::uint32_t rgb(std::uint32_t handle, int x, int y) {
    return texel(handle, x, y) & 0xFFFFFF;
}

TEST_F(AnimatedImageTest, TwoFramesFromAFile) {
    // 40 x 30 screen (five texels per pixel): a red frame, then a blue patch at (20, 15).
    GifImage patch = solidImage(20, 15, 1, 10);
    // The patch covers pixels 20..39 by 15..29, the lower right quarter. At five texels per pixel
    // it begins at texel (100, 75), so (99, 74) must stay red.
    patch.x = 20;
    patch.y = 15;
    std::string out;
    auto image = decodedImage("two-frames.gif", gifFile(40, 30, palette, {solidImage(40, 30, 0, 10), patch}), &out);
    EXPECT_NE(out.find("AnimatedImage() <-\n"), std::string::npos);
    EXPECT_NE(out.find("Reading file "), std::string::npos);
    EXPECT_NE(out.find("Loading GIF file "), std::string::npos);
    EXPECT_NE(out.find("GIF 40x30\n"), std::string::npos) << out;
    EXPECT_NE(out.find("AnimatedImage() ->\n"), std::string::npos);
    ASSERT_EQ(image->frameCount(), 2u);
    ASSERT_TRUE(image->isValid());

    // Drawn as 200 x 150 at its position, with a texture of that size.
    Sim::DrawRecord::clear();
    image->render();
    const auto calls = Sim::DrawRecord::calls();
    ASSERT_EQ(calls.size(), 1u);
    const std::uint32_t handle = calls[0].texture;
    ASSERT_NE(handle, 0u);
    // The bounds start inverted and are narrowed over the vertices, so the check doesn't depend on
    // the order in which the quad's corners are sent.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const auto& v : calls[0].vertices) {
        left = std::min(left, v.x), top = std::min(top, v.y), right = std::max(right, v.x),
        bottom = std::max(bottom, v.y);
    }
    // The corners lie half a pixel up and left of the position, as Direct3D 9 needs to map texels
    // onto pixels one to one: 398 - 0.5 = 397.5, and 397.5 + 200 = 597.5 on the right.
    EXPECT_FLOAT_EQ(left, 397.5f);
    EXPECT_FLOAT_EQ(top, 127.5f);
    EXPECT_FLOAT_EQ(right, 597.5f);
    EXPECT_FLOAT_EQ(bottom, 277.5f);
    D3DSURFACE_DESC description;
    ASSERT_EQ(Sim::textureOf(handle)->GetLevelDesc(0, &description), D3D_OK);
    EXPECT_EQ(description.Width, 200u);
    EXPECT_EQ(description.Height, 150u);
    EXPECT_EQ(description.Format, D3DFMT_A8R8G8B8);

    // The worker never fills the texture: the first frame goes up on the game thread's first update.
    EXPECT_NE(rgb(handle, 0, 0), red);
    image->update();
    EXPECT_EQ(image->frameIndex(), 0u);
    // The whole texel is compared here, to show that the alpha byte is filled as opaque.
    EXPECT_EQ(texel(handle, 0, 0), 0xFF000000u | red);
    EXPECT_EQ(rgb(handle, 150, 100), red);

    // 100 ms frames: the seventh update (7 x 16.666666 ms) shows the second one.
    for (int call = 2; call <= 6; call++) {
        image->update();
        EXPECT_EQ(image->frameIndex(), 0u) << "update " << call;
    }
    image->update();
    EXPECT_EQ(image->frameIndex(), 1u);
    // These four texels lie on both sides of the patch's corner and at the ends of the texture, so
    // a shift by one texel in the composition or the scaling shows up.
    EXPECT_EQ(rgb(handle, 0, 0), red);
    EXPECT_EQ(rgb(handle, 99, 74), red);
    EXPECT_EQ(rgb(handle, 100, 75), blue);
    EXPECT_EQ(rgb(handle, 199, 149), blue);

    // It wraps to the first frame; reset shows the first frame at once.
    for (int call = 0; call < 6; call++) {
        // Six updates are enough this time, since the seventh one above left about 16.7 ms over:
        // 16.7 + 6 x 16.7 = 116.7 ms, past the 100 ms of the second frame.
        image->update();
    }
    EXPECT_EQ(image->frameIndex(), 0u);
    EXPECT_EQ(rgb(handle, 150, 100), red);
    for (int call = 0; call < 6; call++) {
        image->update();
    }
    ASSERT_EQ(image->frameIndex(), 1u);
    // No update follows: reset itself has to put the first frame back into the texture.
    image->reset();
    EXPECT_EQ(image->frameIndex(), 0u);
    EXPECT_EQ(rgb(handle, 150, 100), red);

    image->setPosition(Vector2<int>{10, 20});
    Sim::DrawRecord::clear();
    image->render();
    ASSERT_EQ(Sim::DrawRecord::calls().size(), 1u);
    // The first vertex is taken as the top left corner: 10 - 0.5 = 9.5 and 20 - 0.5 = 19.5.
    EXPECT_FLOAT_EQ(Sim::DrawRecord::calls()[0].vertices[0].x, 9.5f);
    EXPECT_FLOAT_EQ(Sim::DrawRecord::calls()[0].vertices[0].y, 19.5f);

    testing::internal::CaptureStdout();
    image.reset();
    const std::string end = testing::internal::GetCapturedStdout();
    EXPECT_EQ(end, "~AnimatedImage() <-\n~AnimatedImage() ->\n");
    // The texture goes with its image: once the destructor has returned, the handle is dead.
    EXPECT_FALSE(Sim::isHandleLive(handle));
}

// A texture position, in texels of the 200 x 150 picture and not in GIF pixels, with the colour
// expected there.
struct Probe {
    int x, y;
    std::uint32_t colour;
};
// One GIF and what its frames must look like once composed. The background is a palette index.
struct CompositionCase {
    const char* name;
    int width, height;
    std::vector<GifImage> images;
    std::uint8_t background;
    // The outer size is also the expected number of frames.
    std::vector<std::vector<Probe>> frames; // texels of each frame, in order
};

// Takes the picture by value and returns it, so at() and with() can be nested inside the case
// table without touching a shared picture.
GifImage at(GifImage image, int x, int y) {
    image.x = x;
    image.y = y;
    return image;
}
// Disposal tells what happens to the canvas after this picture was shown, before the next one is
// drawn: 2 restores the background, 3 the previous canvas. The transparent value is a palette
// index, and the default of -1 lies outside the palette.
GifImage with(GifImage image, int disposal, int transparent = -1) {
    image.disposal = disposal;
    image.transparent = transparent;
    return image;
}

// Composition on the worker as it reaches the texture, frame after frame.
TEST_F(AnimatedImageTest, CompositionReachesTheTexture) {
    // 10 rows interlaced: data rows 0..9 are picture rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    GifImage interlaced;
    // One pixel wide, so each index is a whole row. The index at data row 3 is 3, white; that row
    // belongs at picture row 2, which starts at texel row 2 x 15 = 30.
    interlaced.width = 1;
    interlaced.height = 10;
    interlaced.interlaced = true;
    interlaced.indices = {0, 1, 2, 3, 4, 0, 1, 2, 3, 4};
    interlaced.delay = 10;
    // Transparent index 4 keeps what lies below.
    GifImage holes = solidImage(2, 1, 1, 10);
    // The left pixel is see-through and the right one blue. Over a green first frame this gives
    // green at texel 0 and blue from texel 100 on.
    holes.indices = {4, 1};
    holes.transparent = 4;

    // In the disposal cases the effect shows one frame later than the picture that carries it. For
    // example, the blue patch with disposal 3 is still visible in its own frame, and only the
    // third frame finds green there again. On a first frame there is no kept canvas to go back to,
    // and the white of its transparent index 3 appears instead.
    const std::vector<CompositionCase> cases = {
            {"interlaced rows",
             1,
             10,
             {interlaced},
             0,
             // Texture row y shows picture row y * 10 / 150.
             {{{0, 0, red},
               {0, 15, red},
               {0, 30, white},
               {0, 45, blue},
               {0, 60, green},
               {0, 75, green},
               {0, 90, 0x808080},
               {0, 105, white},
               {0, 120, blue},
               {0, 135, 0x808080}}}},
            {"transparency keeps the pixel below",
             2,
             1,
             {solidImage(2, 1, 2, 10), holes},
             0,
             {{{0, 0, green}, {199, 0, green}}, {{0, 0, green}, {100, 0, blue}}}},
            {"restore to background fills with the background colour",
             2,
             2,
             {with(solidImage(2, 2, 0, 10), 2), at(solidImage(1, 1, 1, 10), 1, 1)},
             3,
             {{{0, 0, red}, {199, 149, red}}, {{0, 0, white}, {199, 149, blue}}}},
            {"restore to previous brings back the last kept canvas",
             2,
             1,
             {solidImage(2, 1, 2, 10), with(at(solidImage(1, 1, 1, 10), 1, 0), 3), at(solidImage(1, 1, 0, 10), 0, 0)},
             0,
             {{{0, 0, green}, {100, 0, green}}, {{0, 0, green}, {100, 0, blue}}, {{0, 0, red}, {100, 0, green}}}},
            {"restore to previous on the first frame clears to the transparent colour",
             2,
             1,
             {with(solidImage(2, 1, 2, 10), 3, 3), at(solidImage(1, 1, 1, 10), 1, 0)},
             0,
             {{{0, 0, green}}, {{0, 0, white}, {100, 0, blue}}}},
    };
    for (const CompositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = decodedImage("composition.gif", gifFile(c.width, c.height, palette, c.images, true, c.background));
        // Must stop the test on a mismatch, since the loop below takes its frame numbers from the
        // table.
        ASSERT_EQ(image->frameCount(), c.frames.size());
        const std::uint32_t handle = textureHandle(*image);
        ASSERT_NE(handle, 0u);
        // The first update fills the texture with frame 0; before it there is nothing to probe.
        image->update();
        for (std::size_t frame = 0; frame < c.frames.size(); frame++) {
            // Steps only until the wanted frame is up, so it is probed before time moves on. A 100
            // ms frame needs at most seven updates, so ten are enough, and the limit ends the loop
            // if the image is stuck.
            for (int call = 0; image->frameIndex() != frame && call < 10; call++) {
                image->update();
            }
            ASSERT_EQ(image->frameIndex(), frame);
            for (const Probe& p : c.frames[frame]) {
                EXPECT_EQ(rgb(handle, p.x, p.y), p.colour) << "frame " << frame << " at " << p.x << "," << p.y;
            }
        }
        destroyQuietly(image);
    }
}

// Nearest-neighbour scaling to 200 x 150, up and down, rounding down.
TEST_F(AnimatedImageTest, ScaledTo200x150) {
    // The source pixel is floor(x * width / 200), and likewise with 150 for rows. The probes sit
    // on both sides of a change: at width 3, texel 66 gives 0.99 and so pixel 0, while texel 67
    // gives 1.005 and so pixel 1. At width 400, texel 1 reads pixel 2.
    struct Case {
        int width, height;
        std::vector<Probe> probes; // texel -> colour of source pixel (x + y) % 4
    };
    // Neighbours in a row or a column have different colours, so a sample taken one pixel beside
    // or below the right one is noticed.
    auto colourOf = [](int x, int y) { return palette[(x + y) % 4]; };
    const std::vector<Case> cases = {
            {10,
             10,
             {{19, 0, colourOf(0, 0)},
              {20, 0, colourOf(1, 0)},
              {0, 14, colourOf(0, 0)},
              {0, 15, colourOf(0, 1)},
              {199, 149, colourOf(9, 9)}}},
            {400,
             300,
             {{0, 0, colourOf(0, 0)}, {1, 0, colourOf(2, 0)}, {0, 1, colourOf(0, 2)}, {199, 149, colourOf(398, 298)}}},
            {3,
             1,
             {{66, 0, colourOf(0, 0)}, {67, 0, colourOf(1, 0)}, {133, 149, colourOf(1, 0)}, {134, 0, colourOf(2, 0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        GifImage picture = solidImage(c.width, c.height, 0, 10);
        for (int y = 0; y < c.height; y++) {
            for (int x = 0; x < c.width; x++) {
                // Overwrites the solid fill with the pattern that colourOf expects; both formulas
                // have to stay the same.
                picture.indices[static_cast<std::size_t>(y) * c.width + x] = static_cast<std::uint8_t>((x + y) % 4);
            }
        }
        auto image = decodedImage("scaled.gif", gifFile(c.width, c.height, palette, {picture}));
        ASSERT_EQ(image->frameCount(), 1u);
        const std::uint32_t handle = textureHandle(*image);
        image->update();
        for (const Probe& p : c.probes) {
            EXPECT_EQ(rgb(handle, p.x, p.y), p.colour) << p.x << "," << p.y;
        }
        destroyQuietly(image);
    }
}

// Timing of frames on the game thread: delays in hundredths, user-input delays as 0, zero delays.
TEST_F(AnimatedImageTest, FrameTiming) {
    struct Case {
        const char* name;
        std::vector<int> delays; // -2: user-input flag with delay 10
        std::vector<std::uint32_t> indexAfterEachUpdate;
    };
    // Time left over is carried into the next frame. With 50 ms then 20 ms, the second frame ends
    // on the fifth update with 33.3 - 20 = 13.3 ms over, so the first needs three more: 13.3 + 50
    // = 63.3 ms. With 10 ms frames one update can pass several: the first leaves 6.7 ms, the
    // second then has 23.3 ms and goes on by two, from frame 1 to frame 0.
    const std::vector<Case> cases = {
            {"100 ms frames", {10, 10}, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0}},
            {"50 ms then 20 ms", {5, 2}, {0, 0, 1, 1, 0, 0, 0, 1}},
            // A frame without delay is passed within the update; frame 0 then never shows again.
            {"user input flag counts as no delay", {-2, 10}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
            // Passes that use no time are cut short: one frame on, the time dropped.
            {"a frame without delay is passed within the update", {0, 1}, {1, 1, 0, 1}},
            {"all zero delays show one frame per update", {0, 0, 0}, {1, 2, 0, 1, 2}},
            {"one frame", {3}, {0, 0, 0}},
            {"10 ms frames are shorter than a game frame", {1, 1, 1}, {1, 0, 1, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GifImage> images;
        for (std::size_t i = 0; i < c.delays.size(); i++) {
            // The frame's number also selects its colour, so the texture can be checked against
            // the index. For -2 a real delay of 10 is written, so the case shows that the flag
            // overrides it.
            GifImage frame = solidImage(2, 2, static_cast<std::uint8_t>(i % 4), c.delays[i] == -2 ? 10 : c.delays[i]);
            frame.userInput = c.delays[i] == -2;
            images.push_back(frame);
        }
        auto image = decodedImage("timing.gif", gifFile(2, 2, palette, images));
        ASSERT_EQ(image->frameCount(), c.delays.size());
        const std::uint32_t handle = textureHandle(*image);
        for (std::size_t call = 0; call < c.indexAfterEachUpdate.size(); call++) {
            image->update();
            const std::uint32_t expected = c.indexAfterEachUpdate[call];
            EXPECT_EQ(image->frameIndex(), expected) << "update " << call + 1;
            // Index and texture have to change in the same update. A frame that was passed within
            // the update must not remain in the texture.
            EXPECT_EQ(rgb(handle, 1, 1), palette[expected % 4]) << "update " << call + 1;
        }
        destroyQuietly(image);
    }
}

TEST_F(AnimatedImageTest, FromAUrl) {
    // Both frames last 50 ms, so the single update below still shows the first one, blue.
    const std::string url =
            serveFile("anim.gif", gifFile(4, 3, palette, {solidImage(4, 3, 1, 5), solidImage(4, 3, 2, 5)}));
    testing::internal::CaptureStdout();
    auto image = std::make_unique<AnimatedImage>(url, Vector2<int>{0, 0}, true);
    EXPECT_TRUE(waitDecoded(*image));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("GIF 4x3\n"), std::string::npos) << out;
    EXPECT_EQ(image->frameCount(), 2u);
    EXPECT_TRUE(image->isValid());
    const std::uint32_t handle = textureHandle(*image);
    image->update();
    EXPECT_EQ(rgb(handle, 100, 75), blue);
    destroyQuietly(image);
}

// A chunked answer decodes whole; one whose length cuts the file keeps the frames before the cut.
TEST_F(AnimatedImageTest, ChunkedAndCutAnswers) {
    const Bytes gif =
            gifFile(8, 8, palette, {solidImage(8, 8, 0, 10), solidImage(8, 8, 1, 10), solidImage(8, 8, 2, 10)});
    // The shortened length is only announced: the answer still carries the whole file, and the
    // bytes beyond the length must not reach the decoder. The cut falls inside the third image,
    // which leaves two frames.
    const std::size_t cut = gif.size() - 40;
    struct Case {
        const char* name;
        std::string answer;
        std::size_t frames;
    };
    const std::vector<Case> cases = {
            {"chunked", chunkedAnswer(gif, 100), 3},
            {"length cutting the third image",
             "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(cut) + "\r\n\r\n" +
                     std::string(gif.begin(), gif.end()),
             2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop and before the image, so it outlives the download and the image
        // of its case.
        CannedServer server(c.answer);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        auto image = std::make_unique<AnimatedImage>(server.url("a.gif"), Vector2<int>{0, 0}, true);
        // The wait comes before the captures end, or lines from the worker could slip into the
        // test's own output.
        EXPECT_TRUE(waitDecoded(*image));
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(image->frameCount(), c.frames);
        EXPECT_TRUE(image->isValid());
        destroyQuietly(image);
    }
}

// A chunked answer with a broken size line: the error box, and an image of what was decoded before it.
TEST_F(AnimatedImageTest, BrokenChunkedAnswerShowsABox) {
    const Bytes gif = gifFile(8, 8, palette, {solidImage(8, 8, 0, 10), solidImage(8, 8, 1, 10)});
    std::string answer = chunkedAnswer(gif, 100);
    // Looks from the end for the closing zero-size chunk, because the binary GIF data before it
    // might hold the same bytes. The seven characters are replaced by a size line that is no
    // hexadecimal number; the data chunks before it stay whole, so both frames can still be
    // decoded.
    const std::size_t last = answer.rfind("\r\n0\r\n\r\n");
    answer.replace(last, 7, "\r\nzz\r\n");
    CannedServer server(answer);
    // The box function is a global hook. It is swapped for a recorder so that no real box opens
    // and blocks the test, and the old one is kept to be put back.
    const ChunkedErrorBox saved = httpChunkedErrorBox;
    httpChunkedErrorBox = TestBoxes::recordErrorBox;
    // The list is shared between tests, so boxes left by an earlier one would spoil the count
    // below.
    TestBoxes::boxes().clear();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto image = std::make_unique<AnimatedImage>(server.url("a.gif"), Vector2<int>{0, 0}, true);
    EXPECT_TRUE(waitDecoded(*image));
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    // Put back only after the worker has ended, so the whole download uses the recorder, and
    // before the ASSERT, which may leave the test early.
    httpChunkedErrorBox = saved;
    ASSERT_EQ(TestBoxes::boxes().size(), 1u);
    EXPECT_EQ(TestBoxes::boxes()[0].caption, "Invalid chunk size");
    EXPECT_EQ(TestBoxes::boxes()[0].text, "zz.."); // the body shown as a printable excerpt
    EXPECT_EQ(image->frameCount(), 2u);
    EXPECT_TRUE(image->isValid());
    destroyQuietly(image);
}

struct BadInput {
    const char* name;
    std::string path;
    // Frames that must survive. In the table, an image is valid exactly where this is above 0.
    std::size_t frames;
    bool valid;
    // Separate from valid: an empty file gets as far as a worker and still gives no frame, whereas
    // a missing file stops the constructor before that.
    bool started;        // construction ran to its end (a worker was started)
    // This text and the next are searched for as substrings. An empty one is found in any output,
    // so it means "not checked", not "nothing printed".
    const char* printed; // on the standard output, or empty
    const char* error;   // on the error stream, or empty
};

// Bad files and servers: the message, an image with what could be decoded, never a throw.
TEST_F(AnimatedImageTest, BadInput) {
    const Bytes good =
            gifFile(8, 8, palette, {solidImage(8, 8, 0, 10), solidImage(8, 8, 1, 10), solidImage(8, 8, 2, 10)});
    Bytes cut = good;
    // Only the end mark is lost and the three images are complete, so all three frames are kept
    // although an error is reported.
    cut.pop_back();                            // no trailer
    Bytes half(good.begin(), good.end() - 40); // inside the third image's data
    const std::string folder = tempPath("folder");
    CreateDirectoryA(folder.c_str(), nullptr);
    // Writes the file and returns its path, so the files already exist by the time the case table
    // is built.
    auto file = [](const std::string& name, const Bytes& data) {
        writeFile(tempPath(name), data);
        return tempPath(name);
    };
    // A code beyond the next table entry in the second image.
    Bytes badCode = gifFile(2, 1, palette, {solidImage(2, 1, 0, 10)});
    // The end mark has to go first, so that the damaged second image can be appended by hand with
    // an end mark of its own. The first image is intact, which is why one frame is expected.
    badCode.pop_back();
    badCode.insert(badCode.end(), {',', 0, 0, 0, 0, 2, 0, 1, 0, 0, 8, 3, 0x00, 0xFF, 0xFF, 0, ';'});
    // A single pixel is enough here: the screen size of 65535 x 65535 in the header, over four
    // thousand million pixels, is what makes the canvas impossible, while the file stays tiny.
    GifImage huge = solidImage(1, 1, 0, 10);

    const std::vector<BadInput> cases = {
            {"missing file", tempPath("no-such.gif"), 0, false, false, "", "GetFileAttributesEx("},
            {"a folder", folder, 0, false, false, "", "Could not open "},
            {"not a GIF", file("text.gif", Bytes{'h', 'e', 'l', 'l', 'o'}), 0, false, true, "GIF 0x0\n", ""},
            {"empty file", file("empty.gif", Bytes{}), 0, false, true, "", ""},
            {"no trailer", file("cut.gif", cut), 3, true, true, "", "Could not load GIF "},
            {"cut in the middle", file("half.gif", half), 2, true, true, "", "Could not load GIF "},
            {"a code beyond the table", file("bad-code.gif", badCode), 1, true, true, "GIF 2x1\n", ""},
            {"image off the screen", file("off.gif", gifFile(4, 4, palette, {at(solidImage(4, 4, 1, 10), 3000, 3000)})),
             1, true, true, "GIF 4x4\n", ""},
            {"image larger than the screen", file("larger.gif", gifFile(2, 2, palette, {solidImage(300, 300, 1, 10)})),
             1, true, true, "GIF 2x2\n", ""},
            {"screen of width 0", file("zero.gif", gifFile(0, 4, palette, {solidImage(1, 1, 0, 10)})), 0, true, true,
             "", "Memory allocation error\n"},
            {"screen too large for a canvas", file("huge.gif", gifFile(65535, 65535, palette, {huge})), 0, true, true,
             "", "Memory allocation error\n"},
            {"URL: not found", scenarioUrl("not-found"), 0, false, false, "responded with code 404", ""},
            {"URL: refused", "http://127.0.0.1:" + std::to_string(closedPort()) + "/a.gif", 0, false, false, "", ""},
            {"URL: unknown host", "http://vantrel-no-such-host.invalid/a.gif", 0, false, false, "", ""},
            {"URL: not an HTTP answer", scenarioUrl("bad-status"), 0, false, false, "", ""},
            {"URL: body shorter than its length", scenarioUrl("short-close"), 0, false, false, "", ""},
            {"URL: garbage body", serveFile("garbage.gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 2, 3}), 0, false,
             true, "", ""},
            {"URL: cut GIF", serveFile("cut.gif", cut), 3, true, true, "", "Could not load GIF "},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        // Timed from before the construction, since the download may fail slowly there: a refused
        // connection or an unknown host must give up within the limit below.
        const auto start = std::chrono::steady_clock::now();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        std::unique_ptr<AnimatedImage> image;
        EXPECT_NO_THROW(image = std::make_unique<AnimatedImage>(c.path, Vector2<int>{398, 128}, true));
        // Reached when the constructor threw, which has been reported above. Both captures still
        // have to be closed, because the next case opens them again and a second capture on a
        // stream is a fatal error in Google Test.
        if (!image) {
            testing::internal::GetCapturedStdout();
            testing::internal::GetCapturedStderr();
            continue;
        }
        EXPECT_TRUE(waitDecoded(*image));
        // Update and reset are called on images without frames too and must cope with that; only
        // the drawing depends on isValid().
        image->update();
        image->reset();
        if (image->isValid()) {
            image->render();
        }
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
        EXPECT_EQ(image->frameCount(), c.frames);
        EXPECT_EQ(image->isValid(), c.valid);
        EXPECT_NE(out.find("AnimatedImage() <-\n"), std::string::npos) << out;
        // Compares two truths, so the closing line must be present when a worker was started and
        // absent when none was.
        EXPECT_EQ(out.find("AnimatedImage() ->\n") != std::string::npos, c.started) << out;
        EXPECT_NE(out.find(c.printed), std::string::npos) << out;
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
        destroyQuietly(image);
    }
    // Removes the folder created above, which works because nothing was put into it.
    RemoveDirectoryA(folder.c_str());
}

// A small file of many tiny images would take 120,000 bytes per frame: decoding stops at the limit.
TEST_F(AnimatedImageTest, FrameLimit) {
    // Probes both sides of the limit: exactly maxFrames images are decoded in full without a
    // message, while 40 more bring the message and the same number of kept frames. A frame takes
    // 200 x 150 x 4 = 120,000 bytes, so 512 of them come to about 61 MB.
    struct Case {
        std::size_t images;
        bool cut;
    };
    for (const Case c : {Case{AnimatedImage::maxFrames + 40, true}, Case{AnimatedImage::maxFrames, false}}) {
        SCOPED_TRACE(c.images);
        std::vector<GifImage> images(c.images, solidImage(1, 1, 0, 1));
        std::string out;
        std::string err;
        auto image = decodedImage("many.gif", gifFile(1, 1, palette, images), &out, &err);
        EXPECT_EQ(image->frameCount(), AnimatedImage::maxFrames);
        EXPECT_TRUE(image->isValid());
        EXPECT_EQ(err.find("frames; the first 512 are kept") != std::string::npos, c.cut) << err;
        // The size line goes with a complete decoding, so it is missing when the limit stopped the
        // worker.
        EXPECT_EQ(out.find("GIF 1x1\n") != std::string::npos, !c.cut) << out;
        destroyQuietly(image);
    }
}

// The worker creates the texture holding the device lock, and waits for it.
TEST_F(AnimatedImageTest, TextureCreatedUnderTheDeviceLock) {
    watchTextureCreation();
    const std::string path = tempPath("locked.gif");
    writeFile(path, gifFile(4, 4, palette, {solidImage(4, 4, 0, 10)}));
    // Emptied just before the construction, so the list holds only what this image creates.
    clearTextureCreations();
    testing::internal::CaptureStdout();
    std::unique_ptr<AnimatedImage> image;
    {
        // The lock is held by this thread while the image is built. The constructor returns
        // nonetheless, since the work that needs the lock is done by the worker.
        VornLib::DeviceLock lock;
        image = std::make_unique<AnimatedImage>(path, Vector2<int>{0, 0}, true);
        // Gives the worker time to reach the lock. Without the pause the two checks could pass
        // merely because it had not started yet.
        Sleep(200);
        EXPECT_FALSE(image->isDecoded());
        EXPECT_FALSE(image->isValid());
    }
    // Has to stand outside the block: while this thread holds the lock the worker can't finish,
    // and the wait would run into its timeout.
    EXPECT_TRUE(waitDecoded(*image));
    EXPECT_TRUE(image->isValid());
    image.reset();
    testing::internal::GetCapturedStdout();
    const std::vector<TextureCreation> created = textureCreations();
    // One creation in all, made on the worker and with the lock held.
    ASSERT_EQ(created.size(), 1u);
    EXPECT_FALSE(created[0].gameThread);
    EXPECT_TRUE(created[0].deviceLockHeld);
}

// Destroying the image while its worker is busy returns only once the worker has ended, at its next
// image, without decoding the rest.
TEST_F(AnimatedImageTest, DestroyedWhileDecoding) {
    const std::string path = tempPath("busy.gif");
    writeFile(path, gifFile(4, 4, palette, std::vector<GifImage>(200, solidImage(4, 4, 0, 10))));
    // Another thread holds the device lock until the destruction has begun: the worker is stuck
    // creating its texture meanwhile.
    HANDLE held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Set by this thread and read by the holder, hence atomic.
    std::atomic<bool> deleting{false};
    // The lock needs a thread of its own. If the test thread held it, the delete would wait for
    // the worker and the worker for the lock, and neither would go on.
    std::thread holder([held, &deleting] {
        VornLib::DeviceLock lock;
        SetEvent(held);
        // The number of rounds is limited, so the lock is released in the end even if the flag is
        // never set.
        for (int i = 0; i < 10000 && !deleting; i++) {
            Sleep(1);
        }
        // Keeps the worker blocked for 200 ms after the destruction was announced; the delete
        // can't return before that if it really waits for the worker.
        Sleep(200);
    });
    // Building the image before the lock is taken would let the worker create its texture at once,
    // and nothing would be stuck.
    WaitForSingleObject(held, INFINITE);
    CloseHandle(held);
    testing::internal::CaptureStdout();
    auto* image = new AnimatedImage(path, Vector2<int>{0, 0}, true);
    // A waiter on the critical section shows in its lock count (-1 free, 0 owned, n waiters).
    auto& section = VornLib::hostRef<CRITICAL_SECTION>(VornLib::Address::d3dDeviceLock);
    // Waits until the worker is really queued at the lock, so the delete meets a blocked worker
    // and not one that has yet to start.
    for (int i = 0; i < 1000 && section.LockCount < 1; i++) {
        Sleep(10);
    }
    // Noted before the deletion, as the count falls back once the worker gets the lock. It is
    // checked at the end, outside the capture.
    const bool workerWaited = section.LockCount >= 1;
    deleting = true;
    const auto start = std::chrono::steady_clock::now();
    delete image;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    holder.join();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(workerWaited);
    // The lower bound leaves some slack below the holder's 200 ms and shows that the delete
    // waited. The upper one shows that it returned soon after the lock was free.
    EXPECT_GT(seconds, 0.15);
    EXPECT_LT(seconds, 5.0);
    // The size line of a complete decoding must be missing: the worker gave up before reaching the
    // end of the 200 images.
    EXPECT_EQ(out.find("GIF 4x4"), std::string::npos) << out;
    EXPECT_NE(out.find("~AnimatedImage() ->"), std::string::npos);
}

// Images built on preview threads of their own, animated and destroyed on the game thread, some
// while still decoding.
TEST_F(AnimatedImageTest, ManyImagesOnManyThreads) {
    std::vector<GifImage> frames;
    for (int i = 0; i < 60; i++) {
        frames.push_back(solidImage(64, 48, static_cast<std::uint8_t>(i % 4), 2));
    }
    const std::string path = tempPath("many-threads.gif");
    writeFile(path, gifFile(64, 48, palette, frames));
    const std::string url = serveFile("many-threads.gif", gifFile(64, 48, palette, frames));
    constexpr int count = 8;
    // Given its full size before the threads start: each loader then writes only its own element,
    // and the vector never moves while they run.
    std::vector<std::unique_ptr<AnimatedImage>> images(count);
    std::vector<std::thread> loaders;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int i = 0; i < count; i++) {
        // The number is captured by value because the loop goes on changing it while the threads
        // run. Even numbers read the file, odd ones the URL.
        loaders.emplace_back([&, i] {
            images[i] = std::make_unique<AnimatedImage>(i % 2 ? url : path, Vector2<int>{i * 10, 0}, true);
        });
    }
    for (std::thread& loader : loaders) {
        // After the joins the constructors have finished and the pointers can be read here, but
        // the images' own workers may still be decoding.
        loader.join();
    }
    for (int frame = 0; frame < 30; frame++) {
        for (auto& image : images) {
            image->update();
            // An image whose worker isn't finished may not be valid yet, so it is updated but not
            // drawn.
            if (image->isValid()) {
                image->render();
            }
        }
        if (frame == 3) {
            // One image from the file and one from the URL, destroyed early so that their workers
            // may still be busy.
            images[0].reset();
            images[5].reset();
        }
        // The two empty pointers have to leave the vector before the next round, which
        // dereferences all of its elements. Later indices shift, which does no harm as the
        // numbered resets happen in one round only.
        images.erase(std::remove(images.begin(), images.end(), nullptr), images.end());
    }
    for (auto& image : images) {
        // The remaining six must decode completely: destroying the others may not disturb them.
        EXPECT_TRUE(waitDecoded(*image));
        EXPECT_EQ(image->frameCount(), 60u);
        EXPECT_TRUE(image->isValid());
    }
    images.clear();
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // Covers the loaders, the workers and the destruction together, since the capture was opened
    // before the first thread and closed after the last image was gone.
    EXPECT_EQ(err, "");
}

} // namespace
