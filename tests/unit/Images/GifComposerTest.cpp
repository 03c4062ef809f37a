/*
 * Checks how decoded GIF images become a canvas and a timed sequence of frames. Most composer
 * tests fill GifFrameHeader values by hand from a Palette and a Bytes vector, then read BGRA
 * pixels back from the canvas or from the 200x150 scaled copy; one runs a built file through
 * decodeGif instead. A canvas has to be set up before anything is drawn, and the headers only
 * borrow their pixels and palette, so both must outlive the calls. The clock tests use frames that
 * carry nothing but a delay.
 */
#include "Images/GifComposer.hpp"

#include "GifBuilder.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

namespace {

using Pixel = std::array<uint8_t, 4>;

// A palette in its own exact-size heap block, so that ASan sees a read past its colorCount entries.
struct Palette {
    // Colour n is (10 + 3n, 11 + 3n, 12 + 3n), so index 1 is (13, 14, 15). Up to 82 colours no
    // byte wraps, so every channel value is distinct and a swapped channel or wrong index shows.
    explicit Palette(int colours) : count(colours), rgb(new uint8_t[3 * colours]) {
        for (int i = 0; i < 3 * colours; ++i)
            rgb[i] = static_cast<uint8_t>(10 + i);
    }
    // The table is stored as RGB while the canvas is BGRA, so index 1 gives {15, 14, 13, 255}. The
    // index is not checked and must be below count.
    Pixel bgra(int index) const { return {rgb[3 * index + 2], rgb[3 * index + 1], rgb[3 * index], 255}; }
    int count;
    std::unique_ptr<uint8_t[]> rgb;
};

// The result keeps raw pointers into `palette` and `pixels`, so pass named objects if the header
// is used beyond the statement. Fields not set here, such as delay, disposal, interlaced and
// frameIndex, start at zero.
GifFrameHeader header(int w, int h, const Palette& palette, const Bytes& pixels, int fw, int fh, int fx = 0,
                      int fy = 0) {
    GifFrameHeader hd{};
    hd.width = w;
    hd.height = h;
    hd.colorCount = palette.count;
    hd.backgroundIndex = 0;
    // -1 stands for no transparency; the zero from the initialiser would make index 0 transparent.
    hd.transparentIndex = -1;
    hd.frameWidth = fw;
    hd.frameHeight = fh;
    hd.frameX = fx;
    hd.frameY = fy;
    hd.frameCount = 1;
    hd.pixels = pixels.data();
    hd.palette = palette.rgb.get();
    return hd;
}

// `width` is the row length of the buffer being read: the canvas width for a canvas, 200 for a
// composed frame. There (100, 75) lies at byte (75 * 200 + 100) * 4 = 60400. Nothing checks the
// bounds.
Pixel at(const uint8_t* canvas, int width, int x, int y) {
    Pixel p;
    std::memcpy(p.data(), canvas + (size_t(y) * width + x) * 4, 4);
    return p;
}

// A pixel that was never drawn has alpha 0, which tells it apart from opaque black.
const Pixel kClear = {0, 0, 0, 0};

TEST(GifComposer, DrawsAtTheFrameOffsetAndKeepsTransparentPixels) {
    Palette palette(4);
    GifComposer c;
    ASSERT_TRUE(c.initCanvas(4, 4));
    Bytes first(16, 1);
    c.draw(header(4, 4, palette, first, 4, 4));
    // At offset (1, 1) on a screen 4 wide, these four indices land on positions 5, 6, 9 and 10.
    Bytes small = {2, 3, 0, 2};
    GifFrameHeader h = header(4, 4, palette, small, 2, 2, 1, 1);
    h.transparentIndex = 0;
    c.draw(h);
    for (int i = 0; i < 16; ++i) {
        Pixel want = palette.bgra(1);
        if (i == 5)
            want = palette.bgra(2);
        if (i == 6)
            want = palette.bgra(3);
        if (i == 10)
            want = palette.bgra(2);
        EXPECT_EQ(at(c.canvas(), 4, i % 4, i / 4), want) << i; // pixel 9 kept: index 0 is transparent
    }
}

TEST(GifComposer, InterlacedRowsLandInPassOrder) {
    Palette palette(16);
    GifComposer c;
    ASSERT_TRUE(c.initCanvas(1, 10));
    Bytes rows = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}; // data row n holds index n
    GifFrameHeader h = header(1, 10, palette, rows, 1, 10);
    h.interlaced = 1;
    c.draw(h);
    // The first pass takes every eighth row from 0 (0, 8), the second every eighth from 4 (only 4
    // fits in 10 rows), the third every fourth from 2 (2, 6), and the last the odd rows.
    const int canvasRowOfDataRow[] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(at(c.canvas(), 1, 0, canvasRowOfDataRow[n]), palette.bgra(n)) << n;
}

