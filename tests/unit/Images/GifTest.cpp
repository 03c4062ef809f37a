/*
 * Checks the GIF decoder at two levels: whole files assembled in memory by GifBuilder and run
 * through decodeAll or decodeGif, then the helpers for sub-blocks, palettes and LZW data on their
 * own. The expected values describe a decoder that first counts the images and then decodes them:
 * frameCount holds the count, while the result tells how far decoding got, skipped images
 * included. Both turn negative when the count stops before the trailer, and 0 means that nothing
 * was delivered. The LZW tests write codes with explicit bit widths, pack them into sub-blocks
 * through withBlocks and hand them to runLzw, so the width rules are spelled out again here and
 * must agree with the decoder.
 */
#include "Images/Gif.hpp"

#include "GifBuilder.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <stdexcept>

namespace {

// Gives repeatable pixel indices, all below modulo, so modulo must lie between 1 and 256 to suit a
// byte. The i / 3 term breaks up the plain step of 7: ramp(5, 4) is 0, 3, 2, 2, 1.
Bytes ramp(size_t n, uint32_t modulo) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>((i * 7 + i / 3) % modulo);
    return b;
}

// A 4x3 screen with a 4-colour table holding one 4x3 image.
GifBuilder smallGif(char version = '9') {
    // The 2 asks for two bits per colour, hence 4 entries, and the 1 is the background index. No
    // trailer is added here; the callers append it themselves.
    GifBuilder g(4, 3, 2, 1, version);
    g.image(0, 0, 4, 3, ramp(12, 4), 0, 2);
    return g;
}

TEST(GifDecode, RejectsWhatIsNotAGif) {
    Bytes good = smallGif().trailer().bytes();
    struct Case {
        const char* name;
        Bytes data;
    };
    // The cuts follow the layout of the small file: 6 bytes of signature and version plus 7 of
    // screen descriptor make 13, and 4 colours of 3 bytes bring it to 25. So 20 bytes end inside
    // the table and 25 end right behind it.
    std::vector<Case> cases = {
            {"empty", {}},
            {"13 bytes", Bytes(good.begin(), good.begin() + 13)},
            {"no 'a'",
             [&] {
                 Bytes b = good;
                 b[5] = 'b';
                 return b;
             }()},
            {"version 88",
             [&] {
                 Bytes b = good;
                 b[4] = '8';
                 return b;
             }()},
            {"not GIF",
             [&] {
                 Bytes b = good;
                 b[0] = 'J';
                 return b;
             }()},
            {"global table cut", Bytes(good.begin(), good.begin() + 20)},
            {"nothing after the global table", Bytes(good.begin(), good.begin() + 25)},
    };
    for (const Case& c : cases) {
        DecodeResult r = decodeAll(c.data);
        EXPECT_EQ(r.result, 0) << c.name;
        EXPECT_TRUE(r.frames.empty()) << c.name;
    }
}

