/*
 * Sets a sprite's size and texture rectangle together, so that the picture is drawn unscaled.
 */
#include "Widgets/SpriteText.hpp"

void fitToTexture(VornLib::DrawUtils::Sprite& sprite) {
    const VornLib::Vector2<unsigned> size = sprite.texture.getSize();
    sprite.setSize(size);
    sprite.rect = {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
}

bool placeText(VornLib::DrawUtils::Sprite& sprite, const std::string& text, VornLib::SWRFont& font,
               VornLib::Vector2<unsigned> box) {
    VornLib::Vector2<int> size{0, 0};
    // The box limits the drawing; size receives the extent of the text itself, which the sprite
    // then takes.
    if (!sprite.texture.createFromText(text.c_str(), font, box, &size)) {
        return false;
    }
    sprite.setSize({static_cast<unsigned>(size.x), static_cast<unsigned>(size.y)});
    sprite.rect = {0, 0, size.x, size.y};
    return true;
}
