// Every image of the corpus (files made by ImageMagick and giflib's tools) decoded by decodeGif and by giflib.
#include "Images/Gif.hpp"
#include "Images/GifComposer.hpp"

#include "GifBuilder.hpp"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

struct PeerFrame {
    int left, top, width, height, interlaced;
    int colorCount;
    Bytes palette;
    // These defaults describe an image that has no control block before it; -1 means no
    // transparent index.
    int transparent = -1, disposal = 0, delay = 0;
    bool userInput = false;
    Bytes pixels;
};

struct PeerResult {
    // Stays false when giflib refuses the file at its header; the other fields then keep their
    // defaults.
    bool opened = false;
    int width = 0, height = 0, background = 0;
    // Set only when the end record is reached, so false means that the file broke off or had an
    // error.
    bool trailer = false;
    std::vector<PeerFrame> frames; // complete ones only
    std::vector<std::string> applications;
};

struct Reader {
    const Bytes* data;
    // Never exceeds the size of the data, because readFromMemory takes no more than what is left.
    size_t at = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* out, int n) {
    auto* r = static_cast<Reader*>(gif->UserData);
    // At the end of the data this yields fewer bytes than asked for: with 3 left and 8 wanted it
    // returns 3, and giflib sees a short read.
    size_t k = std::min<size_t>(size_t(n), r->data->size() - r->at);
    std::memcpy(out, r->data->data() + r->at, k);
    r->at += k;
    return int(k);
}

PeerResult decodeWithGiflib(const Bytes& file) {
    PeerResult result;
    // giflib keeps a pointer to this object and reads through it until the file is closed, so it
    // has to live as long as `gif`.
    Reader reader{&file};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readFromMemory, &error);
    if (!gif)
        return result;
    result.opened = true;
    result.width = gif->SWidth;
    result.height = gif->SHeight;
    result.background = gif->SBackGroundColor;
    GraphicsControlBlock pending{};
    bool hasPending = false;
    // A break inside the switch leaves only the switch, so the cases set `done` to end the loop.
    // The break after DGifGetRecordType stands outside the switch and ends the loop directly.
    for (bool done = false; !done;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            break;
        switch (type) {
            case IMAGE_DESC_RECORD_TYPE: {
                if (DGifGetImageDesc(gif) == GIF_ERROR) {
                    done = true;
                    break;
                }
                PeerFrame f;
                const GifImageDesc& d = gif->Image;
                f.left = d.Left;
                f.top = d.Top;
                f.width = d.Width;
                f.height = d.Height;
                f.interlaced = d.Interlace ? 1 : 0;
                // A local table replaces the global one for this image. With neither, the count is
                // 0 and the palette stays empty.
                const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
                f.colorCount = map ? map->ColorCount : 0;
                for (int i = 0; i < f.colorCount; ++i)
                    f.palette.insert(f.palette.end(), {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
                if (hasPending) {
                    f.transparent = pending.TransparentColor;
                    f.disposal = pending.DisposalMode;
                    f.delay = pending.DelayTime;
                    f.userInput = pending.UserInputFlag;
                }
                // A control block belongs to the one image after it; keeping it would give later
                // images its delay and disposal too.
                hasPending = false;
                f.pixels.resize(size_t(f.width) * f.height);
                bool complete = true;
                // Rows are stored in the order they have in the file, also for interlaced images.
                // decodeGif's pixels are compared in that same order, since rearranging rows is
                // left to the composer.
                for (int y = 0; y < f.height && complete; ++y)
                    complete = DGifGetLine(gif, f.pixels.data() + size_t(y) * f.width, f.width) == GIF_OK;
                // An image that breaks off is dropped and ends the walk, so `frames` holds
                // complete images and `trailer` stays false.
                if (!complete) {
                    done = true;
                    break;
                }
                result.frames.push_back(std::move(f));
                break;
            }
            case EXTENSION_RECORD_TYPE: {
                int code = 0;
                GifByteType* ext = nullptr;
                if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) {
                    done = true;
                    break;
                }
                // giflib puts the length of the sub-block in ext[0] and its bytes from ext[1] on.
                // A control block needs 4 of them.
                if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                    DGifExtensionToGCB(ext[0], ext + 1, &pending);
                    hasPending = true;
                }
                if (code == APPLICATION_EXT_FUNC_CODE && ext && ext[0] >= 11)
                    result.applications.emplace_back(reinterpret_cast<const char*>(ext + 1), 11);
                // All sub-blocks have to be read, up to the null that marks the terminator, or the
                // next record would be looked for in the middle of this one.
                while (ext) {
                    if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
                        done = true;
                        break;
                    }
                }
                break;
            }
            case TERMINATE_RECORD_TYPE:
                result.trailer = true;
                done = true;
                break;
            default:
                break;
        }
    }
    // This frees the colour maps, which is why each palette was copied into its frame.
    DGifCloseFile(gif, &error);
    return result;
}

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // This iterator reads raw characters; one based on operator>> would skip bytes that look like
    // white space. A file that cannot be opened gives an empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> corpus() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(GIF_CORPUS_DIR))
        if (e.path().extension() == ".gif")
            files.push_back(e.path());
    // Directory order is unspecified, so sorting makes every run visit the files in the same
    // order.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(GifPeer, CorpusIsThere) {
    // With an empty corpus the loops in the other tests would compare nothing and could still
    // pass.
    EXPECT_GE(corpus().size(), 20u);
}