TEST(GifDecode, RejectsBadArguments) {
    Bytes good = smallGif().trailer().bytes();
    // Captures nothing, so that it converts to a plain function pointer. Being called at all is a
    // failure.
    auto cb = [](void*, const GifFrameHeader*) { FAIL(); };
    // The length of 100 is plausible on purpose, which leaves the null pointer as the one reason
    // to refuse.
    EXPECT_EQ(decodeGif(nullptr, 100, cb, nullptr, nullptr, 0), 0);
    EXPECT_EQ(decodeGif(good.data(), int32_t(good.size()), nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(decodeGif(good.data(), int32_t(good.size()), cb, nullptr, nullptr, -1), 0);
}

TEST(GifDecode, AcceptsBothVersions) {
    for (char version : {'7', '9'}) {
        DecodeResult r = decodeAll(smallGif(version).trailer().bytes());
        ASSERT_EQ(r.result, 1) << version;
        ASSERT_EQ(r.frames.size(), 1u);
        const GifFrameHeader& h = r.frames[0].header;
        EXPECT_EQ(h.width, 4);
        EXPECT_EQ(h.height, 3);
        EXPECT_EQ(h.backgroundIndex, 1);
        EXPECT_EQ(h.colorCount, 4);
        EXPECT_EQ(h.frameCount, 1);
        EXPECT_EQ(h.frameIndex, 0);
        // Without a graphic control block the header carries these defaults: -1 for no transparent
        // index, and 0 for delay and disposal.
        EXPECT_EQ(h.transparentIndex, -1);
        EXPECT_EQ(h.delay, 0);
        EXPECT_EQ(h.disposal, 0);
        EXPECT_EQ(r.frames[0].pixels, ramp(12, 4));
        // Byte 3 is the first channel of colour 1, since the palette is a flat run of three bytes
        // per colour.
        EXPECT_EQ(r.frames[0].palette[3], GifBuilder::channel(1, 0, 0));
    }
}

TEST(GifDecode, TrailerMissingGivesNegativeCounts) {
    GifBuilder g(8, 8, 3);
    for (int i = 0; i < 3; ++i)
        g.image(0, 0, 8, 8, ramp(64, 8), 0, 3);
    DecodeResult r = decodeAll(g.bytes());
    EXPECT_EQ(r.result, -3);
    ASSERT_EQ(r.frames.size(), 3u);
    // Even the first frame already reports -3, so the count and its sign must be settled before
    // any frame is delivered.
    for (const DecodedFrame& f : r.frames)
        EXPECT_EQ(f.header.frameCount, -3);
}

TEST(GifDecode, LastSubBlockEndingTheFileStillDelivers) {
    // The second image's data stops right after its last sub-block: no terminator, no trailer.
    for (bool endCode : {true, false}) {
        SCOPED_TRACE(endCode ? "with end code" : "without end code");
        Bytes cut = lzwLiteral(3, ramp(64, 5), endCode);
        // Removes the zero length byte that closes the sub-blocks, which is the last byte
        // lzwLiteral wrote.
        cut.pop_back();
        GifBuilder g(8, 8, 3);
        g.image(0, 0, 8, 8, ramp(64, 8), 0, 3).imageRaw(0, 0, 8, 8, 0, cut);
        DecodeResult r = decodeAll(g.bytes());
        EXPECT_EQ(r.result, -2);
        ASSERT_EQ(r.frames.size(), 2u);
        EXPECT_EQ(r.frames[1].pixels, ramp(64, 5));
        EXPECT_EQ(r.frames[1].header.frameCount, -2);
    }
}

TEST(GifDecode, ImageThatDoesNotDecodeEndsDecoding) {
    Bytes badCodeSize = lzwLiteral(8, ramp(16, 4));
    // The first byte of image data is the minimum code size, and 9 is above the largest size
    // accepted. The sub-blocks behind it stay intact, so the image can still be stepped over when
    // counting.
    badCodeSize[0] = 9;
    GifBuilder g(4, 4, 2);
    g.image(0, 0, 4, 4, ramp(16, 4), 0, 2).imageRaw(0, 0, 4, 4, 0, badCodeSize).image(0, 0, 4, 4, ramp(16, 4));
    DecodeResult r = decodeAll(g.trailer().bytes());
    // The trailer was reached, so the count is 3, but decoding stops at the second image: the
    // result is 1 and the good third image is not delivered.
    EXPECT_EQ(r.result, 1);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].header.frameCount, 3);
}

// The flags byte holds transparency in bit 0, user input in bit 1 and the disposal method from bit
// 2 up. User input is folded into the delay as -1 - delay, so 10 becomes -11, and disposal methods
// above 3 are reported as 0: 0x1C >> 2 is 7, which gives 0.
TEST(GifDecode, GraphicControlFields) {
    struct Case {
        uint8_t flags;
        uint16_t delay;
        uint8_t transparent;
        int32_t wantDelay, wantTransparent, wantDisposal;
    };
    const Case cases[] = {
            {0x00, 0, 9, 0, -1, 0},           // bit 0 clear: no transparency whatever the byte says
            {0x01, 25, 3, 25, 3, 0},          //
            {0x02, 10, 0, -11, -1, 0},        // user input flag
            {0x04, 1, 0, 1, -1, 1},           //
            {0x08, 1, 0, 1, -1, 2},           //
            {0x0C, 1, 0, 1, -1, 3},           //
            {0x10, 1, 0, 1, -1, 0},           // method 4
            {0x1C | 0x01, 2, 200, 2, 200, 0}, // method 7; transparent index beyond the table is passed on
    };
    for (const Case& c : cases) {
        GifBuilder g(4, 3, 2);
        g.control(c.flags, c.delay, c.transparent).image(0, 0, 4, 3, ramp(12, 4), 0, 2);
        DecodeResult r = decodeAll(g.trailer().bytes());
        ASSERT_EQ(r.frames.size(), 1u);
        const GifFrameHeader& h = r.frames[0].header;
        EXPECT_EQ(h.delay, c.wantDelay) << int(c.flags);
        EXPECT_EQ(h.transparentIndex, c.wantTransparent) << int(c.flags);
        EXPECT_EQ(h.disposal, c.wantDisposal) << int(c.flags);
    }
}

