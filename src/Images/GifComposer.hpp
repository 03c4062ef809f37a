// Portable core of animated pictures: composes the images that decodeGif delivers on a full-size canvas
// (interlacing, transparency, disposal), scales each result once to a 200x150 frame, and steps through the kept
// frames by game frames. No graphics API here; the texture side is built on top of it.
//
// Pixels are 4 bytes in memory order blue, green, red, alpha (what an A8R8G8B8 texture holds on x86), rows of
// a frame one after another with no padding: a GifFrame is a plain 800-byte-pitch block of 120,000 bytes.
//
// Use from a decoder callback (one GifComposer per picture, not shared between threads without a lock):
//
//     void Loader::frame(const GifFrameHeader& h) {
//         if (h.frameIndex == 0 && !_composer.initCanvas(h.width, h.height))
//             fputs("Memory allocation error\n", stderr);   // later frames come back as NoCanvas
//         GifFrame frame;
//         switch (_composer.compose(h, frame)) {
//         case GifComposer::Status::Composed: _frames.push_back(std::move(frame)); break;
//         case GifComposer::Status::OutOfMemory: fputs("Memory allocation error\n", stderr); break;
//         case GifComposer::Status::NoCanvas: break;  // dropped
//         }
//     }
//
// and once per game frame (under the lock that guards the frame list):
//
//     if (_clock.update(_frames)) upload(_frames[_clock.frameIndex()]);
//
// and to restart: `_clock.reset(); upload(_frames[0]);` (when there are frames).
//
// Memory: every kept frame is 120,000 bytes, and a small file can hold thousands of tiny images; the canvases are
// width x height x 4 bytes each. On the 32-bit target the caller may want to bound how many frames it keeps.
//
// Palette safety: a pixel index at or above the image's colorCount is treated as transparent (the canvas keeps
// what it had), and a disposal colour index at or above it fills with transparent black (0, 0, 0, 0); the palette
// is never read past colorCount entries.
#pragma once

#include "Images/Gif.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

struct GifFreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// One kept frame of an animation, already at the final size.
struct GifFrame {
    static constexpr int32_t kWidth = 200;
    static constexpr int32_t kHeight = 150;
    static constexpr size_t kBytes = static_cast<size_t>(kWidth) * kHeight * 4; // 120,000

    uint32_t delay = 0;                                // milliseconds
    std::unique_ptr<uint8_t[], GifFreeDeleter> pixels; // kBytes, B G R A; null in a new frame
};

// Nearest-neighbour scaling of a width x height B G R A canvas to GifFrame::kWidth x kHeight:
// out(x, y) = canvas(x * width / 200, y * height / 150), rounding down.
void scaleGifCanvas(const uint8_t* canvas, int32_t width, int32_t height, uint8_t* out);

class GifComposer {
public:
    // Canvases of this many pixels or more are refused (as is a width or height of 0).
    static constexpr uint64_t kMaxCanvasPixels = uint64_t(1) << 30;

    enum class Status {
        Composed,    // `frame` holds the scaled picture and its delay
        NoCanvas,    // no canvas (initCanvas not called or failed): frame dropped
        OutOfMemory, // the frame's pixels could not be allocated: frame dropped, canvas still advanced
    };

    explicit GifComposer(uint64_t maxCanvasPixels = kMaxCanvasPixels);

    // Allocates both canvases (screen and saved copy), cleared to transparent black, and forgets the
    // disposal history. Call it for the first frame (index 0) with the logical screen size. Returns false,
    // with no canvas, when the size is refused or memory is short.
    bool initCanvas(int32_t width, int32_t height);
    void releaseCanvases();
    bool hasCanvas() const { return _canvas != nullptr; }

    // Draws the image on the canvas, fills `frame` (delay in ms: header delay * 10, 0 when negative; scaled
    // pixels), then applies the image's disposal to prepare the canvas for the next image.
    Status compose(const GifFrameHeader& header, GifFrame& frame);

    // The steps of compose, for callers that want them separately.
    void draw(const GifFrameHeader& header);
    void scale(uint8_t* out) const { scaleGifCanvas(_canvas.get(), _width, _height, out); }
    // Disposal: 3 (restore to previous) brings back the canvas saved after the last image of another mode; with
    // none saved yet, it clears the whole screen like 2. Any other mode saves the canvas as drawn. 2 (restore to
    // background) then fills the image's rectangle with the colour of the transparent index if there is one, else
    // of the background index, opaque.
    void dispose(const GifFrameHeader& header);

    int32_t width() const { return _width; }
    int32_t height() const { return _height; }
    const uint8_t* canvas() const { return _canvas.get(); }
    const uint8_t* previousCanvas() const { return _previousCanvas.get(); }
    // 0 until an image whose disposal is not 3 was composed; then that image's index + 1.
    int32_t lastSavedFrame() const { return _lastSavedFrame; }

private:
    void fill(const GifFrameHeader& header, int32_t x, int32_t y, int32_t w, int32_t h);

    uint64_t _maxCanvasPixels;
    int32_t _width = 0;
    int32_t _height = 0;
    int32_t _lastSavedFrame = 0;
    std::unique_ptr<uint8_t[], GifFreeDeleter> _canvas;
    std::unique_ptr<uint8_t[], GifFreeDeleter> _previousCanvas;
};

// Frame timing by game frames of 1/60 s, summed in a 32-bit float as the game does.
class GifFrameClock {
public:
    static constexpr float kGameFrameMs = 16.666666f;

    // Adds one game frame, then steps while the elapsed time reaches the shown frame's delay, subtracting it and
    // moving to the next frame (modulo the frames that exist so far); frames of delay 0 are passed within the
    // call. When a whole pass uses no time (every delay 0), the call moves one frame on and drops the time.
    // Returns true when at least one step was made (the caller then shows frameIndex()). With no frames only
    // the time advances.
    bool update(const std::vector<GifFrame>& frames);
    template <typename DelayOf>
    bool update(size_t count, DelayOf delayOf);

    // Back to the first frame; the elapsed time is kept.
    void reset() { _frameIndex = 0; }

    uint32_t frameIndex() const { return _frameIndex; }
    float elapsed() const { return _elapsed; }

private:
    float _elapsed = 0.0f;
    uint32_t _frameIndex = 0;
};

template <typename DelayOf>
bool GifFrameClock::update(size_t count, DelayOf delayOf) {
    _elapsed += kGameFrameMs;
    if (count == 0)
        return false;
    if (_frameIndex >= count)
        _frameIndex = 0;
    const uint32_t start = _frameIndex;
    size_t steps = 0;
    while (_elapsed >= static_cast<float>(delayOf(_frameIndex))) {
        if (steps == count) {
            // A whole pass used no time: frames without delay. Show the next one for this game frame.
            _frameIndex = static_cast<uint32_t>((start + 1) % count);
            _elapsed = 0.0f;
            return true;
        }
        _elapsed -= static_cast<float>(delayOf(_frameIndex));
        _frameIndex = static_cast<uint32_t>((_frameIndex + 1) % count);
        ++steps;
    }
    return steps > 0;
}
