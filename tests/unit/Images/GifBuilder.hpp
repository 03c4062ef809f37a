// Writes small GIF files byte by byte for the decoder tests, including malformed ones.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Packs codes least significant bit first.
inline Bytes packCodes(const std::vector<std::pair<uint32_t, uint32_t>>& codesAndWidths) {
    // Since fewer than 8 bits are left over before each code, a code of up to 24 bits fits the
    // 32-bit accumulator. A code must have no bits above its width, or they run into the next one.
    // With width 3, the codes 4, 1 and 5 gather as 4 + 8 + 320 = 0x14C, which goes out as 0x4C and
    // then 0x01.
    Bytes out;
    uint32_t bits = 0;
    uint32_t count = 0;
    for (auto [code, width] : codesAndWidths) {
        bits |= code << count;
        count += width;
        while (count >= 8) {
            out.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    // Bits short of a whole byte still need a byte of their own; its unused high bits are zero.
    if (count)
        out.push_back(static_cast<uint8_t>(bits));
    return out;
}

// Splits data into sub-blocks of at most `blockSize` bytes; the terminator is added when asked.
inline Bytes subBlocks(const Bytes& data, bool terminate = true, size_t blockSize = 255) {
    Bytes out;
    // blockSize has to be 1 to 255: zero would never advance i, and a larger size would not fit
    // the length byte. 600 bytes give blocks of 255, 255 and 90; empty data gives none, leaving at
    // most the terminator.
    for (size_t i = 0; i < data.size(); i += blockSize) {
        size_t n = std::min(blockSize, data.size() - i);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data.begin() + i, data.begin() + i + n);
    }
    if (terminate)
        out.push_back(0);
    return out;
}

// Image data (minimum code size byte + sub-blocks) coding every index as a literal, with a clear code often
// enough that the code size never grows.
inline Bytes lzwLiteral(uint32_t minCodeSize, const Bytes& indices, bool endCode = true) {
    // The clear code is the first value after the literals and the end code is the one after it,
    // so with minCodeSize 2 they are 4 and 5. Indices must be below the clear code, or they would
    // be read as one of these.
    const uint32_t clear = 1u << minCodeSize;
    const uint32_t width = minCodeSize + 1;
    std::vector<std::pair<uint32_t, uint32_t>> codes = {{clear, width}};
    uint32_t sinceClear = 0;
    for (uint8_t index : indices) {
        // The first literal after a clear adds no table entry and each later one adds one. With
        // minCodeSize 2 a clear follows every 2 literals: the next free entry is then 7, still
        // within 3 bits, so the decoder stays at the width used here.
        if (sinceClear >= clear - 2) {
            codes.push_back({clear, width});
            sinceClear = 0;
        }
        codes.push_back({index, width});
        ++sinceClear;
    }
    if (endCode)
        codes.push_back({clear + 1, width});
    Bytes out{static_cast<uint8_t>(minCodeSize)};
    Bytes blocks = subBlocks(packCodes(codes));
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}

// Each call appends to one byte vector and returns the builder, so the order of calls is the order
// in the file. Nothing checks the values or the order, which is how malformed files are made.
class GifBuilder {
public:
    // globalBits: the global table has 2 << (globalBits - 1) colours; 0 for none.
    GifBuilder(uint16_t width, uint16_t height, int globalBits, uint8_t background = 0, char version = '9') {
        const char signature[] = {'G', 'I', 'F', '8', version, 'a'};
        _bytes.assign(signature, signature + 6);
        put16(width);
        put16(height);
        // The high bit says that a global table follows and the low three bits hold its size:
        // globalBits 2 gives 0x81 and 4 colours. The table then starts at offset 13.
        _bytes.push_back(globalBits ? static_cast<uint8_t>(0x80 | (globalBits - 1)) : 0);
        _bytes.push_back(background);
        _bytes.push_back(0);
        if (globalBits)
            palette(2 << (globalBits - 1), 0);
    }

    // Bit 0 of flags turns `transparent` on, bit 1 asks for user input, and the bits from 2 up
    // hold the disposal mode: 0x0D is mode 3 with transparency. The block applies to the next
    // image, so call this before image().
    GifBuilder& control(uint8_t flags, uint16_t delay, uint8_t transparent) {
        _bytes.insert(_bytes.end(), {'!', 0xF9, 4, flags});
        put16(delay);
        _bytes.insert(_bytes.end(), {transparent, 0});
        return *this;
    }

    GifBuilder& application(const std::string& id, const Bytes& data = {1, 0, 0}) {
        _bytes.insert(_bytes.end(), {'!', 0xFF, static_cast<uint8_t>(id.size())});
        _bytes.insert(_bytes.end(), id.begin(), id.end());
        Bytes blocks = subBlocks(data);
        _bytes.insert(_bytes.end(), blocks.begin(), blocks.end());
        return *this;
    }

    GifBuilder& comment(const std::string& text) {
        _bytes.insert(_bytes.end(), {'!', 0xFE});
        Bytes blocks = subBlocks(Bytes(text.begin(), text.end()));
        _bytes.insert(_bytes.end(), blocks.begin(), blocks.end());
        return *this;
    }

    // Descriptor with `flags` (0x80 local table of 2 << (flags & 7) colours, 0x40 interlaced), then `data`.
    GifBuilder& imageRaw(uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint8_t flags, const Bytes& data,
                         uint8_t paletteSeed = 100) {
        // The data has to begin with the minimum code size byte, as lzwLiteral returns it. Its
        // length is not compared with w * h.
        _bytes.push_back(',');
        put16(x);
        put16(y);
        put16(w);
        put16(h);
        _bytes.push_back(flags);
        if (flags & 0x80)
            palette(2 << (flags & 7), paletteSeed);
        _bytes.insert(_bytes.end(), data.begin(), data.end());
        return *this;
    }

    GifBuilder& image(uint16_t x, uint16_t y, uint16_t w, uint16_t h, const Bytes& indices, uint8_t flags = 0,
                      uint32_t minCodeSize = 8) {
        return imageRaw(x, y, w, h, flags, lzwLiteral(minCodeSize, indices));
    }

    GifBuilder& raw(std::initializer_list<uint8_t> bytes) {
        _bytes.insert(_bytes.end(), bytes);
        return *this;
    }

    GifBuilder& trailer() {
        _bytes.push_back(';');
        return *this;
    }

    // The reference points into the builder, so a chain on a temporary builder must copy the
    // result within the same statement.
    const Bytes& bytes() const { return _bytes; }

    // Colour n of a table made with `seed`: (n + seed, 2n + seed, 3n + seed) mod 256.
    static uint8_t channel(int n, int seed, int c) { return static_cast<uint8_t>((c + 1) * n + seed); }

private:
    // Low byte first, as GIF stores its numbers: 300 becomes 0x2C, 0x01.
    void put16(uint16_t v) {
        _bytes.push_back(static_cast<uint8_t>(v));
        _bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void palette(int colours, int seed) {
        for (int n = 0; n < colours; ++n)
            for (int c = 0; c < 3; ++c)
                _bytes.push_back(channel(n, seed, c));
    }

    Bytes _bytes;
};

// Every header and pixel block that decodeGif delivers.
struct DecodedFrame {
    // A plain copy, so its pointers are those seen during the callback. Read the two vectors below
    // for the bytes.
    GifFrameHeader header;
    Bytes pixels;
    Bytes palette;
};

struct DecodeResult {
    int32_t result = 0;
    std::vector<DecodedFrame> frames;
    std::vector<std::string> applications;
};

inline DecodeResult decodeAll(const Bytes& file, int32_t skip = 0, uint64_t maxBuffer = kGifMaxBufferBytes) {
    DecodeResult r;
    auto onFrame = [](void* ctx, const GifFrameHeader* h) {
        auto* out = static_cast<DecodeResult*>(ctx);
        // The bytes are copied while the callback runs, and size_t keeps the product from
        // overflowing int. A colorCount of zero or less gives an empty palette.
        DecodedFrame f{*h, Bytes(h->pixels, h->pixels + size_t(h->frameWidth) * h->frameHeight),
                       Bytes(h->palette, h->palette + 3 * size_t(h->colorCount > 0 ? h->colorCount : 0))};
        out->frames.push_back(std::move(f));
    };
    // Here `pixels` points at the 11 identifier bytes, which have no terminating zero, hence the
    // explicit length.
    auto onExtension = [](void* ctx, const GifFrameHeader* h) {
        static_cast<DecodeResult*>(ctx)->applications.emplace_back(reinterpret_cast<const char*>(h->pixels), 11);
    };
    r.result = decodeGif(file.data(), static_cast<int32_t>(file.size()), onFrame, onExtension, &r, skip, maxBuffer);
    return r;
}
