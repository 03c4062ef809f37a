// crc32 against zlib's crc32 on 64 MiB, side by side: "crc32: <peer time / our time> (<ours> vs <peer>)".
// The 32-bit Windows build names its figure crc32-i686.
#include "Network/Crc32.hpp"

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

template <typename F>
double bestMs(F&& f, int rounds) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

#if defined(__i386__)
constexpr const char* kName = "crc32-i686";
#else
constexpr const char* kName = "crc32";
#endif

} // namespace

int main() {
    const size_t size = size_t(64) << 20;
    std::vector<uint8_t> data(size);
    std::mt19937_64 rng(42);
    for (size_t i = 0; i < size; i += 8) {
        uint64_t v = rng();
        for (int k = 0; k < 8; ++k)
            data[i + k] = uint8_t(v >> (8 * k));
    }
    volatile uint32_t sink = 0;
    uint32_t ours = 0, peer = 0;
    double oursMs = 1e300, peerMs = 1e300;
    // Alternate so that both see the same machine state.
    for (int round = 0; round < 5; ++round) {
        oursMs = std::min(oursMs, bestMs([&] { ours = crc32(data.data(), uint32_t(size), 0); }, 1));
        peerMs = std::min(peerMs, bestMs([&] { peer = uint32_t(::crc32(0uL, data.data(), uInt(size))); }, 1));
    }
    sink = ours ^ peer;
    (void)sink;
    if (ours != peer) {
        std::printf("%s: 0 (mismatch %08x vs %08x)\n", kName, ours, peer);
        return 1;
    }
    std::printf("%s: %.2f (%.1f ms vs %.1f ms)\n", kName, peerMs / oursMs, oursMs, peerMs);
    return 0;
}
