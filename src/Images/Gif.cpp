/*
 * Decodes a GIF held in memory and hands each image to a callback as palette indices plus a
 * header. decodeGif walks the blocks twice: the first pass counts the images and sizes one buffer
 * for the LZW table and the largest image, the second fills that buffer and calls back. Since the
 * buffer is reused, a callback has to copy the pixels it wants before it returns. The helpers move
 * a cursor and a count of the bytes left in step, and a negative count or result ends the walk.
 */
#include "Images/Gif.hpp"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int32_t kTableBytes = kGifLzwTableWords * 4;

uint32_t readLe16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}

struct FreeDeleter {
    // The buffer comes from calloc, so it has to go back through free, not delete.
    void operator()(void* p) const { std::free(p); }
};

// A graphic control block applies to the image after it; its fields wait here until an image is
// delivered.
struct PendingControl {
    bool present = false;
    uint8_t flags = 0;
    uint32_t delay = 0;
    uint8_t transparent = 0;
};

void applyControl(GifFrameHeader& header, const PendingControl& control) {
    if (!control.present) {
        header.delay = 0;
        header.transparentIndex = -1;
        header.disposal = 0;
        return;
    }
    int32_t delay = static_cast<int32_t>(control.delay);
    // The negative form marks the flag and still carries the delay: 0 becomes -1 and 10 becomes
    // -11, so a zero delay stays distinct.
    header.delay = (control.flags & 0x02) ? -delay - 1 : delay;
    header.transparentIndex = (control.flags & 0x01) ? control.transparent : -1;
    // Three bits hold the disposal, and values 4 to 7 count as 0. Flags 0x09 give disposal 2 with
    // transparency on.
    header.disposal = (control.flags & 0x10) ? 0 : (control.flags >> 2) & 3;
}

} // namespace

int32_t skipGifSubBlocks(const uint8_t*& cursor, int32_t remaining) {
    if (remaining <= 0)
        return remaining - 1;
    // Steps over the byte ahead of the first sub-block, an extension's label or an image's code
    // size.
    ++cursor;
    --remaining;
    while (remaining > 0) {
        int32_t length = *cursor++;
        --remaining;
        if (length == 0)
            return remaining;
        // Cut-off data gives a negative result: a length of 5 with 3 bytes left returns -2, and
        // the cursor stops at the end.
        if (length > remaining) {
            cursor += remaining;
            return remaining - length;
        }
        cursor += length;
        remaining -= length;
    }
    return remaining;
}

int32_t readGifPalette(uint8_t globalFlags, const uint8_t*& cursor, const uint8_t*& palette, uint8_t descriptorFlags,
                       int32_t& remaining, int32_t skip) {
    if (remaining - skip <= 0)
        return -2;
    cursor += skip;
    remaining -= skip;
    if (descriptorFlags & 0x80) {
        // Flag bits 0 to 2 give the size: 0 means 2 colours, 7 means 256, at 3 bytes each.
        int32_t count = 2 << (descriptorFlags & 7);
        if (remaining - 3 * count <= 0)
            return -1;
        palette = cursor;
        cursor += 3 * count;
        remaining -= 3 * count;
        return count;
    }
    // The cursor is past the skipped bytes and palette is untouched, so the caller presets palette
    // to the global one; 0 means there is no palette at all.
    return (globalFlags & 0x80) ? 2 << (globalFlags & 7) : 0;
}

namespace {

uint64_t readLe64(const uint8_t* p) {
    uint64_t value;
    std::memcpy(&value, p, 8);
    return value; // GIF data is little-endian, as every target is
}

// Copies a string that lies wholly before `out`, exactly: short strings, the common case, in two
// overlapping moves.
inline void copyString(uint8_t* out, const uint8_t* from, uint32_t length) {
    if (length < 4) {
        if (length >= 2) {
            uint16_t head;
            std::memcpy(&head, from, 2);
            std::memcpy(out, &head, 2);
        }
        // Length must be at least 1, as every string's is. For 3, bytes 0 and 1 went above and
        // byte 2 goes here.
        out[length - 1] = from[length - 1];
    } else if (length < 8) {
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + length - 4, 4);
        std::memcpy(out, &head, 4);
        std::memcpy(out + length - 4, &tail, 4);
    } else if (length <= 16) {
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + length - 8, 8);
        std::memcpy(out, &head, 8);
        std::memcpy(out + length - 8, &tail, 8);
    } else {
        std::memcpy(out, from, length);
    }
}

} // namespace

