/*
 * Rewrites the noise and scanline textures pixel by pixel. Each update function hands its texture
 * slot and a filler to refresh, which locks the texture, lets the filler write and unlocks it. The
 * noise starts afresh on each call, while the scanline bands move on from the positions kept in
 * scanlineState, so their speed follows the number of calls.
 */
#include "Widgets/ScreenEffects.hpp"
#include <d3d9.h>
#include <cstdlib>
#include "Common/Log.hpp"
#include "VornLib/DrawUtils/DxVornColor.hpp"

using VornLib::DrawUtils::DxVornColor;

IDirect3DTexture9** noiseTextureHandle = nullptr;
IDirect3DTexture9** scanlineTextureHandle = nullptr;
ScanlineState scanlineState = {false, 0, 0};

namespace PreviewPanelSprites {
VornLib::DrawUtils::Sprite noiseSprite, scanlineSprite, previewFrameSprite;
} // namespace PreviewPanelSprites

namespace {

constexpr int width = 200;
constexpr int height = 150;

void refresh(IDirect3DTexture9** handle, void (*filler)(std::uint32_t*), const char* lockText, const char* unlockText) {
    // An empty slot or missing texture is skipped without a log entry. After a failed lock the
    // filler must not run, since there is no pixel memory to write to.
    if (handle == nullptr || *handle == nullptr) {
        return;
    }
    D3DLOCKED_RECT r;
    HRESULT result = (*handle)->LockRect(0, &r, nullptr, 0);
    if (FAILED(result)) {
        logError(lockText, static_cast<long>(result));
        return;
    }
    filler(static_cast<std::uint32_t*>(r.pBits));
    result = (*handle)->UnlockRect(0);
    if (FAILED(result)) {
        logError(unlockText, static_cast<long>(result));
    }
}

// Adds to the alpha of rows [first, first + count), those inside the picture.
void addRowAlpha(std::uint32_t* pixels, std::int64_t first, int count, int alpha) {
    // With first = -5 and count = 10, rows -5 to -1 are skipped and rows 0 to 4 change.
    for (std::int64_t row = first; row < first + count; row++) {
        if (row < 0) {
            continue;
        }
        if (row >= height) {
            break;
        }
        for (int x = 0; x < width; x++) {
            DxVornColor colour(pixels[row * width + x]);
            // Where both bands overlap, alpha reaches 85 + 128 = 213, so the byte does not wrap.
            colour.a = static_cast<std::uint8_t>(colour.a + alpha);
            pixels[row * width + x] = colour;
        }
    }
}

} // namespace

void updateNoiseTexture() {
    refresh(noiseTextureHandle, &fillNoise,
            "(*pphandle)->LockRect(0, &r, nullptr, D3DLOCK_DISCARD) failed with code %li",
            "(*pphandle)->UnlockRect(0) failed with code %li");
}

void updateScanlineTexture() {
    refresh(scanlineTextureHandle, &fillScanlines,
            "(*pphandle2)->LockRect(0, &r, nullptr, D3DLOCK_DISCARD) failed with code %li",
            "(*pphandle2)->UnlockRect(0) failed with code %li");
}

void fillNoise(std::uint32_t* pixels) {
    int v = std::rand() % 206;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            // A random walk: each pixel differs from the one before by at most 50, held to 0 to
            // 205. From 190, a step of +30 gives 220, stored as 205.
            int t = v + std::rand() % 101 - 50;
            v = t > 205 ? 205 : t < 0 ? 0 : t;
            auto grey = static_cast<std::uint8_t>(v);
            pixels[y * width + x] = DxVornColor(grey, grey, grey, 255);
        }
    }
}

void fillScanlines(std::uint32_t* pixels) {
    ScanlineState& s = scanlineState;
    s.toggle = !s.toggle;
    for (int i = 0; i < width * height; i++) {
        // Alpha must go back to 0 first, because the bands add to what is already there.
        pixels[i] = DxVornColor(255, 255, 255, 0);
    }
    // The toggle makes this band move 2 rows and 1 row in turn; the other moves 1 row per call.
    s.bandA += s.toggle + 1;
    s.bandB += 1;
    // Both bands have left the 150 rows well before they wrap, which leaves a pause between
    // passes.
    if (s.bandA > 220) {
        s.bandA = 0;
    }
    if (s.bandB > 255) {
        s.bandB = 0;
    }
    // Signed rows: the bands start above the picture.
    addRowAlpha(pixels, static_cast<std::int64_t>(s.bandA) - 10, 10, 85);
    addRowAlpha(pixels, static_cast<std::int64_t>(s.bandB) - 20, 20, 128);
}
