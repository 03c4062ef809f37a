#pragma once
// A sprite that moves itself: each step adds its velocity to its position and its rotation speed to its
// rotation. Game thread only.
#include <functional>
#include "VornLib/DrawUtils/RenderingElement.hpp"

class MovingSprite : public VornLib::DrawUtils::Sprite {
public:
    struct Parameters {
        // Called with the new sprite before anything else (to load its texture, for instance).
        std::function<void(MovingSprite&)> initialise;
        VornLib::Vector2<int> position{0, 0};
        VornLib::Camera* camera = nullptr;
        // 0: the texture's.
        unsigned width = 0;
        unsigned height = 0;
        VornLib::DrawUtils::TextureRect rect{0, 0, 0, 0};
        float rotation = 0;
        VornLib::Vector2<int> velocity{0, 0};
        float rotationSpeed = 0; // radians per step
    };

    explicit MovingSprite(const Parameters& parameters);

    void step();

    VornLib::Vector2<int> velocity{0, 0};
    float rotationSpeed = 0;
};
