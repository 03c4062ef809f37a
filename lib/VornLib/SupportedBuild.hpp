#pragma once
// The one host game build this mod supports, as the mod loader identifies it: a 16-byte digest of
// the game executable. Shared by the DLL (CheckVersion) and the host simulation (which hands it over).
#include <array>
#include <cstdint>

namespace VornLib {

inline constexpr std::array<std::uint8_t, 16> supportedBuildDigest = {
        0x5e, 0x1c, 0x92, 0x40, 0xa7, 0x3b, 0x08, 0xd6, 0x71, 0xfe, 0x2d, 0x9a, 0x44, 0xc3, 0x6b, 0x15,
};

} // namespace VornLib
