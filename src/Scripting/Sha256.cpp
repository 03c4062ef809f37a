/*
 * Computes SHA-256 over input that may arrive in pieces of any size. update sends whole 64-byte
 * blocks to compress and keeps a remainder in _buffer; finish pads, then writes the state out as
 * the digest. Padding goes through update as well and so changes the state, which is why an object
 * gives one digest and a new message needs a new object.
 */
#include "Scripting/Sha256.hpp"
#include <cstring>

namespace {

constexpr std::uint32_t roundConstants[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must stay within 1 to 31, since a shift by 32 is undefined; the calls here use 2 to 25.
constexpr std::uint32_t rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

} // namespace

Sha256::Sha256()
        : _state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::compress(const std::uint8_t* block) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
        // Assembled big-endian byte by byte, so neither the host's byte order nor the block's
        // alignment matters: 61 62 63 80 gives 0x61626380. The casts come before the shifts
        // because a byte would otherwise be promoted to signed int.
        w[i] = std::uint32_t(block[4 * i]) << 24 | std::uint32_t(block[4 * i + 1]) << 16 |
               std::uint32_t(block[4 * i + 2]) << 8 | std::uint32_t(block[4 * i + 3]);
    }
    for (int i = 16; i < 64; ++i) {
        std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        // Sums wrap modulo 2^32, as the algorithm requires.
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = _state[0], b = _state[1], c = _state[2], d = _state[3];
    std::uint32_t e = _state[4], f = _state[5], g = _state[6], h = _state[7];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
        std::uint32_t choice = (e & f) ^ (~e & g);
        std::uint32_t t1 = h + s1 + choice + roundConstants[i] + w[i];
        std::uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
        std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        std::uint32_t t2 = s0 + majority;
        // Shifted from h down to a so that each variable takes its neighbour's old value; e needs
        // d before d is replaced.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    _state[0] += a;
    _state[1] += b;
    _state[2] += c;
    _state[3] += d;
    _state[4] += e;
    _state[5] += f;
    _state[6] += g;
    _state[7] += h;
}

void Sha256::update(const void* data, std::size_t size) {
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
    _length += size;
    while (size > 0) {
        // Blocks are taken straight from the caller's memory only while nothing is buffered, or
        // bytes would be hashed out of order.
        if (_buffered == 0 && size >= 64) {
            compress(bytes);
            bytes += 64;
            size -= 64;
            continue;
        }
        // With 60 bytes buffered and 10 given, 4 complete the block and the other 6 start the next
        // one.
        std::size_t take = 64 - _buffered < size ? 64 - _buffered : size;
        std::memcpy(_buffer + _buffered, bytes, take);
        _buffered += take;
        bytes += take;
        size -= take;
        if (_buffered == 64) {
            compress(_buffer);
            _buffered = 0;
        }
    }
}

Sha256::Digest Sha256::finish() {
    // Taken before the padding, because update adds the padding to _length too.
    std::uint64_t bits = _length * 8;
    std::uint8_t padding[72] = {0x80};
    // Brings the block to 56 bytes with at least the 0x80 byte added: 3 buffered take 53, while 56
    // buffered take 64 and spill into another block.
    std::size_t padLength = _buffered < 56 ? 56 - _buffered : 120 - _buffered;
    std::uint8_t lengthBytes[8];
    for (int i = 0; i < 8; ++i) {
        lengthBytes[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    }
    update(padding, padLength);
    // These 8 bytes complete the last block, so update compresses it before the state is read.
    update(lengthBytes, 8);
    Digest digest;
    for (int i = 0; i < 8; ++i) {
        digest[4 * i] = static_cast<std::uint8_t>(_state[i] >> 24);
        digest[4 * i + 1] = static_cast<std::uint8_t>(_state[i] >> 16);
        digest[4 * i + 2] = static_cast<std::uint8_t>(_state[i] >> 8);
        digest[4 * i + 3] = static_cast<std::uint8_t>(_state[i]);
    }
    return digest;
}

Sha256::Digest Sha256::of(std::string_view data) {
    Sha256 hash;
    hash.update(data.data(), data.size());
    return hash.finish();
}

std::string Sha256::hex(const Digest& digest) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}
