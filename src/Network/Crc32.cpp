#include "Network/Crc32.hpp"

#include <array>
#include <atomic>
#include <cstddef>

#if defined(__i386__) || defined(__x86_64__)
#define VANTREL_CRC32_CARRYLESS 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;

using Tables = std::array<std::array<uint32_t, 256>, 16>;

constexpr Tables makeTables() {
    Tables t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
        t[0][n] = c;
    }
    for (std::size_t k = 1; k < 16; ++k)
        for (uint32_t n = 0; n < 256; ++n)
            t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    return t;
}

constexpr Tables kTables = makeTables();
constexpr const std::array<uint32_t, 256>& kByteTable = kTables[0];

constexpr std::array<uint32_t, 16> makeNibbleTable() {
    std::array<uint32_t, 16> t{};
    for (uint32_t n = 0; n < 16; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 4; ++k)
            c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
        t[n] = c;
    }
    return t;
}

constexpr std::array<uint32_t, 16> kNibbleTable = makeNibbleTable();

inline uint32_t load32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

inline uint32_t byteLoop(uint32_t crc, const uint8_t* p, uint32_t length) {
    while (length--)
        crc = (crc >> 8) ^ kByteTable[(crc ^ *p++) & 0xFF];
    return crc;
}

// One 16-byte step: the CRC goes into the first 4 bytes, byte j looks up table 15 - j. The twelve lookups that do
// not depend on the CRC are summed apart, so that only four lookups sit on the chain from one step to the next.
inline uint32_t step16(uint32_t crc, const uint8_t* p) {
    const uint32_t b = load32(p + 4);
    const uint32_t c = load32(p + 8);
    const uint32_t d = load32(p + 12);
    const uint32_t rest = (kTables[11][b & 0xFF] ^ kTables[10][(b >> 8) & 0xFF]) ^
                          (kTables[9][(b >> 16) & 0xFF] ^ kTables[8][b >> 24]) ^
                          (kTables[7][c & 0xFF] ^ kTables[6][(c >> 8) & 0xFF]) ^
                          (kTables[5][(c >> 16) & 0xFF] ^ kTables[4][c >> 24]) ^
                          (kTables[3][d & 0xFF] ^ kTables[2][(d >> 8) & 0xFF]) ^
                          (kTables[1][(d >> 16) & 0xFF] ^ kTables[0][d >> 24]);
    const uint32_t a = load32(p) ^ crc;
    return ((kTables[15][a & 0xFF] ^ kTables[14][(a >> 8) & 0xFF]) ^
            (kTables[13][(a >> 16) & 0xFF] ^ kTables[12][a >> 24])) ^
           rest;
}

inline uint32_t step8(uint32_t crc, const uint8_t* p) {
    const uint32_t a = load32(p) ^ crc;
    const uint32_t b = load32(p + 4);
    return kTables[7][a & 0xFF] ^ kTables[6][(a >> 8) & 0xFF] ^ kTables[5][(a >> 16) & 0xFF] ^ kTables[4][a >> 24] ^
           kTables[3][b & 0xFF] ^ kTables[2][(b >> 8) & 0xFF] ^ kTables[1][(b >> 16) & 0xFF] ^ kTables[0][b >> 24];
}

inline uint32_t step4(uint32_t crc, const uint8_t* p) {
    const uint32_t a = load32(p) ^ crc;
    return kTables[3][a & 0xFF] ^ kTables[2][(a >> 8) & 0xFF] ^ kTables[1][(a >> 16) & 0xFF] ^ kTables[0][a >> 24];
}

// GF(2) 32x32 matrix helpers for crc32Combine.
uint32_t matrixTimes(const uint32_t* matrix, uint32_t vector) {
    uint32_t sum = 0;
    for (; vector; vector >>= 1, ++matrix)
        if (vector & 1)
            sum ^= *matrix;
    return sum;
}

void matrixSquare(uint32_t* square, const uint32_t* matrix) {
    for (int n = 0; n < 32; ++n)
        square[n] = matrixTimes(matrix, matrix[n]);
}

inline uint32_t slice16Loop(uint32_t crc, const uint8_t* p, uint32_t length) {
    while (length >= 64) {
        crc = step16(crc, p);
        crc = step16(crc, p + 16);
        crc = step16(crc, p + 32);
        crc = step16(crc, p + 48);
        p += 64;
        length -= 64;
    }
    return byteLoop(crc, p, length);
}

#if VANTREL_CRC32_CARRYLESS

// x^n mod P in the reflected form (bit i holds the coefficient of x^(31 - i)): one step of the bitwise loop per
// power of x, starting from 1, which is bit 31.
constexpr uint32_t xPowerModP(unsigned n) {
    uint32_t v = 0x80000000u;
    while (n--)
        v = (v & 1) ? (v >> 1) ^ kPolynomial : v >> 1;
    return v;
}