TEST(GifPeer, EveryFrameMatchesGiflib) {
    for (const fs::path& path : corpus()) {
        SCOPED_TRACE(path.filename().string());
        const Bytes file = readFile(path);
        const PeerResult peer = decodeWithGiflib(file);
        const DecodeResult ours = decodeAll(file);
        // rfind with position 0 tests for a prefix. The name alone says which files are expected
        // to lack their end record.
        const bool truncated = path.filename().string().rfind("trunc-", 0) == 0;

        if (!peer.opened) {
            EXPECT_TRUE(truncated);
            // A file that giflib cannot open must give neither images nor an error count here.
            EXPECT_EQ(ours.result, 0);
            continue;
        }
        EXPECT_EQ(peer.trailer, !truncated);
        // Has to stop the test on a mismatch, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(ours.frames.size(), peer.frames.size());
        const int32_t n = int32_t(peer.frames.size());
        // The sign tells whether the end record was found: two complete images give 2 with it and
        // -2 without.
        EXPECT_EQ(ours.result, peer.trailer ? n : -n);
        EXPECT_EQ(ours.applications, peer.applications);
        for (size_t i = 0; i < peer.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const PeerFrame& p = peer.frames[i];
            const GifFrameHeader& h = ours.frames[i].header;
            EXPECT_EQ(h.width, peer.width);
            EXPECT_EQ(h.height, peer.height);
            EXPECT_EQ(h.backgroundIndex, peer.background);
            EXPECT_EQ(h.frameIndex, int32_t(i));
            // For a file cut inside its third image, n is 2 while frameCount may be -3.
            if (truncated)
                EXPECT_GE(-h.frameCount, n); // the first pass also counts the image that was cut
            else
                EXPECT_EQ(h.frameCount, n);
            EXPECT_EQ(h.frameX, p.left);
            EXPECT_EQ(h.frameY, p.top);
            EXPECT_EQ(h.frameWidth, p.width);
            EXPECT_EQ(h.frameHeight, p.height);
            EXPECT_EQ(h.interlaced, p.interlaced);
            EXPECT_EQ(h.colorCount, p.colorCount);
            EXPECT_EQ(ours.frames[i].palette, p.palette);
            EXPECT_EQ(h.transparentIndex, p.transparent);
            // The field has three bits, so a file can hold modes 4 to 7; these are expected as 0.
            EXPECT_EQ(h.disposal, p.disposal > 3 ? 0 : p.disposal);
            // A delay of 10 with user input becomes -11. The extra 1 keeps a delay of 0 with the
            // flag (-1) apart from a plain 0.
            EXPECT_EQ(h.delay, p.userInput ? -p.delay - 1 : p.delay);
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing the pixel vectors.
            EXPECT_TRUE(ours.frames[i].pixels == p.pixels) << "pixel indices differ";
        }
    }
}

TEST(GifPeer, CorpusCoversWhatItShould) {
    bool interlaced = false, local = false, transparent = false, userInput = false, v87 = false, app = false;
    bool disposal[4] = {};
    bool negative = false;
    for (const fs::path& path : corpus()) {
        const Bytes file = readFile(path);
        const DecodeResult r = decodeAll(file);
        // Byte 4 is the second digit of the version, '7' in GIF87a; the size is checked before it
        // is read.
        v87 |= file.size() > 5 && file[4] == '7' && r.result > 0;
        app |= !r.applications.empty();
        negative |= r.result < 0;
        for (const DecodedFrame& f : r.frames) {
            interlaced |= f.header.interlaced == 1;
            // The global table follows the 13 bytes of signature and screen descriptor, so a
            // palette at another address is not the global one. Only the address is compared,
            // which works because `file` is the very buffer that was decoded.
            local |= f.header.palette != file.data() + 13;
            transparent |= f.header.transparentIndex >= 0;
            userInput |= f.header.delay < 0;
            // Using the mode as an index relies on the decoder delivering only 0 to 3, which
            // EveryFrameMatchesGiflib compares.
            disposal[f.header.disposal] = true;
        }
    }
    EXPECT_TRUE(interlaced && local && transparent && userInput && v87 && app && negative);
    EXPECT_TRUE(disposal[0] && disposal[1] && disposal[2] && disposal[3]);
}