TEST(GifDecode, GraphicControlAppliesToTheNextImageOnly) {
    GifBuilder g(4, 3, 2);
    // 0x09 is bit 0 for transparency plus disposal method 2 (0x08). The comment extension in
    // between must not use up the control block.
    g.control(0x09, 7, 2).comment("between").image(0, 0, 4, 3, ramp(12, 4), 0, 2);
    g.image(0, 0, 4, 3, ramp(12, 4), 0, 2);
    DecodeResult r = decodeAll(g.trailer().bytes());
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[0].header.delay, 7);
    EXPECT_EQ(r.frames[0].header.transparentIndex, 2);
    EXPECT_EQ(r.frames[0].header.disposal, 2);
    EXPECT_EQ(r.frames[1].header.delay, 0);
    EXPECT_EQ(r.frames[1].header.transparentIndex, -1);
    EXPECT_EQ(r.frames[1].header.disposal, 0);
}

// The control block stands before the second image, which is skipped, yet its delay of 9 shows up
// on the third. A control block is used up by a decoded image, not by a skipped one.
TEST(GifDecode, SkipLeavesEarlierImagesUndecodedAndKeepsTheirControl) {
    GifBuilder g(6, 2, 3);
    Bytes broken = {8, 1, 0xFF, 0}; // would fail with -2 if it were decoded
    g.imageRaw(0, 0, 6, 2, 0, broken).control(0x04, 9, 0).imageRaw(0, 0, 6, 2, 0, broken);
    g.image(1, 0, 5, 2, ramp(10, 8), 0, 3);
    DecodeResult r = decodeAll(g.trailer().bytes(), 2);
    // The result and the frame index count from the start of the file: one frame is delivered, but
    // it is index 2 and the result is 3.
    EXPECT_EQ(r.result, 3);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].header.frameIndex, 2);
    EXPECT_EQ(r.frames[0].header.delay, 9);
    EXPECT_EQ(r.frames[0].header.frameX, 1);
    EXPECT_EQ(r.frames[0].pixels, ramp(10, 8));

    // Skipping as many images as the file holds leaves nothing to decode, which gives 0 and not 3.
    EXPECT_EQ(decodeAll(g.bytes(), 3).result, 0);
}

// The decoder only reports the interlace flag (0x40) and hands out rows as they are stored, so
// whoever draws the frame has to put them in order.
TEST(GifDecode, InterlacedRowsStayInDataOrder) {
    GifBuilder g(3, 10, 4);
    Bytes indices = ramp(30, 16);
    g.image(0, 0, 3, 10, indices, 0x40, 4);
    DecodeResult r = decodeAll(g.trailer().bytes());
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].header.interlaced, 1);
    EXPECT_EQ(r.frames[0].pixels, indices);
}

TEST(GifDecode, LocalTableReplacesTheGlobalOne) {
    GifBuilder g(5, 5, 1);
    g.image(0, 0, 5, 5, ramp(25, 2), 0, 2);
    // 0x80 announces a local table and the low bits give its size as 2^(3+1) = 16 colours. The 40
    // shifts the builder's colour values, so the last palette byte shows which table was used.
    g.imageRaw(1, 1, 2, 2, 0x80 | 0x03, lzwLiteral(4, ramp(4, 16)), 40);
    DecodeResult r = decodeAll(g.trailer().bytes());
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[0].header.colorCount, 2);
    EXPECT_EQ(r.frames[1].header.colorCount, 16);
    EXPECT_EQ(r.frames[1].palette[15 * 3 + 2], GifBuilder::channel(15, 40, 2));
}

