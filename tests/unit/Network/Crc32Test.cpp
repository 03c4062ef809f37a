/*
 * Checks the CRC-32 routines against zlib, which supplies nearly all the expected values. Buffers
 * come from seeded generators, so a failure shows up again with the same bytes. Two helpers choose
 * lengths and start offsets and compare one routine at a time; the tests run them over a table of
 * paths, then try split buffers, combined checksums and the choice of path from processor bits.
 * Forcing the table path affects later crc32 calls, so that test does it inside a scope object.
 */
#include "Network/Crc32.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

using Crc32Function = uint32_t (*)(const void*, uint32_t, uint32_t);

// The reference value. zlib works with uLong, which is wider than 32 bits on some platforms, so
// the result is narrowed before it is compared.
uint32_t zlibCrc(const uint8_t* p, size_t n, uLong previous = 0) {
    return static_cast<uint32_t>(::crc32(previous, p, static_cast<uInt>(n)));
}

std::vector<uint8_t> randomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> b(n);
    for (auto& x : b)
        x = static_cast<uint8_t>(rng());
    return b;
}

// Restores crc32's own choice of path when a test ends, passed or not.
struct TablePathForced {
    TablePathForced() { crc32ForceTablePath(true); }
    ~TablePathForced() { crc32ForceTablePath(false); }
};

// crc32 as called, the table path that serves as oracle, and (on x86) the folding paths on their own.
const std::pair<const char*, Crc32Function> kPaths[] = {
        {"crc32", [](const void* d, uint32_t n, uint32_t p) { return crc32(d, n, p); }},
        {"slice16", crc32variants::slice16},
#if defined(__i386__) || defined(__x86_64__)
        {"carryless", crc32variants::carryless},
        {"carrylessWide", crc32variants::carrylessWide},
#endif
};

// Every length to 300 covers each tail after the 64-byte rounds and the 16-byte folds; the large ones the long loop.
std::vector<size_t> lengthsToCheck() {
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 300; ++n)
        lengths.push_back(n);
    for (size_t n : {1000, 4095, 4096, 4097, 65536 + 7, (1 << 20) + 13})
        lengths.push_back(n);
    return lengths;
}

void expectEveryLengthAndStartMatchesZlib(const char* name, Crc32Function fn) {
    // The buffer must hold the largest length plus the largest start: 1048589 + 15 = 1048604,
    // within the 1048640 bytes made here. A longer entry in lengthsToCheck needs a larger buffer.
    const std::vector<uint8_t> data = randomBytes((1 << 20) + 64, 7);
    for (size_t length : lengthsToCheck())
        for (size_t start = 0; start < 16; start += (length > 4096 ? 5 : 1)) {
            const uint8_t* p = data.data() + start;
            ASSERT_EQ(fn(p, uint32_t(length), 0), zlibCrc(p, length))
                    << name << " length " << length << " start " << start;
            // A nonzero start value shows that the routine takes the earlier checksum in. At
            // length 0 the result must be 0xDEADBEEF itself.
            ASSERT_EQ(fn(p, uint32_t(length), 0xDEADBEEF), zlibCrc(p, length, 0xDEADBEEF))
                    << name << " continued, length " << length << " start " << start;
        }
}

TEST(Crc32, EmptyBlockKeepsThePreviousValue) {
    EXPECT_EQ(crc32(nullptr, 0, 0), 0u);
    EXPECT_EQ(crc32("", 0, 0x12345678u), 0x12345678u);
    EXPECT_EQ(crc32("123456789", 9, 0), 0xCBF43926u); // the standard check value
}

TEST(Crc32, EveryPathEqualsZlibForEveryLengthAndStart) {
    for (auto [name, fn] : kPaths)
        expectEveryLengthAndStartMatchesZlib(name, fn);
}

