// The hint line's fade and scroll, and the preview panel's generated noise and scanlines.
#include <gtest/gtest.h>
#include <d3d9.h>
#include <set>
#include <vector>
#include "WidgetTestSupport.hpp"
#include "host/Archive.hpp"
#include "Widgets/ScreenEffects.hpp"
#include "Widgets/ScrollingText.hpp"
#include "VornLib/TextureManager.hpp"

namespace {

class ScrollingTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WidgetTest::ensureHost()) {
            GTEST_SKIP() << "no Direct3D device";
        }
        WidgetTest::beginCapture();
    }
    void TearDown() override { WidgetTest::endCapture(); }

    static void addLine(const std::string& path, int width) {
        Sim::Archive::add(
                path,
                Sim::makeBmp(width, 20, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * 20, 0xFFFFFF)));
    }
};

TEST_F(ScrollingTextTest, SitsAtTheBottomInvisible) {
    addLine("data/sim/hints/line640.bmp", 640);
    ScrollingText line("data/sim/hints/line640.bmp");
    EXPECT_EQ(line.getPosition().x, 0);
    EXPECT_EQ(line.getPosition().y, 460);
    EXPECT_EQ(line.getSize().x, 640u);
    EXPECT_EQ(line.getSize().y, 20u);
    EXPECT_EQ(line.rect.width, 640);
    EXPECT_EQ(line.tint.a, 0);
    EXPECT_EQ(line._frame, 0u);
    EXPECT_FALSE(line._active);
}

TEST_F(ScrollingTextTest, PictureFromAModuleResource) {
    // The title strip embedded in the program, 108 x 288.
    ScrollingText line(nullptr, 48);
    EXPECT_EQ(line.getPosition().y, 480 - 288);
    EXPECT_EQ(line.getSize().x, 640u);
    EXPECT_EQ(line.rect.height, 288);
}

TEST_F(ScrollingTextTest, FadesInAndOutOverSeventeenFrames) {
    addLine("data/sim/hints/line640.bmp", 640);
    ScrollingText shown("data/sim/hints/line640.bmp");
    ScrollingText hidden("data/sim/hints/line640.bmp");
    shown._active = true;
    for (int frame = 1; frame <= 17; frame++) {
        shown.update();
        EXPECT_EQ(shown.tint.a, std::min(255, 15 * frame));
    }
    hidden._active = true;
    hidden.reset();
    EXPECT_EQ(hidden.tint.a, 255);
    hidden._active = false;
    for (int frame = 1; frame <= 17; frame++) {
        hidden.update();
        EXPECT_EQ(hidden.tint.a, 255 - 15 * frame);
    }
    // Hidden and faded out: stays at its start.
    hidden.update();
    EXPECT_EQ(hidden._frame, 0u);
    EXPECT_EQ(hidden.rect.left, 0);
}

// Frames until the offset returns to 0 after having moved, and the largest offset reached.
struct Cycle {
    int movingFrames;
    int largestLeft;
    int firstMove;
};

Cycle runCycle(ScrollingText& line, int limit) {
    Cycle cycle{0, 0, -1};
    for (int frame = 1; frame <= limit; frame++) {
        int before = line.rect.left;
        line.update();
        if (line.rect.left > before) {
            cycle.movingFrames++;
            if (cycle.firstMove < 0) {
                cycle.firstMove = frame;
            }
        }
        cycle.largestLeft = std::max(cycle.largestLeft, line.rect.left);
    }
    return cycle;
}

TEST_F(ScrollingTextTest, WideLineWaitsScrollsWaitsAndRestarts) {
    addLine("data/sim/hints/line830.bmp", 830);
    ScrollingText line("data/sim/hints/line830.bmp");
    line._active = true;
    line.reset();
    // Frames 1-60 count up to 60, then 189 frames of scrolling, then frames 61-180, then the restart.
    Cycle first = runCycle(line, 60 + 189 + 120 + 1);
    EXPECT_EQ(first.firstMove, 61);
    EXPECT_EQ(first.movingFrames, 189);
    EXPECT_EQ(first.largestLeft, 189);
    EXPECT_EQ(line.rect.left, 0);
    EXPECT_EQ(line._frame, 0u);
    Cycle second = runCycle(line, 61);
    EXPECT_EQ(second.firstMove, 61);
}

TEST_F(ScrollingTextTest, NarrowOrMissingPicturesNeverScroll) {
    addLine("data/sim/hints/line640.bmp", 640);
    ScrollingText exact("data/sim/hints/line640.bmp");
    ScrollingText missing("data/sim/hints/none.bmp");
    ASSERT_EQ(missing.texture.getSize().x, 0u);
    for (ScrollingText* line : {&exact, &missing}) {
        line->_active = true;
        Cycle cycle = runCycle(*line, 400);
        EXPECT_EQ(cycle.movingFrames, 0);
        EXPECT_LE(line->_frame, 180u);
    }
}