TEST(GifDecode, NoPaletteAnywhereStopsThePass) {
    // Zero colour bits make a file without a global table, so an image that brings no table of its
    // own has no colours.
    GifBuilder g(4, 4, 0);
    g.image(0, 0, 4, 4, ramp(16, 4), 0, 2);
    EXPECT_EQ(decodeAll(g.trailer().bytes()).result, 0);

    GifBuilder h(4, 4, 0);
    // 0x81 gives the first image its own 4 colours. The second has none, so counting stops there
    // before the trailer is seen, and the one good image is reported with -1.
    h.imageRaw(0, 0, 4, 4, 0x81, lzwLiteral(2, ramp(16, 4))).image(0, 0, 4, 4, ramp(16, 4), 0, 2);
    DecodeResult r = decodeAll(h.trailer().bytes());
    EXPECT_EQ(r.result, -1);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].header.frameCount, -1);
}

TEST(GifDecode, LocalTableCutByTheEndStopsBothPasses) {
    // The second image's flags claim 256 colours, but what follows them is a whole image's data and the
    // trailer: the table runs past the end, so that image is neither counted nor decoded.
    GifBuilder g(4, 4, 1);
    // These ten bytes are a hand-written image descriptor: separator, position 0,0, size 4x4 in
    // little-endian pairs, and flags 0x87. Those flags promise 2^(7+1) = 256 colours, or 768
    // bytes.
    g.image(0, 0, 4, 4, ramp(16, 2), 0, 2).raw({',', 0, 0, 0, 0, 4, 0, 4, 0, 0x87});
    Bytes file = g.bytes();
    const Bytes data = lzwLiteral(2, ramp(16, 2));
    file.insert(file.end(), data.begin(), data.end());
    file.push_back(';');
    DecodeResult r = decodeAll(file);
    EXPECT_EQ(r.result, -1);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].header.frameCount, -1);
    EXPECT_EQ(r.frames[0].header.colorCount, 2);
}

TEST(GifDecode, ApplicationExtensionsReachTheirCallback) {
    GifBuilder g(4, 3, 2);
    g.application("NETSCAPE2.0").image(0, 0, 4, 3, ramp(12, 4), 0, 2).application("SHORT", {});
    g.application("CORPUSAPP1.0");
    DecodeResult r = decodeAll(g.trailer().bytes());
    ASSERT_EQ(r.frames.size(), 1u);
    ASSERT_EQ(r.applications.size(), 2u); // the 5-byte block is not reported
    EXPECT_EQ(r.applications[0], "NETSCAPE2.0");
    // The name given has 12 characters and 11 are reported, the fixed length of the identifier and
    // authentication code together. This block also stands after the last image, so extensions
    // there are still read.
    EXPECT_EQ(r.applications[1], "CORPUSAPP1.");
}

TEST(GifDecode, ImageLargerThanItsDataIsCutAtTheBuffer) {
    // 2x2 image whose data holds 300 pixels: only the buffer is written (ASan watches the rest).
    GifBuilder g(2, 2, 8);
    g.imageRaw(0, 0, 2, 2, 0, lzwLiteral(8, ramp(300, 256)));
    DecodeResult r = decodeAll(g.trailer().bytes());
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].pixels, ramp(4, 256));

    // Same with long strings: a run of one colour coded with growing table entries.
    std::vector<std::pair<uint32_t, uint32_t>> codes = {{4, 3}, {1, 3}};
    uint32_t next = 6, width = 3;
    for (int i = 0; i < 60; ++i) {
        codes.push_back({next, width}); // each new code is the previous string plus one byte
        // The width grows once the next code no longer fits: after code 7 has gone out in 3 bits,
        // code 8 needs 4.
        if (++next == (1u << width) && width < 12)
            ++width;
    }
    codes.push_back({5, width});
    Bytes data{2};
    Bytes blocks = subBlocks(packCodes(codes));
    data.insert(data.end(), blocks.begin(), blocks.end());
    GifBuilder h(3, 3, 2);
    h.imageRaw(0, 0, 3, 3, 0, data);
    DecodeResult s = decodeAll(h.trailer().bytes());
    ASSERT_EQ(s.frames.size(), 1u);
    EXPECT_EQ(s.frames[0].pixels, Bytes(9, 1));
}

// 60000 x 60000 is 3,600,000,000 pixels, more than a signed 32-bit integer can hold, so the size
// has to be worked out in a wider or unsigned type before it is compared with the limit.
TEST(GifDecode, BufferLimitRefusesHugeImages) {
    GifBuilder g(60000, 60000, 1);
    g.image(0, 0, 60000, 60000, ramp(4, 2), 0, 2);
    Bytes file = g.trailer().bytes();
    EXPECT_EQ(decodeAll(file, 0, 1 << 20).result, 0);
    EXPECT_EQ(decodeAll(file, 0, 1 << 20).frames.size(), 0u);
}

