// CRC-32 of zip, gzip and PNG (reflected polynomial 0xEDB88320).
//
// crc32(data, length, previous): start with previous 0; feeding the result of one call as `previous` of the next
// gives the CRC of the concatenated blocks. On x86 processors with carry-less multiplication (checked once at run
// time) blocks of 64 bytes and more are folded, 64 or 128 bytes a round; otherwise, and for shorter blocks, slicing
// by 16 bytes over sixteen tables built at compile time.
#pragma once

#include <cstdint>

uint32_t crc32(const void* data, uint32_t length, uint32_t previous = 0);

// How crc32 runs on this processor: carry-less multiplication folding 256-bit registers (AVX2 with VPCLMULQDQ,
// their state saved by the system), folding 128-bit registers (PCLMULQDQ with SSE4.1), or the tables.
enum class Crc32Path { table, carryless, carrylessWide };
Crc32Path crc32Path();

// The cpuid bits the choice rests on: leaf 1 ECX, leaf 7 (sub-leaf 0) EBX and ECX, and XCR0 (0 where unreadable).
struct Crc32Processor {
    uint32_t leaf1Ecx = 0;
    uint32_t leaf7Ebx = 0;
    uint32_t leaf7Ecx = 0;
    uint64_t xcr0 = 0;
};
Crc32Path crc32PathFor(const Crc32Processor& cpu);

// Keeps crc32 on the table path while set (tests, measurement); clearing it lets crc32 fold again where it can.
void crc32ForceTablePath(bool force);

// Equivalent forms, kept for comparison and measurement; all chain like crc32.
namespace crc32variants {
uint32_t slice16(const void* data, uint32_t length, uint32_t previous = 0); // the table path of crc32
#if defined(__i386__) || defined(__x86_64__)
// The folding paths of crc32 for every length; each only on a processor that crc32PathFor grants it.
uint32_t carryless(const void* data, uint32_t length, uint32_t previous = 0);
uint32_t carrylessWide(const void* data, uint32_t length, uint32_t previous = 0);
#endif
uint32_t bitwise(const void* data, uint32_t length, uint32_t previous = 0);
uint32_t bitwiseBranchless(const void* data, uint32_t length, uint32_t previous = 0);
uint32_t tableless(const void* data, uint32_t length, uint32_t previous = 0); // a byte at a time, no table
uint32_t nibble(const void* data, uint32_t length, uint32_t previous = 0);    // 16-entry table, twice a byte
uint32_t byte(const void* data, uint32_t length, uint32_t previous = 0);      // 256-entry table
uint32_t slice4(const void* data, uint32_t length, uint32_t previous = 0);
uint32_t slice8(const void* data, uint32_t length, uint32_t previous = 0);
uint32_t slice8x4(const void* data, uint32_t length, uint32_t previous = 0); // 32 bytes a round
// Slicing by 16 that touches the data `distance` bytes ahead; rounds run while distance + 64 bytes remain.
uint32_t slice16Prefetch(const void* data, uint32_t length, uint32_t previous = 0, uint32_t distance = 256);
} // namespace crc32variants

// CRC of the concatenation of two blocks from their CRCs and the second block's length (0 gives crcA).
uint32_t crc32Combine(uint32_t crcA, uint32_t crcB, uint64_t lengthB);