TEST(GifComposer, IndicesOutsideThePaletteAreTransparent) {
    Palette palette(2);
    GifComposer c;
    ASSERT_TRUE(c.initCanvas(3, 1));
    Bytes base = {1, 1, 1};
    c.draw(header(3, 1, palette, base, 3, 1));
    // With two colours, 2 is the first index outside the table and 255 the largest a byte can
    // hold. Both must leave the base pixel, while 0 between them is drawn.
    Bytes hostile = {255, 0, 2};
    c.draw(header(3, 1, palette, hostile, 3, 1));
    EXPECT_EQ(at(c.canvas(), 3, 0, 0), palette.bgra(1));
    EXPECT_EQ(at(c.canvas(), 3, 1, 0), palette.bgra(0));
    EXPECT_EQ(at(c.canvas(), 3, 2, 0), palette.bgra(1));
}

TEST(GifComposer, NothingIsWrittenPastTheScreen) {
    Palette palette(2);
    GifComposer c;
    ASSERT_TRUE(c.initCanvas(3, 2));
    // A 4x4 frame at (2, 1): positions wrap into the next row, and stop at the end of the screen.
    Bytes pixels(16, 1);
    // The first pixel goes to position 1 * 3 + 2 = 5, the last of the 6 on the screen, so it is
    // the only one of the 16 that may appear.
    c.draw(header(3, 2, palette, pixels, 4, 4, 2, 1));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(at(c.canvas(), 3, i % 3, i / 3), i == 5 ? palette.bgra(1) : kClear) << i;

    // Far outside, and huge: bounded work, no write.
    GifFrameHeader far = header(3, 2, palette, pixels, 1, 1, 65535, 65535);
    // As a screen position this is 65535 * 3 + 65535 = 262140, far past the 6 pixels there are.
    c.draw(far);
    EXPECT_EQ(at(c.canvas(), 3, 0, 0), kClear);
}

TEST(GifComposer, DisposalModes) {
    Palette palette(4);
    struct Case {
        const char* name;
        int disposal;
        int transparent;
        bool firstIsPrevious; // a mode-3 frame comes first
        // Inside is canvas pixel (1, 1), which frame B covers; outside is (0, 0), which B covers
        // only in the cases where it fills the screen.
        Pixel wantInside, wantOutside;
        // One more than the frameIndex of the last image whose mode is not 3, or 0 if there was
        // none. Mode 3 after frame A therefore leaves 1.
        int wantLastSaved;
    };
    // Frame A fills the 4x4 screen with index 1; frame B (2x2 at 1,1, index 2) has the mode under test.
    const Case cases[] = {
            {"none", 0, -1, false, palette.bgra(2), palette.bgra(1), 2},
            {"keep", 1, -1, false, palette.bgra(2), palette.bgra(1), 2},
            {"background", 2, -1, false, palette.bgra(3), palette.bgra(1), 2},
            {"background, transparent colour", 2, 0, false, palette.bgra(0), palette.bgra(1), 2},
            {"background out of palette", 2, 9, false, kClear, palette.bgra(1), 2},
            {"previous", 3, -1, false, palette.bgra(1), palette.bgra(1), 1},
            {"previous first", 3, -1, true, palette.bgra(3), palette.bgra(3), 0},
            {"previous first, transparent colour", 3, 0, true, palette.bgra(0), palette.bgra(0), 0},
    };
    for (const Case& k : cases) {
        // A new composer for each case, so that no canvas saved by an earlier case can be
        // restored.
        GifComposer c;
        ASSERT_TRUE(c.initCanvas(4, 4));
        Bytes full(16, 1);
        Bytes small(4, 2);
        GifFrameHeader a = header(4, 4, palette, full, 4, 4);
        a.backgroundIndex = 3;
        GifFrameHeader b = header(4, 4, palette, small, 2, 2, 1, 1);
        b.backgroundIndex = 3;
        b.disposal = k.disposal;
        b.transparentIndex = k.transparent;
        b.frameIndex = 1;
        GifFrame fa, fb;
        if (k.firstIsPrevious) {
            // B drawn first (as frame 0, full screen): nothing saved yet, so the whole screen is cleared.
            b = header(4, 4, palette, full, 4, 4);
            b.backgroundIndex = 3;
            b.disposal = 3;
            b.transparentIndex = k.transparent;
            ASSERT_EQ(c.compose(b, fb), GifComposer::Status::Composed);
            // (100, 75) of the 200x150 copy comes from canvas pixel (100 * 4 / 200, 75 * 4 / 150)
            // = (2, 2), which is also inside the 2x2 frame B of the other branch.
            EXPECT_EQ(at(fb.pixels.get(), 200, 100, 75), palette.bgra(1)) << k.name; // stored as drawn
        } else {
            ASSERT_EQ(c.compose(a, fa), GifComposer::Status::Composed);
            ASSERT_EQ(c.compose(b, fb), GifComposer::Status::Composed);
            EXPECT_EQ(at(fb.pixels.get(), 200, 100, 75), palette.bgra(2)) << k.name; // stored as drawn
        }
        // compose() stores the frame first and disposes afterwards, so the canvas already shows
        // the state that the next image would be drawn on.
        EXPECT_EQ(at(c.canvas(), 4, 1, 1), k.wantInside) << k.name;
        EXPECT_EQ(at(c.canvas(), 4, 0, 0), k.wantOutside) << k.name;
        EXPECT_EQ(c.lastSavedFrame(), k.wantLastSaved) << k.name;
    }
}

