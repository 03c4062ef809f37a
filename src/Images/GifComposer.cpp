/*
 * Builds each picture of an animation on a canvas of 4-byte pixels and copies it out at the fixed
 * frame size. compose() runs the steps in a fixed order: draw() paints the image's opaque pixels
 * over what the canvas holds, scale() copies the result out, and dispose() then prepares the
 * canvas for the next image. The steps share the two canvases and _lastSavedFrame, so images have
 * to arrive in file order, after initCanvas() has succeeded.
 */
#include "Images/GifComposer.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

struct Row {
    int32_t first;
    int32_t step;
};

// For a height of 10 the four passes hold rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and
// 9: ten rows, each stored once.
constexpr Row kInterlacedPasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
constexpr Row kPlainPass[] = {{0, 1}};

// Rounds up so that a last partial step still counts: height 10 with pass {0, 8} gives (10 - 0 +
// 7) / 8 = 2 rows, and {4, 8} gives 13 / 8 = 1.
int32_t rowsInPass(Row pass, int32_t height) {
    return pass.first < height ? (height - pass.first + pass.step - 1) / pass.step : 0;
}

// Colour of a palette index as 4 canvas bytes; false when the index has no colour (out of the palette).
bool paletteColour(const GifFrameHeader& header, int32_t index, uint8_t* bgra) {
    if (index < 0 || index >= header.colorCount || !header.palette)
        return false;
    const uint8_t* rgb = header.palette + 3 * index;
    bgra[0] = rgb[2];
    bgra[1] = rgb[1];
    bgra[2] = rgb[0];
    bgra[3] = 255;
    return true;
}

} // namespace

void scaleGifCanvas(const uint8_t* canvas, int32_t width, int32_t height, uint8_t* out) {
    for (int32_t y = 0; y < GifFrame::kHeight; ++y) {
        // The product is taken in 64 bits because a tall canvas times 149 can pass the 32-bit
        // range. As y stays below 150, the result stays below height: for height 75, y = 149 gives
        // row 74.
        const int64_t sourceRow = static_cast<int64_t>(y) * height / GifFrame::kHeight;
        const uint8_t* row = canvas + sourceRow * width * 4;
        uint8_t* target = out + static_cast<size_t>(y) * GifFrame::kWidth * 4;
        for (int32_t x = 0; x < GifFrame::kWidth; ++x) {
            const int64_t sourceColumn = static_cast<int64_t>(x) * width / GifFrame::kWidth;
            std::memcpy(target + x * 4, row + sourceColumn * 4, 4);
        }
    }
}

GifComposer::GifComposer(uint64_t maxCanvasPixels) : _maxCanvasPixels(std::min(maxCanvasPixels, kMaxCanvasPixels)) {}

void GifComposer::releaseCanvases() {
    _canvas.reset();
    _previousCanvas.reset();
    _width = 0;
    _height = 0;
}

bool GifComposer::initCanvas(int32_t width, int32_t height) {
    releaseCanvases();
    _lastSavedFrame = 0;
    if (width <= 0 || height <= 0)
        return false;
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // Fewer than 2^30 pixels means fewer than 2^32 bytes, so the cast to a 32-bit size_t below
    // loses nothing.
    if (pixels >= _maxCanvasPixels || pixels * 4 > static_cast<uint64_t>(SIZE_MAX))
        return false;
    const size_t bytes = static_cast<size_t>(pixels * 4);
    _canvas.reset(static_cast<uint8_t*>(std::calloc(1, bytes)));
    _previousCanvas.reset(static_cast<uint8_t*>(std::calloc(1, bytes)));
    // Both canvases exist or neither does: hasCanvas() tests only the first, while dispose()
    // copies between the two.
    if (!_canvas || !_previousCanvas) {
        releaseCanvases();
        return false;
    }
    _width = width;
    _height = height;
    return true;
}

GifComposer::Status GifComposer::compose(const GifFrameHeader& header, GifFrame& frame) {
    if (!hasCanvas())
        return Status::NoCanvas;
    frame.delay = header.delay < 0 ? 0 : static_cast<uint32_t>(header.delay) * 10;
    // A failed allocation does not return at once: the image is still drawn and disposed of,
    // because the images after it build on this canvas.
    frame.pixels.reset(static_cast<uint8_t*>(std::malloc(GifFrame::kBytes)));
    draw(header);
    if (frame.pixels)
        scale(frame.pixels.get());
    // Has to come after scaling, since disposal may wipe the image that was just drawn.
    dispose(header);
    return frame.pixels ? Status::Composed : Status::OutOfMemory;
}