// Composition against ImageMagick's coalesced frames. The two agree on modes 0 and 1 (this system fills a
// disposed rectangle with an opaque colour where ImageMagick clears it), so each file is compared up to and
// including the first image that follows a disposal of mode 2 or 3.
Bytes coalesceWithImageMagick(const fs::path& path) {
    // Coalescing gives every image at full screen size, written as raw RGBA one after another, so
    // image i starts at i times the screen's bytes.
    const std::string command = "/usr/bin/convert '" + path.string() + "' -coalesce rgba:- 2>/dev/null";
    Bytes out;
    // If the command cannot be started or fails, the output is empty or short, and the size check
    // in the comparison reports it.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        uint8_t buffer[65536];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.insert(out.end(), buffer, buffer + n);
        pclose(pipe);
    }
    return out;
}

TEST(GifPeer, CompositionMatchesImageMagick) {
    if (!fs::exists("/usr/bin/convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    int compared = 0;
    for (const fs::path& path : corpus()) {
        if (path.filename().string().rfind("trunc-", 0) == 0)
            continue;
        SCOPED_TRACE(path.filename().string());
        const Bytes file = readFile(path);
        const Bytes peer = coalesceWithImageMagick(path);
        struct Ctx {
            GifComposer composer;
            const Bytes* peer;
            bool agree = true; // no disposal of mode 2 or 3 so far
            int* compared;
            const uint8_t* background;
        } ctx{GifComposer{}, &peer, true, &compared,
              (file[10] & 0x80) && file[11] < (2 << (file[10] & 7)) ? file.data() + 13 + 3 * file[11] : nullptr};
        // The background pointer is set only if the file has a global table and the index lies
        // within it: a flags byte of 0x81 means 4 colours, and index 3 is then at offset 13 + 9 =
        // 22.
        auto onFrame = [](void* p, const GifFrameHeader* h) {
            auto* c = static_cast<Ctx*>(p);
            if (h->frameIndex == 0) {
                ASSERT_TRUE(c->composer.initCanvas(h->width, h->height));
            }
            if (!c->agree)
                return;
            // draw() and dispose() are called separately, unlike in compose(), so that the canvas
            // can be compared between them, before disposal changes it.
            c->composer.draw(*h);
            const size_t frameBytes = size_t(h->width) * h->height * 4;
            // Makes sure that the peer output holds this whole image before it is read.
            ASSERT_GE(c->peer->size(), frameBytes * (h->frameIndex + 1));
            const uint8_t* want = c->peer->data() + frameBytes * h->frameIndex;
            const uint8_t* got = c->composer.canvas();
            // Where no image has drawn yet, ImageMagick shows the background colour or nothing.
            const uint8_t* background = c->background;
            size_t differ = 0;
            for (size_t i = 0; i < frameBytes; i += 4) {
                // The canvas is BGRA and the peer RGBA, so bytes 0 and 2 are compared crosswise.
                // Alpha 0 on the canvas means that nothing was drawn there.
                const bool same =
                        got[i + 3] == 0
                                ? want[i + 3] == 0 || (background && want[i + 3] == 255 && want[i] == background[0] &&
                                                       want[i + 1] == background[1] && want[i + 2] == background[2])
                                : want[i + 3] == got[i + 3] && want[i] == got[i + 2] && want[i + 1] == got[i + 1] &&
                                          want[i + 2] == got[i];
                differ += same ? 0 : 1;
            }
            EXPECT_EQ(differ, 0u) << "frame " << h->frameIndex;
            ++*c->compared;
            c->composer.dispose(*h);
            // Set after the comparison, so an image with mode 2 or 3 is still compared itself
            // while the ones after it are skipped.
            c->agree = h->disposal < 2;
        };
        decodeGif(file.data(), int32_t(file.size()), onFrame, nullptr, &ctx, 0);
    }
    // Counts images over all files, so the test cannot pass by skipping nearly everything.
    EXPECT_GE(compared, 30);
}

} // namespace
