#pragma once
// Sprites sized from what they show: a picture's whole texture, or text drawn into a box.
#include <string>
#include "VornLib/DrawUtils/RenderingElement.hpp"
#include "VornLib/SWRFont.hpp"

// The sprite shows its whole texture at the texture's size.
void fitToTexture(VornLib::DrawUtils::Sprite& sprite);

// The sprite shows the text drawn in the box, at the text's own size. False (the sprite untouched)
// when the text could not be drawn.
bool placeText(VornLib::DrawUtils::Sprite& sprite, const std::string& text, VornLib::SWRFont& font,
               VornLib::Vector2<unsigned> box);