// Folding a 128-bit lane forward by d bits. The lane, loaded little-endian, holds x^127 in bit 0 and x^0 in bit 127;
// its low half H and high half L stand for H x^64 + L. A carry-less product of a 64-bit reflected half and a 32-bit
// reflected constant lands 33 bits short of the lane's own alignment, i.e. it reads as the product times x^33. So
// H x^(64+d) is H times (x^(d+31) mod P), and L x^d is L times (x^(d-33) mod P), each then read as a lane.
struct FoldConstants {
    uint32_t low;  // for the low half: x^(d+31) mod P
    uint32_t high; // for the high half: x^(d-33) mod P
};

constexpr FoldConstants foldBy(unsigned bits) {
    return {xPowerModP(bits + 31), xPowerModP(bits - 33)};
}

constexpr FoldConstants kFold512 = foldBy(512); // four lanes ahead: 64 bytes a round
constexpr FoldConstants kFold128 = foldBy(128);
constexpr FoldConstants kFold1024 = foldBy(1024); // eight lanes ahead: 128 bytes a round, two lanes a register
constexpr FoldConstants kFold256 = foldBy(256);

#define VANTREL_CARRYLESS_TARGET __attribute__((target("pclmul,sse4.1")))
#define VANTREL_CARRYLESS_WIDE_TARGET __attribute__((target("pclmul,sse4.1,avx2,vpclmulqdq")))

// On 32-bit Windows the caller's stack may be only 4-byte aligned (threads and callbacks entered from code that is
// not ours), while spilled vectors need 16 or 32: the folding entries realign it.
#if defined(__i386__)
#define VANTREL_REALIGN_STACK __attribute__((force_align_arg_pointer))
#else
#define VANTREL_REALIGN_STACK
#endif

VANTREL_CARRYLESS_TARGET inline __m128i foldConstants(FoldConstants k) {
    return _mm_set_epi32(0, static_cast<int>(k.high), 0, static_cast<int>(k.low));
}