TEST(Crc32, EveryPathChainsWhereverTheBufferIsSplit) {
    const std::vector<uint8_t> data = randomBytes(1000, 2);
    const uint32_t whole = zlibCrc(data.data(), data.size());
    for (auto [name, fn] : kPaths) {
        for (uint32_t split = 0; split <= data.size(); ++split) {
            const uint32_t first = fn(data.data(), split, 0);
            ASSERT_EQ(fn(data.data() + split, uint32_t(data.size()) - split, first), whole)
                    << name << " split " << split;
        }
        // Three pieces, the middle one sliding and growing across the fold boundaries.
        for (uint32_t a = 0; a < 200; a += 7)
            for (uint32_t b = a; b <= a + 150; b += 3) {
                // With a = 7 and b = 10 the pieces are 7, 3 and 990 bytes. The largest b is 196 +
                // 150 = 346, so the last piece is never empty; when b equals a the middle one is.
                uint32_t crc = fn(data.data(), a, 0);
                crc = fn(data.data() + a, b - a, crc);
                crc = fn(data.data() + b, uint32_t(data.size()) - b, crc);
                ASSERT_EQ(crc, whole) << name << " pieces at " << a << " and " << b;
            }
    }
}

TEST(Crc32, ChainsAcrossDownloadBlocks) {
    std::vector<uint8_t> data = randomBytes(10000, 2);
    const uint32_t whole = crc32(data.data(), 10000);
    EXPECT_EQ(whole, zlibCrc(data.data(), 10000));
    uint32_t chained = crc32(data.data(), 4096);
    chained = crc32(data.data() + 4096, 4096, chained);
    chained = crc32(data.data() + 8192, 1808, chained);
    EXPECT_EQ(chained, whole);

    std::mt19937 rng(3);
    for (int round = 0; round < 200; ++round) {
        uint32_t crc = 0;
        size_t at = 0;
        while (at < data.size()) {
            // A draw gives 0 to 299 bytes, so empty blocks occur too and must leave crc as it was.
            // The min cuts the last block to what remains.
            size_t n = std::min<size_t>(rng() % 300, data.size() - at);
            crc = crc32(data.data() + at, uint32_t(n), crc);
            at += n;
        }
        ASSERT_EQ(crc, whole) << round;
    }
}

