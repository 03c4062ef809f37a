// Inputs found by fuzzing the decoder and the composer; each must decode to a clean result.
#include "Images/GifComposer.hpp"

#include "GifBuilder.hpp"

#include <gtest/gtest.h>

namespace {

void composeAll(const Bytes& file)
{
    struct Ctx {
        GifComposer composer{1u << 22};
        GifFrame frame;
    } ctx;
    auto onFrame = [](void* p, const GifFrameHeader* h) {
        auto* c = static_cast<Ctx*>(p);
        if (h->frameIndex == 0)
            c->composer.initCanvas(h->width, h->height);
        c->composer.compose(*h, c->frame);
    };
    decodeGif(file.data(), int32_t(file.size()), onFrame, onFrame, &ctx, 0, 1u << 24);
}

TEST(GifRegression, FuzzFindings)
{
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"placeholder", GifBuilder(1, 1, 1).trailer().bytes()},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        composeAll(file);
    }
}

}  // namespace
