// Every image of the corpus (files made by ImageMagick and giflib's tools) decoded by decodeGif and by giflib.
#include "Images/Gif.hpp"

#include "GifBuilder.hpp"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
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
    int transparent = -1, disposal = 0, delay = 0;
    bool userInput = false;
    Bytes pixels;
};

struct PeerResult {
    bool opened = false;
    int width = 0, height = 0, background = 0;
    bool trailer = false;
    std::vector<PeerFrame> frames;  // complete ones only
    std::vector<std::string> applications;
};

struct Reader {
    const Bytes* data;
    size_t at = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* out, int n)
{
    auto* r = static_cast<Reader*>(gif->UserData);
    size_t k = std::min<size_t>(size_t(n), r->data->size() - r->at);
    std::memcpy(out, r->data->data() + r->at, k);
    r->at += k;
    return int(k);
}

PeerResult decodeWithGiflib(const Bytes& file)
{
    PeerResult result;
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
            hasPending = false;
            f.pixels.resize(size_t(f.width) * f.height);
            bool complete = true;
            for (int y = 0; y < f.height && complete; ++y)
                complete = DGifGetLine(gif, f.pixels.data() + size_t(y) * f.width, f.width) == GIF_OK;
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
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                DGifExtensionToGCB(ext[0], ext + 1, &pending);
                hasPending = true;
            }
            if (code == APPLICATION_EXT_FUNC_CODE && ext && ext[0] >= 11)
                result.applications.emplace_back(reinterpret_cast<const char*>(ext + 1), 11);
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
    DGifCloseFile(gif, &error);
    return result;
}

Bytes readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> corpus()
{
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(GIF_CORPUS_DIR))
        if (e.path().extension() == ".gif")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(GifPeer, CorpusIsThere)
{
    EXPECT_GE(corpus().size(), 20u);
}

TEST(GifPeer, EveryFrameMatchesGiflib)
{
    for (const fs::path& path : corpus()) {
        SCOPED_TRACE(path.filename().string());
        const Bytes file = readFile(path);
        const PeerResult peer = decodeWithGiflib(file);
        const DecodeResult ours = decodeAll(file);
        const bool truncated = path.filename().string().rfind("trunc-", 0) == 0;

        if (!peer.opened) {
            EXPECT_TRUE(truncated);
            EXPECT_EQ(ours.result, 0);
            continue;
        }
        EXPECT_EQ(peer.trailer, !truncated);
        ASSERT_EQ(ours.frames.size(), peer.frames.size());
        const int32_t n = int32_t(peer.frames.size());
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
            if (truncated)
                EXPECT_GE(-h.frameCount, n);  // the first pass also counts the image that was cut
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
            EXPECT_EQ(h.disposal, p.disposal > 3 ? 0 : p.disposal);
            EXPECT_EQ(h.delay, p.userInput ? -p.delay - 1 : p.delay);
            EXPECT_TRUE(ours.frames[i].pixels == p.pixels) << "pixel indices differ";
        }
    }
}

TEST(GifPeer, CorpusCoversWhatItShould)
{
    bool interlaced = false, local = false, transparent = false, userInput = false, v87 = false, app = false;
    bool disposal[4] = {};
    bool negative = false;
    for (const fs::path& path : corpus()) {
        const Bytes file = readFile(path);
        const DecodeResult r = decodeAll(file);
        v87 |= file.size() > 5 && file[4] == '7' && r.result > 0;
        app |= !r.applications.empty();
        negative |= r.result < 0;
        for (const DecodedFrame& f : r.frames) {
            interlaced |= f.header.interlaced == 1;
            local |= f.header.palette != file.data() + 13;
            transparent |= f.header.transparentIndex >= 0;
            userInput |= f.header.delay < 0;
            disposal[f.header.disposal] = true;
        }
    }
    EXPECT_TRUE(interlaced && local && transparent && userInput && v87 && app && negative);
    EXPECT_TRUE(disposal[0] && disposal[1] && disposal[2] && disposal[3]);
}

}  // namespace