VANTREL_CARRYLESS_TARGET inline __m128i fold(__m128i lane, __m128i k, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(lane, k, 0x00);
    const __m128i high = _mm_clmulepi64_si128(lane, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

VANTREL_CARRYLESS_TARGET inline __m128i load128(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Folding outruns the memory's own read-ahead on long blocks; asking for the line 2 KiB ahead measured about 15%
// faster on 64 MiB. A hint beyond the end of the block is harmless: prefetches never fault.
constexpr uint32_t kPrefetchDistance = 2048;

VANTREL_CARRYLESS_TARGET inline void prefetch(const uint8_t* p) {
    _mm_prefetch(reinterpret_cast<const char*>(p + kPrefetchDistance), _MM_HINT_T0);
}

// One lane that ends where p starts: the 16-byte folds of what remains, then its value times x^32 mod P, which is a
// table step over its 16 bytes from a zero CRC; the last bytes go through the tables as well.
VANTREL_CARRYLESS_TARGET inline uint32_t finishLane(__m128i x, const uint8_t* p, uint32_t length) {
    const __m128i k128 = foldConstants(kFold128);
    for (; length >= 16; p += 16, length -= 16)
        x = fold(x, k128, load128(p));
    alignas(16) uint8_t last[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
    return byteLoop(step16(0, last), p, length);
}

// Needs length >= 64. Four independent lanes keep the multiplier busy; they are folded into one at the end.
VANTREL_REALIGN_STACK VANTREL_CARRYLESS_TARGET uint32_t carrylessLoop(uint32_t crc, const uint8_t* p, uint32_t length) {
    __m128i x0 = _mm_xor_si128(load128(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x1 = load128(p + 16);
    __m128i x2 = load128(p + 32);
    __m128i x3 = load128(p + 48);
    p += 64;
    length -= 64;
    const __m128i k512 = foldConstants(kFold512);
    for (; length >= 64; p += 64, length -= 64) {
        prefetch(p);
        x0 = fold(x0, k512, load128(p));
        x1 = fold(x1, k512, load128(p + 16));
        x2 = fold(x2, k512, load128(p + 32));
        x3 = fold(x3, k512, load128(p + 48));
    }
    const __m128i k128 = foldConstants(kFold128);
    __m128i x = fold(x0, k128, x1);
    x = fold(x, k128, x2);
    x = fold(x, k128, x3);
    return finishLane(x, p, length);
}

VANTREL_CARRYLESS_WIDE_TARGET inline __m256i foldConstantsWide(FoldConstants k) {
    const int low = static_cast<int>(k.low), high = static_cast<int>(k.high);
    return _mm256_set_epi32(0, high, 0, low, 0, high, 0, low);
}

VANTREL_CARRYLESS_WIDE_TARGET inline __m256i foldWide(__m256i lanes, __m256i k, __m256i next) {
    const __m256i low = _mm256_clmulepi64_epi128(lanes, k, 0x00);
    const __m256i high = _mm256_clmulepi64_epi128(lanes, k, 0x11);
    return _mm256_xor_si256(_mm256_xor_si256(low, high), next);
}

VANTREL_CARRYLESS_WIDE_TARGET inline __m256i load256(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Needs length >= 128. The same folding with two lanes in each 256-bit register, eight lanes in all.
VANTREL_REALIGN_STACK VANTREL_CARRYLESS_WIDE_TARGET uint32_t carrylessWideLoop(uint32_t crc, const uint8_t* p,
                                                                               uint32_t length) {
    __m256i y0 = _mm256_xor_si256(load256(p), _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(crc))));
    __m256i y1 = load256(p + 32);
    __m256i y2 = load256(p + 64);
    __m256i y3 = load256(p + 96);
    p += 128;
    length -= 128;
    const __m256i k1024 = foldConstantsWide(kFold1024);
    for (; length >= 128; p += 128, length -= 128) {
        prefetch(p);
        prefetch(p + 64);
        y0 = foldWide(y0, k1024, load256(p));
        y1 = foldWide(y1, k1024, load256(p + 32));
        y2 = foldWide(y2, k1024, load256(p + 64));
        y3 = foldWide(y3, k1024, load256(p + 96));
    }
    const __m256i k256 = foldConstantsWide(kFold256);
    __m256i y = foldWide(y0, k256, y1);
    y = foldWide(y, k256, y2);
    y = foldWide(y, k256, y3);
    const __m128i x = fold(_mm256_castsi256_si128(y), foldConstants(kFold128), _mm256_extracti128_si256(y, 1));
    return finishLane(x, p, length);
}

// What the processor offers, from cpuid leaves 1 and 7 and, where the system saves it, the XCR0 register.
Crc32Processor thisProcessor() {
    Crc32Processor cpu;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        cpu.leaf1Ecx = ecx;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) {
        cpu.leaf7Ebx = ebx;
        cpu.leaf7Ecx = ecx;
    }
    if (cpu.leaf1Ecx & (1u << 27)) { // OSXSAVE: xgetbv may be used
        uint32_t low = 0, high = 0;
        __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        cpu.xcr0 = (static_cast<uint64_t>(high) << 32) | low;
    }
    return cpu;
}

#endif

std::atomic<bool> forceTablePath{false};

} // namespace

Crc32Path crc32PathFor(const Crc32Processor& cpu) {
    constexpr uint32_t pclmulqdq = 1u << 1, sse41 = 1u << 19, osxsave = 1u << 27, avx = 1u << 28;
    constexpr uint32_t avx2 = 1u << 5;        // leaf 7 EBX
    constexpr uint32_t vpclmulqdq = 1u << 10; // leaf 7 ECX
    constexpr uint64_t xmmAndYmmState = 0x6;
    if ((cpu.leaf1Ecx & (pclmulqdq | sse41)) != (pclmulqdq | sse41))
        return Crc32Path::table;
    const bool wide = (cpu.leaf1Ecx & (osxsave | avx)) == (osxsave | avx) &&
                      (cpu.xcr0 & xmmAndYmmState) == xmmAndYmmState && (cpu.leaf7Ebx & avx2) &&
                      (cpu.leaf7Ecx & vpclmulqdq);
    return wide ? Crc32Path::carrylessWide : Crc32Path::carryless;
}

Crc32Path crc32Path() {
#if VANTREL_CRC32_CARRYLESS
    static const Crc32Path best = crc32PathFor(thisProcessor());
    return forceTablePath.load(std::memory_order_relaxed) ? Crc32Path::table : best;
#else
    return Crc32Path::table;
#endif
}

void crc32ForceTablePath(bool force) {
    forceTablePath.store(force, std::memory_order_relaxed);
}

uint32_t crc32(const void* data, uint32_t length, uint32_t previous) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
#if VANTREL_CRC32_CARRYLESS
    if (length >= 64) {
        const Crc32Path path = crc32Path();
        if (path == Crc32Path::carrylessWide && length >= 128)
            return ~carrylessWideLoop(~previous, p, length);
        if (path != Crc32Path::table)
            return ~carrylessLoop(~previous, p, length);
    }
#endif
    return ~slice16Loop(~previous, p, length);
}

namespace crc32variants {

uint32_t slice16(const void* data, uint32_t length, uint32_t previous) {
    return ~slice16Loop(~previous, static_cast<const uint8_t*>(data), length);
}

#if VANTREL_CRC32_CARRYLESS
uint32_t carryless(const void* data, uint32_t length, uint32_t previous) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    return ~(length >= 64 ? carrylessLoop(~previous, p, length) : byteLoop(~previous, p, length));
}

uint32_t carrylessWide(const void* data, uint32_t length, uint32_t previous) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (length >= 128)
        return ~carrylessWideLoop(~previous, p, length);
    return ~(length >= 64 ? carrylessLoop(~previous, p, length) : byteLoop(~previous, p, length));
}
#endif

uint32_t bitwise(const void* data, uint32_t length, uint32_t previous) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t crc = ~previous;
    while (length--) {
        crc ^= *p++;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (crc >> 1) ^ kPolynomial : crc >> 1;
    }
    return ~crc;
}

