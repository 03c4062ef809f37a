// decodeGif against giflib on the GIF corpus, every image of every complete file decoded to palette indices,
// side by side: "gif-decode: <peer time / our time> (<ours> vs <peer>)".
#include "Images/Gif.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A read cursor over one file held in memory, handed to giflib as its user data. Each read moves
// `at` by what it copied and never past the end, so `size() - at` cannot wrap below zero.
struct Reader {
    const Bytes* data;
    size_t at;
};

int readFromMemory(GifFileType* gif, GifByteType* out, int n) {
    auto* r = static_cast<Reader*>(gif->UserData);
    // A request beyond the end is cut to what is left: with 10 bytes remaining and n = 255, 10 are
    // copied and 10 returned. At the end it returns 0, which giflib takes as a failed read.
    size_t k = std::min<size_t>(size_t(n), r->data->size() - r->at);
    std::memcpy(out, r->data->data() + r->at, k);
    r->at += k;
    return int(k);
}

// Indices of every image into `out` (reused); returns the number of images.
int giflibDecode(const Bytes& file, Bytes& out) {
    Reader reader{&file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readFromMemory, &error);
    if (!gif)
        return 0;
    int images = 0;
    // Runs until the terminator record or the first error. The images completed before an error
    // still count.
    for (bool done = false; !done;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            break;
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR)
                break;
            const int w = gif->Image.Width, h = gif->Image.Height;
            // Each image overwrites the one before, so after the call `out` holds the indices of
            // the last image read.
            out.resize(size_t(w) * h);
            bool ok = true;
            for (int y = 0; y < h && ok; ++y)
                ok = DGifGetLine(gif, out.data() + size_t(y) * w, w) == GIF_OK;
            if (!ok)
                break;
            ++images;
        } else if (type == EXTENSION_RECORD_TYPE) {
            int code;
            GifByteType* ext;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                break;
            // An extension is a chain of sub-blocks that must be read through to the null block
            // before the next record type can be asked for.
            while (ext)
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
                    // The break leaves only the inner loop; this flag ends the outer one.
                    done = true;
                    break;
                }
        } else if (type == TERMINATE_RECORD_TYPE) {
            done = true;
        }
    }
    DGifCloseFile(gif, &error);
    return images;
}

struct OurContext {
    Bytes* out;
    int images;
};

// The callback captures nothing and reaches `out` and the counter through the context pointer. It
// replaces the previous frame's pixels, leaving the last frame in `out` just as giflibDecode does,
// so the two results can be compared.
int ourDecode(const Bytes& file, Bytes& out) {
    OurContext ctx{&out, 0};
    auto onFrame = [](void* p, const GifFrameHeader* h) {
        auto* c = static_cast<OurContext*>(p);
        c->out->assign(h->pixels, h->pixels + size_t(h->frameWidth) * h->frameHeight);
        ++c->images;
    };
    decodeGif(file.data(), int32_t(file.size()), onFrame, nullptr, &ctx, 0);
    return ctx.images;
}

template <typename F>
double timeMs(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main() {
    std::vector<Bytes> files;
    for (const auto& e : std::filesystem::directory_iterator(GIF_CORPUS_DIR)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".gif" || name.rfind("trunc-", 0) == 0)
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Bytes a, b;
    // The || makes sure both decoders have run before their buffers are compared. What is checked
    // is the image count and the indices of the last image.
    for (const Bytes& f : files)
        if (ourDecode(f, a) != giflibDecode(f, b) || a != b) {
            std::printf("gif-decode: 0 (results differ from giflib)\n");
            return 1;
        }
    const int repeat = 40;
    double oursMs = 1e300, peerMs = 1e300;
    for (int round = 0; round < 7; ++round) {
        // One timing covers 40 passes over the whole corpus; the fastest of the seven rounds
        // counts. The buffers keep their capacity between passes.
        oursMs = std::min(oursMs, timeMs([&] {
                              for (int i = 0; i < repeat; ++i)
                                  for (const Bytes& f : files)
                                      ourDecode(f, a);
                          }));
        peerMs = std::min(peerMs, timeMs([&] {
                              for (int i = 0; i < repeat; ++i)
                                  for (const Bytes& f : files)
                                      giflibDecode(f, b);
                          }));
    }
    std::printf("gif-decode: %.2f (%.1f ms vs %.1f ms)\n", peerMs / oursMs, oursMs, peerMs);
    return 0;
}
