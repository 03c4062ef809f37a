/*
 * Shows a 640-pixel window onto a picture and moves that window by changing rect.left. Both
 * constructors load the texture before init, which needs its height; update then runs the fade and
 * the scroll cycle once per call.
 */
#include "Widgets/ScrollingText.hpp"

using VornLib::Vector2;

namespace {
constexpr int screenWidth = 640;
constexpr int screenHeight = 480;
constexpr std::uint32_t waitFrame = 60;
constexpr std::uint32_t cycleFrames = 180;
constexpr std::uint8_t fadeStep = 15;
} // namespace

ScrollingText::ScrollingText(const std::string& path) {
    texture.loadFromGame(path.c_str());
    init();
}

ScrollingText::ScrollingText(HMODULE module, std::uintptr_t id) {
    texture.loadFromResource(module, id);
    init();
}

void ScrollingText::init() {
    unsigned int height = texture.getSize().y;
    setPosition(Vector2<int>{0, screenHeight - static_cast<int>(height)});
    setSize(Vector2<unsigned int>{screenWidth, height});
    rect = VornLib::DrawUtils::TextureRect{0, 0, screenWidth, static_cast<int>(height)};
    tint.a = 0;
}

void ScrollingText::update() {
    // 255 is 17 steps of 15, so the fade lands exactly on 0 or 255 and the byte never wraps.
    if (_active && tint.a != 255) {
        tint.a = static_cast<std::uint8_t>(tint.a + fadeStep);
    } else if (!_active && tint.a != 0) {
        tint.a = static_cast<std::uint8_t>(tint.a - fadeStep);
    }
    if ((!_active && tint.a == 0) || _frame >= cycleFrames) {
        rect.left = 0;
        _frame = 0;
        return;
    }
    // Signed: a picture of width 0 has nothing off screen.
    std::int64_t lastColumn = static_cast<std::int64_t>(texture.getSize().x) - 1;
    // _frame stays at 60 while the picture slides. A width of 800 slides until rect.left is 159;
    // then the count runs on to 180 and the cycle restarts.
    if (_frame == waitFrame && lastColumn > screenWidth + static_cast<std::int64_t>(rect.left)) {
        rect.left++;
        return;
    }
    _frame++;
}

void ScrollingText::reset() {
    _frame = 0;
    rect.left = 0;
    tint.a = _active ? 255 : 0;
}
