#pragma once
// A Direct3D colour: channels stored b, g, r, a so that the 32-bit value is 0xAARRGGBB.
#include <cstdint>

namespace VornLib::DrawUtils {

struct DxVornColor {
    std::uint8_t b;
    std::uint8_t g;
    std::uint8_t r;
    std::uint8_t a;

    DxVornColor() = default;
    constexpr DxVornColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255)
            : b(blue), g(green), r(red), a(alpha) {}
    explicit constexpr DxVornColor(std::uint32_t argb)
            : b(static_cast<std::uint8_t>(argb)), g(static_cast<std::uint8_t>(argb >> 8)),
              r(static_cast<std::uint8_t>(argb >> 16)), a(static_cast<std::uint8_t>(argb >> 24)) {}

    constexpr operator std::uint32_t() const {
        return static_cast<std::uint32_t>(b) | static_cast<std::uint32_t>(g) << 8 |
               static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(a) << 24;
    }

    // Mean of each channel, rounded up.
    DxVornColor operator+(const DxVornColor& other) const;
    DxVornColor& operator+=(const DxVornColor& other);
    // Product of each channel scaled to 0-255, rounded up.
    DxVornColor operator*(const DxVornColor& other) const;
    DxVornColor& operator*=(const DxVornColor& other);
    // Alpha times factor (at most 255); the other channels unchanged.
    DxVornColor operator*(float factor) const;
    DxVornColor operator*(double factor) const;

    bool operator==(const DxVornColor& other) const {
        return static_cast<std::uint32_t>(*this) == static_cast<std::uint32_t>(other);
    }

    static const DxVornColor Black;
    static const DxVornColor Blue;
    static const DxVornColor Cyan;
    static const DxVornColor Green;
    static const DxVornColor Magenta;
    static const DxVornColor Red;
    static const DxVornColor Transparent;
    static const DxVornColor White;
    static const DxVornColor Yellow;
};
static_assert(sizeof(DxVornColor) == 4);

} // namespace VornLib::DrawUtils