TEST(Crc32, FoldsWhereTheProcessorCan) {
#if defined(__i386__) || defined(__x86_64__)
    // The compiler's own processor checks, apart from ours; the folding paths are tested directly only if they run.
    ASSERT_TRUE(__builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1"))
            << "this processor cannot run the folding path, so it goes untested here";
    ASSERT_TRUE(__builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx2"))
            << "this processor cannot run the wide folding path, so it goes untested here";
    EXPECT_EQ(crc32Path(), Crc32Path::carrylessWide);
#else
    EXPECT_EQ(crc32Path(), Crc32Path::table);
#endif
}

TEST(Crc32, ForcedTablePathStaysCorrect) {
    const Crc32Path chosen = crc32Path();
    {
        // The object needs a name: an unnamed temporary would be destroyed at the end of this
        // statement, and the sweep below would run on the usual path. The inner braces end the
        // forcing before the last check.
        TablePathForced forced;
        EXPECT_EQ(crc32Path(), Crc32Path::table);
        expectEveryLengthAndStartMatchesZlib("crc32 on the table path",
                                             [](const void* d, uint32_t n, uint32_t p) { return crc32(d, n, p); });
    }
    EXPECT_EQ(crc32Path(), chosen);
}

TEST(Crc32, PathFollowsTheProcessorBits) {
    // Bit positions as CPUID reports them: this line is ECX of leaf 1, the next EBX and then ECX
    // of leaf 7. The last number in a case is the mask of register state the system saves: 0x7 has
    // bits 1 and 2, 0x3 lacks bit 2 (upper halves) and 0x5 lacks bit 1 (lower halves).
    constexpr uint32_t pclmul = 1u << 1, sse41 = 1u << 19, osxsave = 1u << 27, avx = 1u << 28;
    constexpr uint32_t avx2 = 1u << 5, vpclmul = 1u << 10;
    // Several cases take one bit away from this full set, which ties a fallback to carryless to a
    // single missing condition. crc32PathFor gets the bits as an argument, so processors other
    // than the test machine's can be tried.
    const uint32_t wideLeaf1 = pclmul | sse41 | osxsave | avx;
    const struct {
        Crc32Processor cpu;
        Crc32Path path;
        const char* why;
    } cases[] = {
            {{0, 0, 0, 0}, Crc32Path::table, "nothing"},
            {{pclmul, 0, 0, 0}, Crc32Path::table, "PCLMULQDQ without SSE4.1"},
            {{sse41, 0, 0, 0}, Crc32Path::table, "SSE4.1 without PCLMULQDQ"},
            {{(1u << 20) | (1u << 0), 0, 0, 0}, Crc32Path::table, "SSE4.2 and SSE3 are not the bits asked for"},
            {{pclmul | sse41, 0, 0, 0}, Crc32Path::carryless, "both"},
            {{~0u & ~pclmul, ~0u, ~0u, ~0ull}, Crc32Path::table, "all but PCLMULQDQ"},
            {{~0u & ~sse41, ~0u, ~0u, ~0ull}, Crc32Path::table, "all but SSE4.1"},
            {{wideLeaf1, avx2, vpclmul, 0x7}, Crc32Path::carrylessWide, "everything the wide path needs"},
            {{~0u, ~0u, ~0u, ~0ull}, Crc32Path::carrylessWide, "everything"},
            {{wideLeaf1, avx2, 0, 0x7}, Crc32Path::carryless, "no VPCLMULQDQ"},
            {{wideLeaf1, 0, vpclmul, 0x7}, Crc32Path::carryless, "no AVX2"},
            {{wideLeaf1 & ~avx, avx2, vpclmul, 0x7}, Crc32Path::carryless, "no AVX"},
            {{wideLeaf1 & ~osxsave, avx2, vpclmul, 0x7},
             Crc32Path::carryless,
             "the system does not say it saves state"},
            {{wideLeaf1, avx2, vpclmul, 0x3}, Crc32Path::carryless, "the system does not save the upper halves"},
            {{wideLeaf1, avx2, vpclmul, 0x5}, Crc32Path::carryless, "the system does not save the lower halves"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(crc32PathFor(c.cpu), c.path) << c.why;
}

TEST(Crc32, VariantsAgree) {
    // A default argument is not part of a function pointer's type, so slice16Prefetch, which takes
    // a fourth argument, is wrapped in lambdas: once with its default and once with 0.
    const std::pair<const char*, Crc32Function> variants[] = {
            {"bitwise", crc32variants::bitwise},
            {"bitwiseBranchless", crc32variants::bitwiseBranchless},
            {"tableless", crc32variants::tableless},
            {"nibble", crc32variants::nibble},
            {"byte", crc32variants::byte},
            {"slice4", crc32variants::slice4},
            {"slice8", crc32variants::slice8},
            {"slice8x4", crc32variants::slice8x4},
            {"slice16Prefetch",
             [](const void* d, uint32_t n, uint32_t p) { return crc32variants::slice16Prefetch(d, n, p); }},
            {"slice16Prefetch(0)",
             [](const void* d, uint32_t n, uint32_t p) { return crc32variants::slice16Prefetch(d, n, p, 0); }},
    };
    // Reading starts at offset 3. Lengths go from 0 to 100 one by one, then by 37 up to 1469, so
    // at most 1472 of the 1500 bytes are reached.
    std::vector<uint8_t> data = randomBytes(1500, 4);
    for (auto [name, fn] : variants)
        for (size_t length = 0; length <= data.size(); length += (length < 100 ? 1 : 37)) {
            uint32_t want = zlibCrc(data.data() + 3, length, 0xDEADBEEF);
            ASSERT_EQ(fn(data.data() + 3, uint32_t(length), 0xDEADBEEF), want) << name << " " << length;
        }
}

TEST(Crc32, CombineEqualsZlib) {
    std::vector<uint8_t> data = randomBytes(3000, 5);
    for (size_t split : {size_t(0), size_t(1), size_t(63), size_t(1000), size_t(2999), size_t(3000)}) {
        uint32_t a = crc32(data.data(), uint32_t(split));
        uint32_t b = crc32(data.data() + split, uint32_t(data.size() - split));
        // The third argument is the length of the second piece, not of the first. Splits at 0 and
        // 3000 leave one side empty.
        EXPECT_EQ(crc32Combine(a, b, data.size() - split), crc32(data.data(), uint32_t(data.size()))) << split;
        EXPECT_EQ(crc32Combine(a, b, data.size() - split),
                  static_cast<uint32_t>(crc32_combine(a, b, static_cast<z_off_t>(data.size() - split))));
    }
    // With a second length of 0 the first checksum comes back unchanged, and 0x5555 has no effect.
    EXPECT_EQ(crc32Combine(0xABCDEF01u, 0x5555u, 0), 0xABCDEF01u);
}

} // namespace
