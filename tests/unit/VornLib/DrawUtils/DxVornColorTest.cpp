/*
 * Checks the colour type that the drawing classes put in their vertices: its packed form, its
 * named colours, its arithmetic and its layout in memory. Most results are compared as one 32-bit
 * number, alpha in the top byte, so a wrong channel or a wrong order shows up at once. The
 * arithmetic is the part to watch: + takes the mean of two colours, * between colours multiplies
 * each channel as a fraction of 255, and * with a number changes alpha alone.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "VornLib/DrawUtils/DxVornColor.hpp"

using VornLib::DrawUtils::DxVornColor;

namespace {

TEST(DxVornColor, PackedValueIsArgb) {
    DxVornColor color(0x12, 0x34, 0x56, 0x78);
    EXPECT_EQ(static_cast<std::uint32_t>(color), 0x78123456u);
    std::uint32_t raw;
    // Copies the bytes as they lie in memory, to show that they already form the packed value
    // without any conversion.
    std::memcpy(&raw, &color, 4);
    EXPECT_EQ(raw, 0x78123456u); // stored b, g, r, a
    DxVornColor fromPacked(0xAABBCCDDu);
    EXPECT_EQ(fromPacked.a, 0xAA);
    EXPECT_EQ(fromPacked.r, 0xBB);
    EXPECT_EQ(fromPacked.g, 0xCC);
    EXPECT_EQ(fromPacked.b, 0xDD);
}

TEST(DxVornColor, NamedColours) {
    EXPECT_EQ(static_cast<std::uint32_t>(DxVornColor::Black), 0xFF000000u);
    EXPECT_EQ(static_cast<std::uint32_t>(DxVornColor::Blue), 0xFF0000FFu);
    EXPECT_EQ(static_cast<std::uint32_t>(DxVornColor::Cyan), 0xFF00FFFFu);
    EXPECT_EQ(static_cast<std::uint32_t>(DxVornColor::Green), 0xFF00FF00u);
    EXPECT_EQ(static_cast<std::uint32_t>(DxVornColor::Magenta), 0xFFFF00FFu);
    EXPECT_EQ(static_cast<std::uint32_t>(DxVornColor::Red), 0xFFFF0000u);
    EXPECT_EQ(static_cast<std::uint32_t>(DxVornColor::Transparent), 0x00000000u);
    EXPECT_EQ(static_cast<std::uint32_t>(DxVornColor::White), 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<std::uint32_t>(DxVornColor::Yellow), 0xFFFFFF00u);
}

TEST(DxVornColor, Arithmetic) {
    struct Case {
        const char* what;
        DxVornColor result;
        DxVornColor expected;
    };
    const DxVornColor some(10, 200, 33, 77);
    // Mean and product round up: (4 + 7)/2 = 5.5 gives 6, and 128 * 128/255 = 64.25 gives 65.
    // Scaling by a number drops the fraction, 77 * 0.5 = 38.5 giving 38, and is held at 255.
    const Case cases[] = {
            {"white x colour", DxVornColor::White * some, some},
            {"colour x white", some * DxVornColor::White, some},
            {"black x colour", DxVornColor::Black * some, DxVornColor(0, 0, 0, 77)},
            {"red + blue", DxVornColor::Red + DxVornColor::Blue, DxVornColor(128, 0, 128, 255)},
            {"mean rounds up", DxVornColor(1, 2, 3, 4) + DxVornColor(2, 2, 4, 7), DxVornColor(2, 2, 4, 6)},
            {"product rounds up", DxVornColor(128, 1, 255, 3) * DxVornColor(128, 1, 1, 100), DxVornColor(65, 1, 1, 2)},
            {"x 0.5 halves alpha only", some * 0.5f, DxVornColor(10, 200, 33, 38)},
            {"x 0.5 (double)", some * 0.5, DxVornColor(10, 200, 33, 38)},
            {"x 2 stops at 255", DxVornColor(1, 2, 3, 200) * 2.0f, DxVornColor(1, 2, 3, 255)},
            {"x 2 below the limit", DxVornColor(1, 2, 3, 100) * 2.0, DxVornColor(1, 2, 3, 200)},
            {"x 0", some * 0.0f, DxVornColor(10, 200, 33, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(c.result), static_cast<std::uint32_t>(c.expected)) << c.what;
    }
}

TEST(DxVornColor, CompoundAssignments) {
    DxVornColor color = DxVornColor::Red;
    color += DxVornColor::Blue;
    EXPECT_EQ(color, DxVornColor(128, 0, 128, 255));
    // Red, green and blue are multiplied by 255/255 and stay; only alpha falls, from 255 to 128.
    color *= DxVornColor(255, 255, 255, 128);
    EXPECT_EQ(color, DxVornColor(128, 0, 128, 128));
}

TEST(DxVornColor, FitsHostRecords) {
    // A colour can be a plain union member, as below, only while its default constructor stays
    // trivial.
    static_assert(std::is_trivially_default_constructible_v<DxVornColor>);
    static_assert(std::is_trivially_copyable_v<DxVornColor>);
    union InRecord {
        DxVornColor color;
        std::uint32_t raw;
    } record{};
    record.raw = 0x80FF0000u;
    EXPECT_EQ(record.color.r, 0xFF);
    EXPECT_EQ(record.color.a, 0x80);
}

} // namespace
