// libFuzzer target: the decoder and the composer on arbitrary bytes.
#include "Images/GifComposer.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

struct Context {
    GifComposer composer{uint64_t(1) << 20}; // bounded canvases and buffer: each input must run well under the timeout
    GifFrame frame;
    std::vector<GifFrame> kept;
    GifFrameClock clock;
    uint32_t sum = 0;
};

void onFrame(void* p, const GifFrameHeader* h) {
    auto* c = static_cast<Context*>(p);
    // Every delivered index must be readable, and the palette must lie inside the file.
    for (int64_t i = 0, n = int64_t(h->frameWidth) * h->frameHeight; i < n; i += 97)
        c->sum += h->pixels[i];
    c->sum += h->palette[3 * h->colorCount - 1];
    if (h->frameIndex == 0)
        c->composer.initCanvas(h->width, h->height);
    if (c->composer.compose(*h, c->frame) == GifComposer::Status::Composed && c->kept.size() < 4)
        c->kept.push_back(std::move(c->frame));
    c->clock.update(c->kept);
}

void onExtension(void* p, const GifFrameHeader* h) {
    auto* c = static_cast<Context*>(p);
    c->sum += h->pixels[10];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    // An exact-size copy, so that a read past the end is caught.
    std::vector<uint8_t> file(data, data + size);
    Context context;
    const int32_t result = decodeGif(file.data(), int32_t(size), onFrame, onExtension, &context, 0, 1u << 22);
    (void)result;
    return 0;
}
