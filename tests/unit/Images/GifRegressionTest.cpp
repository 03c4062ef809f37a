// Hostile files through the whole path (decoder, composer, scaling, timing): each gives a clean result, never a
// read outside the file or the palette. Inputs found by fuzzing go into the table as well.
#include "Images/GifComposer.hpp"

#include "GifBuilder.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using Pixel = std::array<uint8_t, 4>;

struct Composed {
    int32_t result = 0;
    int frames = 0;
    int dropped = 0;
    std::vector<uint8_t> canvas; // after the last image
    int32_t width = 0;
};

Composed composeAll(const Bytes& file) {
    struct Ctx {
        GifComposer composer{uint64_t(1) << 22};
        GifFrame frame;
        std::vector<GifFrame> kept;
        GifFrameClock clock;
        Composed out;
    } ctx;
    auto onFrame = [](void* p, const GifFrameHeader* h) {
        auto* c = static_cast<Ctx*>(p);
        if (h->frameIndex == 0)
            c->composer.initCanvas(h->width, h->height);
        if (c->composer.compose(*h, c->frame) == GifComposer::Status::Composed) {
            ++c->out.frames;
            c->kept.push_back(std::move(c->frame));
        } else {
            ++c->out.dropped;
        }
        c->clock.update(c->kept);
    };
    // The file in an exact-size block: ASan sees a read past its end.
    ctx.out.result = decodeGif(file.data(), int32_t(file.size()), onFrame, nullptr, &ctx, 0, 1u << 24);
    if (ctx.composer.hasCanvas()) {
        const uint8_t* c = ctx.composer.canvas();
        ctx.out.canvas.assign(c, c + size_t(ctx.composer.width()) * ctx.composer.height() * 4);
        ctx.out.width = ctx.composer.width();
    }
    return ctx.out;
}

Pixel at(const Composed& c, int x, int y) {
    Pixel p;
    std::memcpy(p.data(), &c.canvas[(size_t(y) * c.width + x) * 4], 4);
    return p;
}

const Pixel kClear = {0, 0, 0, 0};

Pixel colour(int index) {
    return {GifBuilder::channel(index, 0, 2), GifBuilder::channel(index, 0, 1), GifBuilder::channel(index, 0, 0), 255};
}

TEST(GifRegression, IndicesBeyondThePaletteNeverReadIt) {
    struct Case {
        const char* name;
        Bytes file;
        std::vector<std::pair<std::pair<int, int>, Pixel>> want; // canvas pixels after the last image
    };
    const std::vector<Case> cases = {
            // 2-colour table, pixels coded with 8-bit codes up to 255: only 0 and 1 are drawn.
            {"pixels",
             GifBuilder(4, 1, 1).image(0, 0, 4, 1, Bytes{1, 255, 2, 0}, 0, 8).trailer().bytes(),
             {{{0, 0}, colour(1)}, {{1, 0}, kClear}, {{2, 0}, kClear}, {{3, 0}, colour(0)}}},
            // Restore to background with a background index beyond the table.
            {"background",
             GifBuilder(2, 1, 1, 200).control(0x08, 0, 0).image(0, 0, 2, 1, Bytes{1, 1}, 0, 2).trailer().bytes(),
             {{{0, 0}, kClear}, {{1, 0}, kClear}}},
            // Transparent index beyond the table, first image restoring to previous (clears the whole screen).
            {"transparent",
             GifBuilder(2, 2, 1).control(0x0D, 0, 77).image(0, 0, 1, 1, Bytes{1}, 0, 2).trailer().bytes(),
             {{{0, 0}, kClear}, {{1, 1}, kClear}}},
            // Local table of 2 colours after a global one of 256: the local count is what bounds the indices.
            {"local",
             GifBuilder(3, 1, 8).imageRaw(0, 0, 3, 1, 0x80, lzwLiteral(8, Bytes{1, 2, 200}), 0).trailer().bytes(),
             {{{0, 0}, colour(1)}, {{1, 0}, kClear}, {{2, 0}, kClear}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Composed r = composeAll(c.file);
        EXPECT_EQ(r.result, 1);
        ASSERT_EQ(r.frames, 1);
        for (const auto& [xy, pixel] : c.want)
            EXPECT_EQ(at(r, xy.first, xy.second), pixel) << xy.first << "," << xy.second;
    }
}

TEST(GifRegression, HostileGeometryGivesCleanResults) {
    struct Case {
        const char* name;
        Bytes file;
        int32_t result;
        int frames, dropped;
    };
    const std::vector<Case> cases = {
            {"screen 0x0", GifBuilder(0, 0, 1).image(0, 0, 1, 1, Bytes{1}, 0, 2).trailer().bytes(), 1, 0, 1},
            {"frame far outside",
             GifBuilder(3, 3, 1).image(65000, 65000, 2, 2, Bytes{1, 1, 1, 1}, 0, 2).trailer().bytes(), 1, 1, 0},
            {"frame 0x0 then 2x2",
             GifBuilder(2, 2, 1)
                     .image(0, 0, 0, 0, Bytes{}, 0, 2)
                     .image(0, 0, 2, 2, Bytes{1, 0, 1, 0}, 0, 2)
                     .trailer()
                     .bytes(),
             2, 2, 0},
            {"only 0x0 frames", GifBuilder(2, 2, 1).image(0, 0, 0, 5, Bytes{}, 0, 2).trailer().bytes(), 0, 0, 0},
            {"screen over the canvas limit",
             GifBuilder(4096, 2048, 1).image(0, 0, 1, 1, Bytes{1}, 0, 2).trailer().bytes(), 1, 0, 1},
            {"image over the buffer limit",
             GifBuilder(8, 8, 1).image(0, 0, 8192, 4096, Bytes{1}, 0, 2).trailer().bytes(), 0, 0, 0},
            {"wide frame wraps and stops at the screen end",
             GifBuilder(3, 2, 1).image(2, 1, 300, 1, Bytes(300, 1), 0, 2).trailer().bytes(), 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Composed r = composeAll(c.file);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.frames, c.frames);
        EXPECT_EQ(r.dropped, c.dropped);
    }
}

TEST(GifRegression, FuzzFindings) {
    // Files the fuzz target once failed on (none so far); each only has to decode without a fault.
    const std::vector<std::pair<const char*, Bytes>> cases = {};
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        composeAll(file);
    }
}

} // namespace
