#pragma once
// The two 200 x 150 pictures of the preview panel, regenerated every frame: grey noise for a missing
// or loading preview, and two moving bands of scanlines laid over every preview.
#include <cstdint>
#include "VornLib/DrawUtils/RenderingElement.hpp"

struct IDirect3DTexture9;

// Texture-manager slots of the two textures; null when there is none.
extern IDirect3DTexture9** noiseTextureHandle;
extern IDirect3DTexture9** scanlineTextureHandle;

void updateNoiseTexture();
void updateScanlineTexture();

// Both write 200 x 150 pixels, rows 200 words apart.
void fillNoise(std::uint32_t* pixels);
void fillScanlines(std::uint32_t* pixels);

// The scanline generator's state, persistent for the run.
struct ScanlineState {
    bool toggle;
    std::uint32_t bandA;
    std::uint32_t bandB;
};
extern ScanlineState scanlineState;

// The preview panel's sprites: the two pictures above and the frame over them. The trial menu loads
// them; its pause-menu twin draws them too.
namespace PreviewPanelSprites {
extern VornLib::DrawUtils::Sprite noiseSprite, scanlineSprite, previewFrameSprite;
} // namespace PreviewPanelSprites
