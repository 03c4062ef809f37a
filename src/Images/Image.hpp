#pragma once
// A preview picture placed on the screen: still or animated.
#include "VornLib/Vector2.hpp"

class Image {
public:
    virtual ~Image() = default;
    // Back to the first frame.
    virtual void reset() = 0;
    // Advances the picture by one frame.
    virtual void update() = 0;
    // Draws the picture where it was placed.
    virtual void render() const = 0;
    // The picture holds a texture that can be drawn.
    virtual bool isValid() const = 0;
    virtual void setPosition(VornLib::Vector2<int> position) = 0;
};