// The exception has to travel through decodeGif to its caller unchanged.
TEST(GifDecode, ThrowingCallbackAbandonsTheRun) {
    Bytes file = smallGif().trailer().bytes();
    auto thrower = [](void*, const GifFrameHeader*) { throw std::runtime_error("stop"); };
    EXPECT_THROW(decodeGif(file.data(), int32_t(file.size()), thrower, nullptr, nullptr, 0), std::runtime_error);
}

TEST(GifDecode, TruncatedAnywhereNeverReadsPastTheEnd) {
    GifBuilder g(9, 7, 4);
    // Mixes both kinds of extension, an interlaced image on the global table and an image with a
    // local one, so that the cuts fall inside as many structures as possible.
    g.application("NETSCAPE2.0").control(0x05, 3, 1).image(0, 0, 9, 7, ramp(63, 16), 0x40, 4);
    g.comment("a comment").imageRaw(2, 2, 3, 3, 0x82, lzwLiteral(3, ramp(9, 8))).trailer();
    const Bytes& full = g.bytes();
    // Stops short of the full size, because the trailer is the last byte: every shorter file lacks
    // it and must give 0 or a negative result.
    for (size_t n = 0; n < full.size(); ++n) {
        Bytes cut(full.begin(), full.begin() + n); // exact-size heap block: ASan sees any overread
        DecodeResult r = decodeAll(cut);
        EXPECT_LE(r.result, 0) << n;
        // Ties the two passes together: each image that was counted must also have been delivered,
        // wherever the file was cut.
        EXPECT_EQ(size_t(-r.result), r.frames.size()) << n;
    }
    EXPECT_EQ(decodeAll(full).result, 2);
}

// --- the pieces -----------------------------------------------------------------------------------------

TEST(GifSubBlocks, StepsOverBlocksAndTheTerminator) {
    // The data starts at the extension label, which is stepped over before the blocks. The return
    // value is the number of bytes left, and it goes negative when a block claims more than there
    // is: 3 bytes less label, length byte and a block of 5 leave -4, while the cursor stops at the
    // end of the data.
    struct Case {
        Bytes data;
        int32_t want;
        size_t consumed;
    };
    const Case cases[] = {
            {{0xF9, 2, 'a', 'b', 0, ';'}, 1, 5},
            {{0xF9, 0, ';', ';'}, 2, 2},
            {{0xF9, 3, 'a', 'b', 'c', 1, 'd', 0}, 0, 8},
            {{0xF9, 5, 'a'}, -4, 3}, // block runs past the data
            {{0xF9, 1, 'a'}, 0, 3},  // data ends before the terminator
            {{0xF9}, 0, 1},
    };
    for (const Case& c : cases) {
        const uint8_t* cursor = c.data.data();
        EXPECT_EQ(skipGifSubBlocks(cursor, int32_t(c.data.size())), c.want);
        EXPECT_EQ(size_t(cursor - c.data.data()), c.consumed);
    }
}

TEST(GifPalette, DescriptorAndLocalTable) {
    // Room for a 9-byte image descriptor, a local table of 4 colours (12 bytes) and one byte of
    // image data. The contents can stay zero, since the flags are passed separately.
    Bytes descriptor(9 + 12 + 1, 0);
    // Stands in for a global table by its address alone; its bytes are not compared.
    const uint8_t* global = reinterpret_cast<const uint8_t*>("global");
    struct Case {
        uint8_t globalFlags, flags;
        int32_t size;
        int32_t want;
        bool local;
    };
    // The result is the colour count, 0 when neither table exists, and negative when the data is
    // too short. At least one byte must remain afterwards: 22 bytes suffice for descriptor and
    // local table but 21 give -1, and 10 suffice for the descriptor alone but 9 give -2.
    const Case cases[] = {
            {0x80 | 4, 0x00, 22, 32, false}, {0x00, 0x00, 22, 0, false}, {0x80, 0x81, 22, 4, true},
            {0x80, 0x81, 21, -1, true},      {0x80, 0x00, 9, -2, false}, {0x80, 0x00, 10, 2, false},
    };
    for (const Case& c : cases) {
        const uint8_t* cursor = descriptor.data();
        const uint8_t* palette = global;
        int32_t remaining = c.size;
        EXPECT_EQ(readGifPalette(c.globalFlags, cursor, palette, c.flags, remaining, 9), c.want);
        // Where the palette and the remaining size end up is checked for successful reads only.
        if (c.want > 0) {
            EXPECT_EQ(palette, c.local ? descriptor.data() + 9 : global);
            EXPECT_EQ(remaining, c.size - 9 - (c.local ? 12 : 0));
        }
    }
}

