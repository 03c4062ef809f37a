#pragma once
// A still picture (any format D3DX reads) from a file or an "http://" URL, drawn as a 200x150 sprite.
#include <string>
#include "Images/Image.hpp"
#include "VornLib/DrawUtils/RenderingElement.hpp"

class SimpleImage : public Image, public VornLib::DrawUtils::Sprite {
public:
    // A picture that cannot be loaded gives an image that is not valid; nothing is thrown.
    SimpleImage(const std::string& pathOrUrl, VornLib::Vector2<int> position);

    void reset() override;
    void update() override;
    void render() const override;
    bool isValid() const override;
    void setPosition(VornLib::Vector2<int> position) override;
};
