#pragma once
// The host's key repeat: a held direction counter c (negative: left or up) steps on its first frame,
// then every 6 frames from 36 on. No host, no globals.
#include <cstdint>

namespace KeyRepeat {

inline bool stepsBack(std::int32_t c) {
    return c == -1 || (c <= -36 && c % 6 == 0);
}

inline bool stepsForward(std::int32_t c) {
    return c == 1 || (c >= 36 && c % 6 == 0);
}

} // namespace KeyRepeat
