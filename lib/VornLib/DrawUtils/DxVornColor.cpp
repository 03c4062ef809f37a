/*
 * Combines colours channel by channel: adding averages, multiplying by a colour modulates, and
 * multiplying by a number changes the alpha alone.
 */
#include "VornLib/DrawUtils/DxVornColor.hpp"
#include <algorithm>
#include <cmath>

namespace VornLib::DrawUtils {
namespace {

std::uint8_t mean(std::uint8_t x, std::uint8_t y) {
    // The + 1 rounds a half up: 0 and 255 give 128, while two 255s stay 255.
    return static_cast<std::uint8_t>((static_cast<unsigned>(x) + y + 1) / 2);
}

std::uint8_t product(std::uint8_t x, std::uint8_t y) {
    // 255 leaves the other channel as it is. Rounding up keeps two non-zero channels from giving
    // 0: 1 * 1 / 255 becomes 1.
    return static_cast<std::uint8_t>(std::ceil(static_cast<float>(x) * static_cast<float>(y) / 255.0f));
}

std::uint8_t scaledAlpha(std::uint8_t alpha, double factor) {
    // Truncated, then capped: 255 * 0.5 gives 127, and 200 * 1.5 = 300 gives 255 where the cast
    // alone would wrap to 44.
    return static_cast<std::uint8_t>(std::min(255, static_cast<int>(alpha * factor)));
}

} // namespace

// The constexpr constructor sets these before any dynamic initializer runs, so static objects in
// other files may use them.
const DxVornColor DxVornColor::Black{0, 0, 0, 255};
const DxVornColor DxVornColor::Blue{0, 0, 255, 255};
const DxVornColor DxVornColor::Cyan{0, 255, 255, 255};
const DxVornColor DxVornColor::Green{0, 255, 0, 255};
const DxVornColor DxVornColor::Magenta{255, 0, 255, 255};
const DxVornColor DxVornColor::Red{255, 0, 0, 255};
const DxVornColor DxVornColor::Transparent{0, 0, 0, 0};
const DxVornColor DxVornColor::White{255, 255, 255, 255};
const DxVornColor DxVornColor::Yellow{255, 255, 0, 255};

DxVornColor DxVornColor::operator+(const DxVornColor& other) const {
    return DxVornColor(mean(r, other.r), mean(g, other.g), mean(b, other.b), mean(a, other.a));
}

DxVornColor& DxVornColor::operator+=(const DxVornColor& other) {
    return *this = *this + other;
}

DxVornColor DxVornColor::operator*(const DxVornColor& other) const {
    return DxVornColor(product(r, other.r), product(g, other.g), product(b, other.b), product(a, other.a));
}

DxVornColor& DxVornColor::operator*=(const DxVornColor& other) {
    return *this = *this * other;
}

DxVornColor DxVornColor::operator*(float factor) const {
    DxVornColor copy = *this;
    copy.a = static_cast<std::uint8_t>(std::min(255, static_cast<int>(static_cast<float>(a) * factor)));
    return copy;
}

DxVornColor DxVornColor::operator*(double factor) const {
    DxVornColor copy = *this;
    copy.a = scaledAlpha(a, factor);
    return copy;
}

} // namespace VornLib::DrawUtils