TEST(GifComposer, PreviousRestoresTheCanvasOfTheLastOtherMode) {
    Palette palette(4);
    GifComposer c;
    ASSERT_TRUE(c.initCanvas(2, 1));
    Bytes one = {1, 1}, two = {2, 2}, three = {3, 3};
    GifFrameHeader h1 = header(2, 1, palette, one, 2, 1);
    // One pixel wide, so only the left half becomes index 2. The next header covers just the right
    // half, which leaves the left half to show what was restored.
    GifFrameHeader h2 = header(2, 1, palette, two, 1, 1);
    h2.disposal = 3;
    h2.frameIndex = 1;
    GifFrameHeader h3 = header(2, 1, palette, three, 1, 1, 1, 0);
    h3.disposal = 3;
    h3.frameIndex = 2;
    GifFrame f;
    c.compose(h1, f);
    c.compose(h2, f);
    EXPECT_EQ(at(f.pixels.get(), 200, 0, 0), palette.bgra(2));
    c.compose(h3, f);
    // The left pixel is back to index 1, so the second image was undone before the third was
    // drawn.
    EXPECT_EQ(at(f.pixels.get(), 200, 0, 0), palette.bgra(1));
    // Column 199 maps to canvas column 199 * 2 / 200 = 1, the right half.
    EXPECT_EQ(at(f.pixels.get(), 200, 199, 0), palette.bgra(3));
    EXPECT_EQ(at(c.canvas(), 2, 0, 0), palette.bgra(1));
    EXPECT_EQ(at(c.canvas(), 2, 1, 0), palette.bgra(1));
    // Neither mode-3 image counts as saved, so both went back to the canvas of the first.
    EXPECT_EQ(c.lastSavedFrame(), 1);
}

TEST(GifComposer, ScalesByNearestNeighbourRoundingDown) {
    struct Case {
        int width, height;
    };
    // The sizes cover exact halving, enlarging, ratios close to one, a single source pixel, and
    // shrinking across while enlarging down.
    for (Case k : {Case{400, 300}, Case{4, 4}, Case{201, 149}, Case{1, 1}, Case{1000, 7}}) {
        std::vector<uint8_t> canvas(size_t(k.width) * k.height * 4);
        for (size_t i = 0; i < canvas.size() / 4; ++i) {
            // The multiplier is odd, so different i give different 32-bit values. No two canvas
            // pixels are alike and a neighbour taken by mistake is noticed.
            uint32_t v = uint32_t(i * 2654435761u);
            std::memcpy(&canvas[i * 4], &v, 4);
        }
        std::vector<uint8_t> out(GifFrame::kBytes);
        scaleGifCanvas(canvas.data(), k.width, k.height, out.data());
        for (int y = 0; y < 150; y += 7)
            for (int x = 0; x < 200; x += 3)
                ASSERT_EQ(at(out.data(), 200, x, y), at(canvas.data(), k.width, x * k.width / 200, y * k.height / 150))
                        << k.width << "x" << k.height << " at " << x << "," << y;
        // The steps of 7 and 3 end at row 147 and column 198, so the last pixel needs its own
        // check. For 201x149 it comes from column 39999 / 200 = 199 and row 22201 / 150 = 148, the
        // last row.
        ASSERT_EQ(at(out.data(), 200, 199, 149), at(canvas.data(), k.width, 199 * k.width / 200, 149 * k.height / 150));
    }
}