TEST(ScreenEffects, NoiseIsARandomWalkOfGreysUpTo205) {
    std::vector<std::uint32_t> pixels(200 * 150, 0);
    for (int round = 0; round < 5; round++) {
        fillNoise(pixels.data());
        int previous = -1;
        for (std::uint32_t pixel : pixels) {
            VornLib::DrawUtils::DxVornColor colour(pixel);
            ASSERT_EQ(colour.a, 255);
            ASSERT_EQ(colour.r, colour.g);
            ASSERT_EQ(colour.g, colour.b);
            ASSERT_LE(colour.r, 205);
            if (previous >= 0) {
                ASSERT_LE(std::abs(colour.r - previous), 50);
            }
            previous = colour.r;
        }
    }
}

std::vector<int> rowAlphas(const std::vector<std::uint32_t>& pixels) {
    std::vector<int> alphas;
    for (int row = 0; row < 150; row++) {
        int alpha = VornLib::DrawUtils::DxVornColor(pixels[row * 200]).a;
        for (int x = 0; x < 200; x++) {
            VornLib::DrawUtils::DxVornColor colour(pixels[row * 200 + x]);
            EXPECT_EQ(colour.a, alpha);
            EXPECT_EQ(colour.r, 255);
        }
        alphas.push_back(alpha);
    }
    return alphas;
}

TEST(ScreenEffects, ScanlineBandsEnterFromAboveAndWrap) {
    scanlineState = {false, 0, 0};
    std::vector<std::uint32_t> pixels(200 * 150, 0x12345678);
    fillScanlines(pixels.data());
    EXPECT_EQ(scanlineState.bandA, 2u);
    EXPECT_EQ(scanlineState.bandB, 1u);
    std::vector<int> expected(150, 0);
    expected[0] = 213;
    expected[1] = 85;
    EXPECT_EQ(rowAlphas(pixels), expected);

    // Through a few wraps of both bands: the rows lit are always the bands' rows inside the picture.
    for (int frame = 2; frame < 800; frame++) {
        fillScanlines(pixels.data());
        std::vector<int> want(150, 0);
        auto light = [&](std::int64_t end, int rows, int alpha) {
            for (std::int64_t r = end - rows; r < end; r++) {
                if (r >= 0 && r < 150) {
                    want[r] += alpha;
                }
            }
        };
        light(scanlineState.bandA, 10, 85);
        light(scanlineState.bandB, 20, 128);
        ASSERT_LE(scanlineState.bandA, 220u);
        ASSERT_LE(scanlineState.bandB, 255u);
        ASSERT_EQ(rowAlphas(pixels), want) << "frame " << frame;
    }
}

class EffectTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WidgetTest::ensureHost()) {
            GTEST_SKIP() << "no Direct3D device";
        }
        IDirect3DDevice9* device = Sim::Display::device();
        _slot = VornLib::textureMgr.allocate(&_handle);
        ASSERT_EQ(device->CreateTexture(200, 150, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, _slot, nullptr), D3D_OK);
    }
    void TearDown() override {
        noiseTextureHandle = nullptr;
        scanlineTextureHandle = nullptr;
        if (_handle != 0) {
            VornLib::textureMgr.remove(_handle);
        }
    }

    std::vector<std::uint32_t> pixels() {
        D3DLOCKED_RECT r;
        std::vector<std::uint32_t> out(200 * 150);
        if ((*_slot)->LockRect(0, &r, nullptr, D3DLOCK_READONLY) == D3D_OK) {
            for (int y = 0; y < 150; y++) {
                std::memcpy(&out[y * 200], static_cast<char*>(r.pBits) + y * r.Pitch, 800);
            }
            (*_slot)->UnlockRect(0);
        }
        return out;
    }

    std::uint32_t _handle = 0;
    IDirect3DTexture9** _slot = nullptr;
};

TEST_F(EffectTextureTest, RefreshesFillTheTexturesAndEmptyHandlesAreSkipped) {
    updateNoiseTexture();
    updateScanlineTexture();
    noiseTextureHandle = _slot;
    updateNoiseTexture();
    std::set<std::uint32_t> greys;
    for (std::uint32_t pixel : pixels()) {
        EXPECT_EQ(pixel >> 24, 0xFFu);
        greys.insert(pixel & 0xFF);
    }
    EXPECT_GT(greys.size(), 10u);
    noiseTextureHandle = nullptr;
    scanlineTextureHandle = _slot;
    scanlineState = {false, 0, 0};
    updateScanlineTexture();
    std::vector<std::uint32_t> lines = pixels();
    EXPECT_EQ(lines[0] >> 24, 213u);
    EXPECT_EQ(lines[200] >> 24, 85u);
    EXPECT_EQ(lines[400] >> 24, 0u);
}

} // namespace
