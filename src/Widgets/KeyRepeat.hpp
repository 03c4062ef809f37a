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

// The pause menus' rule: -1, 0 or 1; the first frame, then every 6th frame once held past 36.
inline int stepPast36(std::int32_t c) {
    if (c == 1 || (c > 36 && c % 6 == 0)) {
        return 1;
    }
    if (c == -1 || (c < -36 && c % 6 == 0)) {
        return -1;
    }
    return 0;
}

} // namespace KeyRepeat
