#pragma once
// Host routines of the game's heap, strings, fonts, CSV reader, texture manager and sprite classes.
#include "VornLib/Address.hpp"

namespace VornLib::Address {
// Game heap
inline constexpr HostAddress operatorNew = 0x81FBDC;
inline constexpr HostAddress operatorDelete = 0x81F6FA;

// GameString
inline constexpr HostAddress stringAssignString = 0x4020D0;
inline constexpr HostAddress stringAssignChars = 0x402200;

// SWRFont
inline constexpr HostAddress fontCreate = 0x4116D0;
inline constexpr HostAddress fontRelease = 0x411760;
inline constexpr HostAddress fontSetDescription = 0x411840;

// CsvParser
inline constexpr HostAddress csvOpen = 0x40F370;
inline constexpr HostAddress csvClose = 0x40FFD0;
inline constexpr HostAddress csvNextCell = 0x40F7A0;
inline constexpr HostAddress csvNextLine = 0x40F8A0;

// TextureManager
inline constexpr HostAddress textureAllocate = 0x4026A0;
inline constexpr HostAddress textureDeallocate = 0x402810;
inline constexpr HostAddress textureLoad = 0x405030;
inline constexpr HostAddress textureCreateText = 0x4050A0;
inline constexpr HostAddress textureRemove = 0x405110;
inline constexpr HostAddress textureSet = 0x405190;

// Virtual table entries of the host's sprite classes (entry 1 of each; the others follow).
inline constexpr HostAddress spriteVtableEntry1 = 0x8576B0;
inline constexpr HostAddress spriteExVtableEntry1 = 0x857730;
inline constexpr HostAddress bitmapVtableEntry1 = 0x871478;
} // namespace VornLib::Address