uint32_t bitwiseBranchless(const void* data, uint32_t length, uint32_t previous) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t crc = ~previous;
    while (length--) {
        crc ^= *p++;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (kPolynomial & (0u - (crc & 1)));
    }
    return ~crc;
}

uint32_t tableless(const void* data, uint32_t length, uint32_t previous) {
    // The byte table entry computed on the fly: the eight conditional XORs of one byte, folded.
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t crc = ~previous;
    while (length--) {
        uint32_t s = (crc ^ *p++) & 0xFF;
        uint32_t entry = 0;
        for (int k = 0; k < 8; ++k) {
            entry = ((entry ^ s) & 1) ? (entry >> 1) ^ kPolynomial : entry >> 1;
            s >>= 1;
        }
        crc = (crc >> 8) ^ entry;
    }
    return ~crc;
}

uint32_t nibble(const void* data, uint32_t length, uint32_t previous) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t crc = ~previous;
    while (length--) {
        crc ^= *p++;
        crc = (crc >> 4) ^ kNibbleTable[crc & 0x0F];
        crc = (crc >> 4) ^ kNibbleTable[crc & 0x0F];
    }
    return ~crc;
}

uint32_t byte(const void* data, uint32_t length, uint32_t previous) {
    return ~byteLoop(~previous, static_cast<const uint8_t*>(data), length);
}

uint32_t slice4(const void* data, uint32_t length, uint32_t previous) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t crc = ~previous;
    for (; length >= 4; length -= 4, p += 4)
        crc = step4(crc, p);
    return ~byteLoop(crc, p, length);
}

uint32_t slice8(const void* data, uint32_t length, uint32_t previous) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t crc = ~previous;
    for (; length >= 8; length -= 8, p += 8)
        crc = step8(crc, p);
    return ~byteLoop(crc, p, length);
}

uint32_t slice8x4(const void* data, uint32_t length, uint32_t previous) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t crc = ~previous;
    for (; length >= 32; length -= 32, p += 32) {
        crc = step8(crc, p);
        crc = step8(crc, p + 8);
        crc = step8(crc, p + 16);
        crc = step8(crc, p + 24);
    }
    return ~byteLoop(crc, p, length);
}

uint32_t slice16Prefetch(const void* data, uint32_t length, uint32_t previous, uint32_t distance) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t crc = ~previous;
    while (length >= 64 && length - 64 >= distance) {
#if defined(__GNUC__)
        __builtin_prefetch(p + distance);
#endif
        crc = step16(crc, p);
        crc = step16(crc, p + 16);
        crc = step16(crc, p + 32);
        crc = step16(crc, p + 48);
        p += 64;
        length -= 64;
    }
    while (length >= 16) {
        crc = step16(crc, p);
        p += 16;
        length -= 16;
    }
    return ~byteLoop(crc, p, length);
}

} // namespace crc32variants

uint32_t crc32Combine(uint32_t crcA, uint32_t crcB, uint64_t lengthB) {
    if (lengthB == 0)
        return crcA;
    uint32_t even[32];
    uint32_t odd[32];
    // Operator for one zero bit.
    odd[0] = kPolynomial;
    uint32_t row = 1;
    for (int n = 1; n < 32; ++n) {
        odd[n] = row;
        row <<= 1;
    }
    matrixSquare(even, odd); // two zero bits
    matrixSquare(odd, even); // four zero bits
    // Apply lengthB zero bytes to crcA.
    do {
        matrixSquare(even, odd);
        if (lengthB & 1)
            crcA = matrixTimes(even, crcA);
        lengthB >>= 1;
        if (lengthB == 0)
            break;
        matrixSquare(odd, even);
        if (lengthB & 1)
            crcA = matrixTimes(odd, crcA);
        lengthB >>= 1;
    } while (lengthB != 0);
    return crcA ^ crcB;
}
