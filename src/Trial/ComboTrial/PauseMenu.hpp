#pragma once
// What the combo trial's pause menu borrows from the trial menu: the sprites laid around the trial's
// preview picture. The trial menu points them at its own sprites while its assets are loaded; a null
// one is not drawn.
#include "VornLib/DrawUtils/RenderingElement.hpp"

struct PreviewPlaceholders {
    const VornLib::DrawUtils::Sprite* noise = nullptr;
    const VornLib::DrawUtils::Sprite* scanline = nullptr;
    const VornLib::DrawUtils::Sprite* frame = nullptr;
};
extern PreviewPlaceholders previewPlaceholders;