struct LzwRun {
    int32_t result;
    Bytes out;
};

// Fills the output with 0xEE beforehand, so that pixels the decoder did not write can be told
// apart in the returned bytes. The limit passed on is outSize, and the two bytes beyond it are
// dropped again.
LzwRun runLzw(const Bytes& data, size_t outSize) {
    std::vector<uint32_t> table(kGifLzwTableWords);
    Bytes out(outSize + 2, 0xEE);
    const uint8_t* cursor = data.data();
    int32_t remaining = int32_t(data.size());
    int32_t r = decodeGifLzw(cursor, remaining, table.data(), out.data(), out.data() + outSize);
    out.resize(outSize);
    return {r, out};
}

// The blocks are written without their terminator, and tail decides what follows: the default
// single 0 closes them, an empty tail ends the data there, and other bytes add further or damaged
// blocks.
Bytes withBlocks(uint32_t minCodeSize, const std::vector<std::pair<uint32_t, uint32_t>>& codes, Bytes tail = {0}) {
    Bytes data{static_cast<uint8_t>(minCodeSize)};
    Bytes blocks = subBlocks(packCodes(codes), false);
    data.insert(data.end(), blocks.begin(), blocks.end());
    data.insert(data.end(), tail.begin(), tail.end());
    return data;
}

TEST(GifLzw, ResultsAndErrors) {
    struct Case {
        const char* name;
        Bytes data;
        int32_t want;
    };
    // With a minimum code size of 2, code 4 is clear and 5 is end. A result of 1 takes both the
    // end code and the terminator; if either is missing the result is 0, and negative values tell
    // the errors apart. In the last case 6 is the next free code, so 7 cannot be defined yet.
    const std::vector<Case> cases = {
            {"end code", withBlocks(2, {{4, 3}, {1, 3}, {5, 3}}), 1},
            {"no end code", withBlocks(2, {{4, 3}, {1, 3}, {2, 3}}), 0},
            {"data after end code", withBlocks(2, {{4, 3}, {1, 3}, {5, 3}}, {1, 7, 0}), -1},
            {"first code not clear", withBlocks(2, {{1, 3}, {4, 3}, {5, 3}}), -2},
            {"code size 1", withBlocks(1, {{2, 2}, {1, 2}, {3, 2}}), -3},
            {"code size 9", Bytes{9, 2, 0, 2, 0}, -3},
            {"too short", Bytes{2, 1, 4}, -4},
            {"empty first block", Bytes{2, 0, 0, 0}, -4},
            {"block past the data", Bytes{2, 9, 4, 1, 5}, -4},
            // the data ends right after a whole sub-block
            {"no terminator", withBlocks(2, {{4, 3}, {1, 3}, {2, 3}, {1, 3}, {2, 3}}, {}), 0},
            {"end code, no terminator", withBlocks(2, {{4, 3}, {1, 3}, {5, 3}}, {}), 0},
            {"last block cut short", withBlocks(2, {{4, 3}, {1, 3}, {2, 3}}, {3, 1}), -4},
            {"code beyond next", withBlocks(2, {{4, 3}, {1, 3}, {7, 3}, {5, 3}}), -5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runLzw(c.data, 8).result, c.want) << c.name;
}

TEST(GifLzw, StringsAndTheCodeThatIsDefinedByItsOwnUse) {
    // 0, 1, 01 (code 6), then codes of 4 bits: 010 (code 8, defined by its own use), a clear and 3.
    auto r = runLzw(withBlocks(2, {{4, 3}, {0, 3}, {1, 3}, {6, 3}, {8, 4}, {4, 4}, {3, 3}, {5, 3}}), 9);
    EXPECT_EQ(r.result, 1);
    // The stream yields eight pixels for nine places, so the last byte keeps its filler.
    EXPECT_EQ(r.out, (Bytes{0, 1, 0, 1, 0, 1, 0, 3, 0xEE}));
}

TEST(GifLzw, TableFullKeepsTwelveBitCodes) {
    // Literals until the table is full, then more literals at 12 bits, then the end code.
    std::vector<std::pair<uint32_t, uint32_t>> codes = {{256, 9}};
    // 256 is the clear code and 257 the end code. The first literal after a clear defines no
    // entry, which is why next starts one below the first free code, 258.
    uint32_t next = 257, width = 9;
    Bytes want;
    for (int i = 0; i < 5000; ++i) {
        uint32_t literal = uint32_t(i * 31) & 0xFF;
        codes.push_back({literal, width});
        want.push_back(uint8_t(literal));
        if (next < 4096) {
            // The 255th literal goes out with next at 511, and from then on codes take 10 bits.
            // The second condition keeps the width at 12 when next reaches 4095. The table is full
            // after 3839 literals, so the remaining 1161 run against a full one.
            if (next == (1u << width) - 1 && next < 4095)
                ++width;
            ++next;
        }
    }
    codes.push_back({257, width});
    auto r = runLzw(withBlocks(8, codes), want.size());
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.out, want);
}