int32_t decodeGifLzw(const uint8_t*& cursor, int32_t& remaining, uint32_t* table, uint8_t* start, uint8_t* end) {
    const uint8_t* p = cursor;
    int32_t left = remaining;
    // The checks below read four bytes: code size, sub-block length and two bytes of codes.
    if (left - 1 <= 2)
        return -4;
    const uint32_t minCodeSize = p[0];
    if (p[1] == 0)
        return -4;
    if (minCodeSize < 2 || minCodeSize > 8)
        return -3;
    const uint32_t clearCode = 1u << minCodeSize;
    const uint32_t endCode = clearCode + 1;
    // The stream has to open with a clear code. A code size of 2 gives clear code 4, end code 5
    // and 3-bit codes, so the mask is 7.
    if ((readLe16(p + 2) & ((clearCode << 1) - 1)) != clearCode)
        return -2;
    ++p;
    --left;

    // A code's string is its previous code's string plus one byte, and both were written one after the
    // other: so every string already lies in the output, and an entry is its offset and its length
    // (table[2 * code], table[2 * code + 1]).

    uint32_t codeSize = minCodeSize + 1;
    uint32_t mask = (1u << codeSize) - 1;
    uint32_t next = clearCode + 1;
    uint32_t previousOffset = 0;
    uint32_t previousLength = 0;
    // Bits not yet used carry over from one sub-block to the next, because a code may straddle the
    // two.
    uint64_t bits = 0;
    uint32_t bitCount = 0;
    // The last byte of a string may land on end itself.
    int64_t room = static_cast<int64_t>(end - start) + 1;
    size_t position = 0;

    for (;;) {
        // Data that ends right after a whole sub-block is an image without its terminator: what it
        // held is decoded.
        if (left == 0) {
            cursor = p;
            remaining = 0;
            return 0;
        }
        int32_t length = *p++;
        --left;
        if (length == 0) {
            cursor = p;
            remaining = left;
            return 0;
        }
        if (length > left)
            return -4;
        const uint8_t* block = p;
        const uint8_t* blockEnd = p + length;
        p = blockEnd;
        left -= length;

        for (;;) {
            if (bitCount < codeSize) {
                if (blockEnd - block >= 8) {
                    // As many whole bytes as the 64 bits take.
                    bits |= readLe64(block) << bitCount;
                    // With 5 bits held, 7 bytes are taken and bitCount becomes 61. The shift also
                    // lets in some bits of the eighth byte; they are ORed again at the same place
                    // later and so do not change.
                    const uint32_t taken = (63 - bitCount) >> 3;
                    block += taken;
                    bitCount += taken * 8;
                } else {
                    while (bitCount < codeSize && block < blockEnd) {
                        bits |= static_cast<uint64_t>(*block++) << bitCount;
                        bitCount += 8;
                    }
                    if (bitCount < codeSize)
                        break;
                }
            }
            const uint32_t code = static_cast<uint32_t>(bits) & mask;
            bits >>= codeSize;
            bitCount -= codeSize;

            if (code >= clearCode) {
                if (code == clearCode) {
                    // The output position and the previous string are kept; only the table starts
                    // anew.
                    codeSize = minCodeSize + 1;
                    mask = (1u << codeSize) - 1;
                    next = clearCode + 1;
                    continue;
                }
                if (code == endCode) {
                    // The rest of this sub-block is ignored; the terminator must follow unless the data
                    // ends here.
                    if (left == 0) {
                        cursor = p;
                        remaining = 0;
                        return 0;
                    }
                    if (*p != 0)
                        return -1;
                    cursor = p + 1;
                    remaining = left - 1;
                    return 1;
                }
            }

            // The first code after a clear fills the unused slot of the end code, so that the next one
            // defines clearCode + 2.
            const bool growing = next < static_cast<uint32_t>(kGifLzwTableEntries);
            if (growing) {
                // Straight after a clear, next equals the end code, so anything but a plain byte
                // value fails here.
                if (code > next)
                    return -5;
                // Entry 7 is the last that 3 bits can name, so defining it widens the codes to 4
                // bits from the next one on. The limit of 4095 holds the width at 12 bits.
                if (next == mask && next < 4095) {
                    ++codeSize;
                    mask = mask * 2 + 1;
                }
                table[2 * next] = previousOffset;
                table[2 * next + 1] = previousLength + 1;
            }
            // `room` is what may still be written: once a string would pass `end`, nothing more is written;
            // the codes are still followed (table size, code size, errors) up to the end code.
            uint32_t stringLength;
            if (code < clearCode) {
                stringLength = 1;
                if (room > 0)
                    start[position] = static_cast<uint8_t>(code);
            } else if (growing && code == next) {
                // Defined by its own use: the previous string and its own first byte (which may land one
                // past `end`).
                stringLength = previousLength + 1;
                // With code size 2, take codes 4, 1, 6: 1 writes one byte, then 6 is the entry
                // just being defined, so it copies that byte and adds it once more, giving 1, 1,
                // 1.
                if (static_cast<int64_t>(previousLength) <= room) {
                    uint8_t* out = start + position;
                    copyString(out, start + previousOffset, previousLength);
                    out[previousLength] = start[previousOffset];
                }
            } else {
                stringLength = table[2 * code + 1];
                if (static_cast<int64_t>(stringLength) <= room)
                    copyString(start + position, start + table[2 * code], stringLength);
            }
            if (growing)
                ++next;
            previousOffset = static_cast<uint32_t>(position);
            previousLength = stringLength;
            // A string that does not fit still takes its length off: room 2 less 5 is -3, after
            // which each check against room fails.
            if (room > 0) {
                position += stringLength;
                room -= stringLength;
            }
        }
    }
}