TEST(GifComposer, FrameDelayInMilliseconds) {
    Palette palette(2);
    Bytes px = {0};
    // Delays come in hundredths of a second, so 7 gives 70 ms. A negative delay marks an image
    // that waits for user input (-11 is a delay of 10 with that flag) and counts as 0. The
    // largest, 65535, gives a result that no longer fits 16 bits.
    const std::pair<int, uint32_t> cases[] = {{0, 0}, {10, 100}, {7, 70}, {-11, 0}, {65535, 655350}};
    for (auto [delay, want] : cases) {
        GifComposer c;
        ASSERT_TRUE(c.initCanvas(1, 1));
        GifFrameHeader h = header(1, 1, palette, px, 1, 1);
        h.delay = delay;
        GifFrame f;
        ASSERT_EQ(c.compose(h, f), GifComposer::Status::Composed);
        EXPECT_EQ(f.delay, want) << delay;
    }
}

TEST(GifComposer, CanvasLimits) {
    GifComposer c;
    EXPECT_FALSE(c.initCanvas(0, 10));
    EXPECT_FALSE(c.initCanvas(10, 0));
    // At 4 bytes a pixel this is 2^32 bytes, which would wrap to 0 in 32-bit arithmetic.
    EXPECT_FALSE(c.initCanvas(65536, 16384)); // 2^30 pixels
    EXPECT_FALSE(c.hasCanvas());
    // The limit counts pixels and is itself excluded: 100 pixels are refused and 9 * 11 = 99 are
    // accepted.
    GifComposer small(100);
    EXPECT_FALSE(small.initCanvas(10, 10));
    EXPECT_TRUE(small.initCanvas(9, 11));

    Palette palette(2);
    Bytes px = {1};
    GifFrame f;
    // Every initCanvas call on `c` was refused, so composing reports NoCanvas and leaves the frame
    // without pixels.
    EXPECT_EQ(c.compose(header(1, 1, palette, px, 1, 1), f), GifComposer::Status::NoCanvas);
    EXPECT_FALSE(f.pixels);
}

TEST(GifComposer, DecodedFileEndToEnd) {
    // 4x2 screen, first frame index 1 everywhere, second frame 2x1 at (2,1) with transparency.
    GifBuilder g(4, 2, 2, 3);
    // The control flags mean transparency plus disposal mode 2, with index 0 transparent and a
    // delay of 10. Code size 2 is enough for the 4 colours of the table.
    g.image(0, 0, 4, 2, Bytes(8, 1), 0, 2).control(0x01 | 0x08, 10, 0).image(2, 1, 2, 1, Bytes{0, 2}, 0, 2);
    Bytes file = g.trailer().bytes();
    struct Ctx {
        GifComposer composer;
        std::vector<GifFrame> frames;
    } ctx;
    auto onFrame = [](void* p, const GifFrameHeader* h) {
        auto* c = static_cast<Ctx*>(p);
        if (h->frameIndex == 0) {
            // A failed ASSERT here leaves only the lambda, not the test, and the frame is then
            // never stored. The size check after decoding stops the test before it would index a
            // missing frame.
            ASSERT_TRUE(c->composer.initCanvas(h->width, h->height));
        }
        GifFrame f;
        ASSERT_EQ(c->composer.compose(*h, f), GifComposer::Status::Composed);
        c->frames.push_back(std::move(f));
    };
    ASSERT_EQ(decodeGif(file.data(), int32_t(file.size()), onFrame, nullptr, &ctx, 0), 2);
    ASSERT_EQ(ctx.frames.size(), 2u);
    const Pixel colour1 = {GifBuilder::channel(1, 0, 2), GifBuilder::channel(1, 0, 1), GifBuilder::channel(1, 0, 0),
                           255};
    const Pixel colour2 = {GifBuilder::channel(2, 0, 2), GifBuilder::channel(2, 0, 1), GifBuilder::channel(2, 0, 0),
                           255};
    const Pixel colour0 = {0, 0, 0, 255};
    // Columns 100 and 150 map to canvas columns 2 and 3, and row 75 to row 1: the two pixels of
    // the second image, coded 0 (transparent) and 2.
    EXPECT_EQ(at(ctx.frames[1].pixels.get(), 200, 100, 75), colour1); // transparent pixel kept
    EXPECT_EQ(at(ctx.frames[1].pixels.get(), 200, 150, 75), colour2);
    EXPECT_EQ(ctx.frames[1].delay, 100u);
    // Disposal 2 with a transparent index fills with that index's colour.
    EXPECT_EQ(at(ctx.composer.canvas(), 4, 2, 1), colour0);
    EXPECT_EQ(at(ctx.composer.canvas(), 4, 0, 1), colour1);
}

