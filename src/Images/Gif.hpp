// GIF decoder (87a and 89a): walks a whole file held in memory and hands every image to a callback as
// palette indices. It does no composition, colour conversion or deinterlacing (see GifComposer.hpp).
//
// The decoder runs on the calling thread, never throws by itself, never prints, and reports errors only by its
// return values. It makes two passes: the first counts the images and measures the largest one, then one buffer
// (LZW table + pixel area of the largest image + 2 spare bytes) is allocated and reused for every image.
//
// Typical use:
//     static void onFrame(void* ctx, const GifFrameHeader* h) { static_cast<Loader*>(ctx)->frame(*h); }
//     int32_t r = decodeGif(bytes, size, onFrame, nullptr, &loader, 0);
//     if (r < 0) { /* trailer missing: the images before the cut were delivered */ }
//
// Stopping early: the decoder offers no cancellation, but it is exception safe, so a callback may throw an
// exception of its own to abandon the run; the working buffer is released on the way out.
#pragma once

#include <cstdint>

struct GifFrameHeader {
    int32_t width;            // logical screen width
    int32_t height;           // logical screen height
    int32_t colorCount;       // entries of the palette in force for this image (1..256)
    int32_t backgroundIndex;  // background colour index from the screen descriptor (may exceed colorCount)
    int32_t transparentIndex; // from the pending graphic control extension, or -1 (may exceed colorCount)
    int32_t interlaced;       // 1 when the image's rows are stored interlaced
    int32_t disposal;         // 0-3; 0 when none was given or for the reserved methods 4-7
    int32_t frameWidth;
    int32_t frameHeight;
    int32_t frameX;
    int32_t frameY;
    int32_t delay;          // hundredths of a second; -delay-1 when the user-input flag is set; 0 without extension
    int32_t frameIndex;     // 0-based index of the image in the file
    int32_t frameCount;     // images found by the first pass; negative when the trailer was not reached
    const uint8_t* pixels;  // frameWidth * frameHeight indices in data order (interlaced rows not reordered)
    const uint8_t* palette; // colorCount entries of 3 bytes (red, green, blue), inside the file
};

// Receives a copy of the header; `pixels` belongs to the decoder and is overwritten by the next image.
using GifCallback = void (*)(void* context, const GifFrameHeader* header);

// Largest working buffer decodeGif allocates: a buffer that does not fit in 32 bits counts as a failed allocation
// on every platform, as it does on the 32-bit target.
inline constexpr uint64_t kGifMaxBufferBytes = 0xFFFFFFFFu;

// Decodes `data` and calls `onFrame` for every image from index `skip` on, in file order. `onExtension`, when
// given, is called for every application extension (label 0xFF) of the decoding pass with a copy of the current
// header whose `pixels` points at the application block (identifier and authentication code; only extensions
// whose block holds at least these 11 bytes inside the file are reported).
// Returns 0 for data that is not a GIF or holds nothing; when the trailer was reached, the index of the last
// image handled + 1 (skipped images included); otherwise minus the number of images delivered.
// `maxBufferBytes` lowers the working buffer limit (fuzzing); a larger image is not decoded (result 0).
int32_t decodeGif(const uint8_t* data, int32_t size, GifCallback onFrame, GifCallback onExtension, void* context,
                  int32_t skip, uint64_t maxBufferBytes = kGifMaxBufferBytes);

// Steps over one byte (a minimum code size or an extension label), then over data sub-blocks up to and including
// the zero-length terminator. `remaining` counts the bytes from `cursor` to the end of the data. Returns the bytes
// left after the terminator (0 or less when the data ran out); `cursor` never passes the end of the data.
int32_t skipGifSubBlocks(const uint8_t*& cursor, int32_t remaining);

// Steps `cursor` over `skip` bytes (9 for an image descriptor whose flags are `descriptorFlags`); -2 when nothing
// remains after them. With a local colour table (flag bit 7), points `palette` at it, steps over it and returns its
// size (-1 when nothing remains after it); otherwise returns the global table's size from `globalFlags` (0 when
// there is none) and leaves `palette` alone. `remaining` (bytes from `cursor`) is updated.
int32_t readGifPalette(uint8_t globalFlags, const uint8_t*& cursor, const uint8_t*& palette, uint8_t descriptorFlags,
                       int32_t& remaining, int32_t skip);

inline constexpr int32_t kGifLzwTableEntries = 4096;
// The LZW table's words: an offset and a length for each entry.
inline constexpr int32_t kGifLzwTableWords = 2 * kGifLzwTableEntries;

// Decodes the LZW data of one image: `cursor` at the minimum code size byte, `remaining` the bytes from there.
// `table` has kGifLzwTableWords words; output goes to [start, end) and the decoder may write up to 2 bytes
// past `end` (the string that reaches it), so the buffer must have room for them; output past that is dropped.
// Returns 1 (end code, then the terminator), 0 (terminator without end code, or data that ends right after a
// whole sub-block) or an error: -1 data after the end
// code, -2 first code not the clear code, -3 minimum code size outside 2-8, -4 data too short, -5 a code beyond
// the next table entry. On success `cursor`/`remaining` are past the terminator.
int32_t decodeGifLzw(const uint8_t*& cursor, int32_t& remaining, uint32_t* table, uint8_t* start, uint8_t* end);
