/*
 * Checks crc32, its variants and crc32Combine against zlib, which serves as the reference. The
 * input is random bytes from fixed seeds, so a failure comes back on the next run. Lengths, start
 * offsets and block borders are varied, because fast versions handle the odd bytes at either end
 * separately from the bulk.
 */
#include "Network/Crc32.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

// zlib takes the previous value first, while crc32 here takes it last.
uint32_t zlibCrc(const uint8_t* p, size_t n, uLong previous = 0)
{
    return static_cast<uint32_t>(::crc32(previous, p, static_cast<uInt>(n)));
}

std::vector<uint8_t> randomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> b(n);
    for (auto& x : b)
        x = static_cast<uint8_t>(rng());
    return b;
}

TEST(Crc32, EmptyBlockKeepsThePreviousValue)
{
    EXPECT_EQ(crc32(nullptr, 0, 0), 0u);
    EXPECT_EQ(crc32("", 0, 0x12345678u), 0x12345678u);
    EXPECT_EQ(crc32("123456789", 9, 0), 0xCBF43926u);  // the standard check value
}

TEST(Crc32, EqualsZlibForEveryLengthAndAlignment)
{
    // The longest read is 4096 bytes from an offset of at most 7, so 4103 bytes would do.
    std::vector<uint8_t> data = randomBytes(4200, 1);
    for (size_t length = 0; length <= 4096; ++length) {
        size_t offset = length % 8;  // unaligned starts too
        ASSERT_EQ(crc32(data.data() + offset, uint32_t(length)), zlibCrc(data.data() + offset, length))
            << "length " << length;
    }
}

TEST(Crc32, ChainsAcrossBlocks)
{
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
            // Blocks are 0 to 299 bytes long, so empty ones are chained too; the last is cut to
            // what remains.
            size_t n = std::min<size_t>(rng() % 300, data.size() - at);
            crc = crc32(data.data() + at, uint32_t(n), crc);
            at += n;
        }
        ASSERT_EQ(crc, whole) << round;
    }
}

TEST(Crc32, VariantsAgree)
{
    using Fn = uint32_t (*)(const void*, uint32_t, uint32_t);
    // slice16Prefetch has a fourth parameter, and default arguments are lost through a function
    // pointer, so lambdas wrap it.
    const std::pair<const char*, Fn> variants[] = {
        {"bitwise", crc32variants::bitwise},
        {"bitwiseBranchless", crc32variants::bitwiseBranchless},
        {"tableless", crc32variants::tableless},
        {"nibble", crc32variants::nibble},
        {"byte", crc32variants::byte},
        {"slice4", crc32variants::slice4},
        {"slice8", crc32variants::slice8},
        {"slice8x4", crc32variants::slice8x4},
        {"slice16Prefetch", [](const void* d, uint32_t n, uint32_t p) { return crc32variants::slice16Prefetch(d, n, p); }},
        {"slice16Prefetch(0)",
         [](const void* d, uint32_t n, uint32_t p) { return crc32variants::slice16Prefetch(d, n, p, 0); }},
    };
    std::vector<uint8_t> data = randomBytes(1500, 4);
    // Every length below 100, where the leftover bytes matter most, then steps of 37.
    for (auto [name, fn] : variants)
        for (size_t length = 0; length <= data.size(); length += (length < 100 ? 1 : 37)) {
            uint32_t want = zlibCrc(data.data() + 3, length, 0xDEADBEEF);
            ASSERT_EQ(fn(data.data() + 3, uint32_t(length), 0xDEADBEEF), want) << name << " " << length;
        }
}

TEST(Crc32, CombineEqualsZlib)
{
    std::vector<uint8_t> data = randomBytes(3000, 5);
    // 0 and 3000 leave one half empty. The second half's value starts from 0, and its length must
    // be passed along.
    for (size_t split : {size_t(0), size_t(1), size_t(63), size_t(1000), size_t(2999), size_t(3000)}) {
        uint32_t a = crc32(data.data(), uint32_t(split));
        uint32_t b = crc32(data.data() + split, uint32_t(data.size() - split));
        EXPECT_EQ(crc32Combine(a, b, data.size() - split), crc32(data.data(), uint32_t(data.size()))) << split;
        EXPECT_EQ(crc32Combine(a, b, data.size() - split),
                  static_cast<uint32_t>(crc32_combine(a, b, static_cast<z_off_t>(data.size() - split))));
    }
    // With length 0 the first value comes back, whatever the second is.
    EXPECT_EQ(crc32Combine(0xABCDEF01u, 0x5555u, 0), 0xABCDEF01u);
}

}  // namespace
