#pragma once
// A line of key hints along the bottom of the screen, from a picture that may be wider than the
// screen: it fades in or out, waits, slides to its end, waits and starts again.
#include <windows.h>
#include <cstdint>
#include <string>
#include "VornLib/DrawUtils/RenderingElement.hpp"

class ScrollingText : public VornLib::DrawUtils::Sprite {
public:
    // A picture of the game's packed data.
    explicit ScrollingText(const std::string& path);
    // A picture resource of a module.
    ScrollingText(HMODULE module, std::uintptr_t id);

    // Bottom of the screen, 640 wide, the picture's left part, invisible.
    void init();
    // One frame of fade and scroll.
    void update();
    void render() const { draw(); }
    // Back to the start, shown at once when active.
    void reset();

    // Frame of the scroll cycle, 0 to 180.
    std::uint32_t _frame = 0;
    // The line should be visible.
    bool _active = false;
};