// The codes a GIF encoder writes for `data`, at the widths the decoder reads them (its table grows one
// code behind the encoder's); no clear code once the table is full.
std::vector<std::pair<uint32_t, uint32_t>> encodeLzw(const Bytes& data, uint32_t minCodeSize) {
    // The data must not be empty, because its first byte is read as the initial prefix.
    const uint32_t clear = 1u << minCodeSize;
    std::map<std::pair<uint32_t, uint8_t>, uint32_t> strings;
    // The encoder defines an entry as it emits a code, the decoder one code later. For a minimum
    // code size of 2 they start at 6 and 5.
    uint32_t nextEntry = clear + 2, decoderNext = clear + 1, width = minCodeSize + 1;
    std::vector<std::pair<uint32_t, uint32_t>> codes = {{clear, width}};
    // Writes a code at the current width, then advances the decoder's side. With a minimum code
    // size of 2, three codes after the clear go out in 3 bits while decoderNext runs from 5 to 7,
    // and the fourth takes 4 bits.
    auto emit = [&](uint32_t code) {
        codes.push_back({code, width});
        if (decoderNext < 4096) {
            if (decoderNext == (1u << width) - 1 && decoderNext < 4095)
                ++width;
            ++decoderNext;
        }
    };
    // Greedy matching: prefix is the code of the longest known string that ends at the current
    // byte. For the data 1, 1, 1 the first pair is unknown, so 1 is emitted and 11 becomes code 6;
    // the second pair is found, and 6 goes out before the decoder has finished defining it.
    uint32_t prefix = data[0];
    for (size_t i = 1; i < data.size(); ++i) {
        const auto found = strings.find({prefix, data[i]});
        if (found != strings.end()) {
            prefix = found->second;
            continue;
        }
        emit(prefix);
        // Stops at 4096 entries, since a higher code would not fit in 12 bits.
        if (nextEntry < 4096)
            strings[{prefix, data[i]}] = nextEntry++;
        prefix = data[i];
    }
    emit(prefix);
    codes.push_back({clear + 1, width});
    return codes;
}

TEST(GifLzw, StringsOfEveryLengthAsTheEncoderWroteThem) {
    // Repeated runs make strings from one byte to dozens: every way a string is copied, the code
    // defined by its own use, and (for the longest data) a full table.
    struct Case {
        const char* what;
        uint32_t minCodeSize;
        size_t size;
        uint32_t period;
    };
    const Case cases[] = {
            {"one colour", 2, 3000, 1},  {"two colours", 2, 500, 2},
            {"short runs", 4, 2000, 5},  {"runs of eight to sixteen", 8, 4000, 13},
            {"long runs", 8, 20000, 37}, {"full table", 8, 60000, 251},
    };
    for (const Case& c : cases) {
        Bytes data(c.size);
        // Repeats a pattern of the given period and raises it by one after every three repeats, so
        // that strings grow long but new ones keep appearing. The mask keeps the values within the
        // minimum code size.
        for (size_t i = 0; i < c.size; ++i)
            data[i] = uint8_t(((i % c.period) * 7 + (i / (c.period * 3))) & ((1u << c.minCodeSize) - 1));
        auto r = runLzw(withBlocks(c.minCodeSize, encodeLzw(data, c.minCodeSize)), data.size());
        EXPECT_EQ(r.result, 1) << c.what;
        EXPECT_EQ(r.out, data) << c.what;
    }
}

} // namespace