void GifComposer::draw(const GifFrameHeader& header) {
    if (!hasCanvas() || !header.pixels || header.frameWidth <= 0 || header.frameHeight <= 0 || header.frameX < 0 ||
        header.frameY < 0)
        return;

    // Colour of every index, or none for the transparent index and indices past the palette.
    std::array<std::array<uint8_t, 4>, 256> colours;
    // A pixel byte can take any of 256 values, so each one is resolved before the loops. Where
    // opaque[i] is false, colours[i] is left unset and must not be read.
    std::array<bool, 256> opaque;
    for (int32_t i = 0; i < 256; ++i)
        opaque[i] = i != header.transparentIndex && paletteColour(header, i, colours[i].data());

    const int64_t width = _width;
    const int64_t end = width * _height;
    const int64_t offset = width * header.frameY + header.frameX;
    const int64_t frameWidth = header.frameWidth;
    uint8_t* canvas = _canvas.get();

    const Row* passes = header.interlaced ? kInterlacedPasses : kPlainPass;
    const int32_t passCount = header.interlaced ? 4 : 1;
    int64_t dataRow = 0;
    for (int32_t p = 0; p < passCount; ++p) {
        const Row pass = passes[p];
        const int32_t rows = rowsInPass(pass, header.frameHeight);
        for (int32_t i = 0; i < rows; ++i) {
            const int64_t row = pass.first + static_cast<int64_t>(i) * pass.step;
            const int64_t rowStart = width * row + offset;
            if (rowStart >= end)
                break; // later rows of this pass lie further on
            const uint8_t* source = header.pixels + (dataRow + i) * frameWidth;
            // Trimmed to what is left of the canvas, so that the last row cannot write past its
            // end.
            const int64_t columns = std::min(frameWidth, end - rowStart);
            uint8_t* target = canvas + rowStart * 4;
            for (int64_t x = 0; x < columns; ++x) {
                const uint8_t index = source[x];
                if (opaque[index])
                    std::memcpy(target + x * 4, colours[index].data(), 4);
            }
        }
        // Data rows run on from pass to pass, so the whole pass is counted even when the loop
        // above stopped early. For height 10 the passes start at data rows 0, 2, 3 and 5.
        dataRow += rows;
    }
}

void GifComposer::fill(const GifFrameHeader& header, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (x < 0 || y < 0)
        return;
    const int32_t index = header.transparentIndex >= 0 ? header.transparentIndex : header.backgroundIndex;
    uint8_t colour[4] = {0, 0, 0, 0};
    paletteColour(header, index, colour);

    const int64_t width = _width;
    const int64_t end = width * _height;
    const int64_t offset = width * y + x;
    uint8_t* canvas = _canvas.get();
    for (int64_t row = 0; row < h; ++row) {
        const int64_t rowStart = width * row + offset;
        if (rowStart >= end)
            break;
        const int64_t columns = std::min<int64_t>(w, end - rowStart);
        uint8_t* target = canvas + rowStart * 4;
        for (int64_t c = 0; c < columns; ++c)
            std::memcpy(target + c * 4, colour, 4);
    }
}

void GifComposer::dispose(const GifFrameHeader& header) {
    if (!hasCanvas())
        return;
    const size_t bytes = static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4;
    // _lastSavedFrame stays 0 on this path, so in a run of leading images with disposal 3 the
    // whole screen is filled after each one.
    if (header.disposal == 3 && _lastSavedFrame == 0) {
        fill(header, 0, 0, _width, _height);
        return;
    }
    if (header.disposal == 3) {
        std::memcpy(_canvas.get(), _previousCanvas.get(), bytes);
        return;
    }
    // The + 1 keeps image 0 apart from the value 0, which means that nothing was saved.
    _lastSavedFrame = header.frameIndex + 1;
    // Copied before the fill below, so that a later disposal 3 brings back the image itself and
    // not its cleared rectangle.
    std::memcpy(_previousCanvas.get(), _canvas.get(), bytes);
    if (header.disposal == 2)
        fill(header, header.frameX, header.frameY, header.frameWidth, header.frameHeight);
}

bool GifFrameClock::update(const std::vector<GifFrame>& frames) {
    return update(frames.size(), [&frames](size_t i) { return frames[i].delay; });
}
