#pragma once
// SHA-256 (FIPS 180-4).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    void update(const void* data, std::size_t size);
    // The digest of everything given; the object is then spent.
    Digest finish();

    static Digest of(std::string_view data);
    // Lower-case hexadecimal, 64 characters.
    static std::string hex(const Digest& digest);

private:
    void compress(const std::uint8_t* block);

    std::uint32_t _state[8];
    std::uint8_t _buffer[64];
    std::size_t _buffered = 0;
    std::uint64_t _length = 0; // bytes
};