int32_t decodeGif(const uint8_t* data, int32_t size, GifCallback onFrame, GifCallback onExtension, void* context,
                  int32_t skip, uint64_t maxBufferBytes) {
    if (!data || size <= 13 || std::memcmp(data, "GIF8", 4) != 0 || (data[4] != '7' && data[4] != '9') ||
        data[5] != 'a' || skip < 0 || !onFrame)
        return 0;

    const uint8_t globalFlags = data[10];
    int32_t blocksOffset = 13;
    if (globalFlags & 0x80)
        blocksOffset += 3 * (2 << (globalFlags & 7));
    if (blocksOffset >= size)
        return 0;

    GifFrameHeader header{};
    header.width = static_cast<int32_t>(readLe16(data + 6));
    header.height = static_cast<int32_t>(readLe16(data + 8));
    header.backgroundIndex = data[11];
    header.transparentIndex = -1;
    const uint8_t* const globalPalette = data + 13;
    const uint8_t* const blocks = data + blocksOffset;
    // A count is the number of bytes after the introducer about to be read, so 0 still allows one
    // byte and -1 is the end.
    const int32_t initialCount = size - blocksOffset - 1;

    // First pass: count the images and find the largest.
    int32_t images = 0;
    uint32_t largestWidth = 0;
    uint32_t largestHeight = 0;
    bool trailer = false;
    {
        const uint8_t* cursor = blocks;
        int32_t count = initialCount;
        while (count >= 0) {
            const uint8_t introducer = *cursor++;
            int32_t remaining = count;
            if (introducer == ';') {
                trailer = true;
                break;
            }
            if (introducer == ',') {
                const uint8_t* descriptor = cursor;
                const uint8_t* palette = globalPalette;
                const uint8_t flags = remaining >= 9 ? descriptor[8] : 0;
                if (readGifPalette(globalFlags, cursor, palette, flags, remaining, 9) <= 0)
                    break;
                ++images;
                // Width and height are maximised apart: images of 100x20 and 30x80 give an area of
                // 8000.
                if (readLe16(descriptor + 4) > largestWidth)
                    largestWidth = readLe16(descriptor + 4);
                if (readLe16(descriptor + 6) > largestHeight)
                    largestHeight = readLe16(descriptor + 6);
            }
            remaining = skipGifSubBlocks(cursor, remaining);
            count = remaining - 1;
        }
    }
    header.frameCount = trailer ? images : -images;

    const uint64_t area = static_cast<uint64_t>(largestWidth) * largestHeight;
    // The two spare bytes are for decodeGifLzw, which may write one byte at its end pointer and,
    // in the self-defined case, one more.
    const uint64_t bufferBytes = kTableBytes + area + 2;
    if (area == 0 || bufferBytes > maxBufferBytes || bufferBytes > kGifMaxBufferBytes ||
        bufferBytes > static_cast<uint64_t>(SIZE_MAX))
        return 0;
    // unique_ptr frees the buffer even when a callback throws out of decodeGif to stop it.
    std::unique_ptr<uint8_t, FreeDeleter> buffer(static_cast<uint8_t*>(std::calloc(1, bufferBytes)));
    if (!buffer)
        return 0;
    // The table comes first because calloc's result is aligned for it whatever the image area.
    uint32_t* const table = reinterpret_cast<uint32_t*>(buffer.get());
    uint8_t* const pixels = buffer.get() + kTableBytes;

    // Second pass: decode and deliver.
    int32_t frameIndex = -1;
    int32_t delivered = 0;
    PendingControl control;
    const uint8_t* cursor = blocks;
    int32_t count = initialCount;
    while (skip < images && count >= 0) {
        const uint8_t introducer = *cursor++;
        int32_t remaining = count;
        if (introducer == ';')
            break;
        if (introducer == ',') {
            const uint8_t* descriptor = cursor;
            const uint8_t flags = remaining >= 9 ? descriptor[8] : 0;
            header.interlaced = (flags & 0x40) ? 1 : 0;
            header.palette = globalPalette;
            header.colorCount = readGifPalette(globalFlags, cursor, header.palette, flags, remaining, 9);
            ++frameIndex;
            if (header.colorCount <= 0) {
                --frameIndex;
                break;
            }
            if (frameIndex >= skip) {
                const uint32_t frameWidth = readLe16(descriptor + 4);
                const uint32_t frameHeight = readLe16(descriptor + 6);
                // The buffer was sized in the first pass, so the image must fit that area before
                // anything is written.
                if (static_cast<uint64_t>(frameWidth) * frameHeight > area ||
                    decodeGifLzw(cursor, remaining, table, pixels, pixels + area) < 0) {
                    --frameIndex;
                    break;
                }
                header.frameWidth = static_cast<int32_t>(frameWidth);
                header.frameHeight = static_cast<int32_t>(frameHeight);
                header.frameX = static_cast<int32_t>(readLe16(descriptor));
                header.frameY = static_cast<int32_t>(readLe16(descriptor + 2));
                applyControl(header, control);
                // Cleared so that a following image without its own control block gets the
                // defaults.
                control = PendingControl{};
                header.frameIndex = frameIndex;
                header.pixels = pixels;
                // The callback gets a copy, so what it changes does not reach the next image.
                GifFrameHeader copy = header;
                onFrame(context, &copy);
                ++delivered;
                count = remaining - 1;
                // decodeGifLzw has already passed the terminator, so the skip below must not run.
                continue;
            }
        } else if (introducer == '!' && remaining >= 1) {
            const uint8_t label = cursor[0];
            if (label == 0xF9 && remaining >= 6) {
                // Layout from cursor: label, length, flags, two bytes of delay, transparent index.
                control.present = true;
                control.flags = cursor[2];
                control.delay = readLe16(cursor + 3);
                control.transparent = cursor[5];
            } else if (label == 0xFF && onExtension && remaining >= 2 && cursor[1] >= 11 &&
                       remaining - 2 >= cursor[1]) {
                GifFrameHeader copy = header;
                copy.pixels = cursor + 2;
                onExtension(context, &copy);
            }
        }
        remaining = skipGifSubBlocks(cursor, remaining);
        count = remaining - 1;
    }

    // Five images that all decode, with skip 2, return 5 with a trailer and -3 without one.
    return trailer ? frameIndex + 1 : -delivered;
}
