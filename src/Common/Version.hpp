#pragma once
// The program's version, as the title screen, the HTTP client and the packs' version checks show it.

inline constexpr const char* ownVersion = "alpha 0.6.2";