// --- timing ---------------------------------------------------------------------------------------------------

std::vector<GifFrame> framesWithDelays(std::initializer_list<uint32_t> delays) {
    // Only the delay is set, since the clock tests read nothing else.
    std::vector<GifFrame> frames;
    for (uint32_t d : delays) {
        GifFrame f;
        f.delay = d;
        frames.push_back(std::move(f));
    }
    return frames;
}

TEST(GifFrameClock, SixtiethsAddUpInAFloat) {
    std::vector<GifFrame> frames = framesWithDelays({100, 100, 100});
    GifFrameClock clock;
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(clock.update(frames)) << i;
    // Each update adds a sixtieth of a second, about 16.67 ms. Six of them add up in float to just
    // under 100, so the frame changes on the seventh call and not on the sixth.
    EXPECT_FLOAT_EQ(clock.elapsed(), 99.99999f);
    EXPECT_TRUE(clock.update(frames));
    EXPECT_EQ(clock.frameIndex(), 1u);
    EXPECT_NEAR(clock.elapsed(), 16.666656f, 1e-5);
}

TEST(GifFrameClock, ZeroDelaysEndWithinTheCall) {
    std::vector<GifFrame> two = framesWithDelays({0, 0});
    GifFrameClock clock;
    for (uint32_t i = 1; i <= 5; ++i) {
        EXPECT_TRUE(clock.update(two));
        EXPECT_EQ(clock.frameIndex(), i % 2);
    }
    // Frames without delay are passed within one call until one has time left to show: here index
    // 3, as 16.67 ms is less than its 50.
    std::vector<GifFrame> mixed = framesWithDelays({0, 0, 0, 50});
    GifFrameClock c2;
    EXPECT_TRUE(c2.update(mixed));
    EXPECT_EQ(c2.frameIndex(), 3u);
    // Three or more frames without delay still play forwards, one per call.
    std::vector<GifFrame> three = framesWithDelays({0, 0, 0});
    GifFrameClock forwards;
    for (uint32_t i = 1; i <= 6; ++i) {
        EXPECT_TRUE(forwards.update(three));
        EXPECT_EQ(forwards.frameIndex(), i % 3);
    }
    // A single frame without delay also reports a change, although the index stays at 0.
    std::vector<GifFrame> one = framesWithDelays({0});
    GifFrameClock c3;
    EXPECT_TRUE(c3.update(one));
    EXPECT_EQ(c3.frameIndex(), 0u);
}

TEST(GifFrameClock, WrapsOverTheFramesSoFarAndResetKeepsTime) {
    GifFrameClock clock;
    std::vector<GifFrame> frames;
    // There is no frame to show yet, but the time still counts, which is why the next call starts
    // from 33.3 ms.
    EXPECT_FALSE(clock.update(frames));
    frames = framesWithDelays({20, 20});
    EXPECT_TRUE(clock.update(frames)); // 33.3 ms: one step, 13.3 left
    EXPECT_EQ(clock.frameIndex(), 1u);
    EXPECT_TRUE(clock.update(frames)); // 30 ms: back to 0
    EXPECT_EQ(clock.frameIndex(), 0u);
    // About 10 ms are left here. The next two calls reach 26.7 and 23.3 ms, each passing one 20 ms
    // frame, so the index goes to 1 and then 2: the wrap follows the current number of frames, not
    // the earlier two.
    frames.push_back(std::move(framesWithDelays({20})[0]));
    clock.update(frames);
    clock.update(frames);
    EXPECT_EQ(clock.frameIndex(), 2u);
    float kept = clock.elapsed();
    // Only the index returns to 0; the roughly 3.3 ms left over carry on into the next update.
    clock.reset();
    EXPECT_EQ(clock.frameIndex(), 0u);
    EXPECT_EQ(clock.elapsed(), kept);
}

} // namespace
