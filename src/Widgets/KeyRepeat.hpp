#pragma once
// Key repeat, the one home of the held-key rules. No host, no globals.
//
// The host's list repeat: a held direction counter c (negative: left or up) steps on its first frame,
// then every 6 frames from 36 on (stepsBack, stepsForward).
//
// The mod's own menus (the pause menus, the asset picker, the pack editor's lists and pages, the text
// box) step one frame later than the host's lists: on the first frame, then every 6th frame held past
// 36, so 36 itself does not step (the ...Past36 rules). The players and the tests learned the
// menus this way; keep the two apart.
#include <cstdint>

namespace KeyRepeat {

inline bool stepsBack(std::int32_t c) {
    return c == -1 || (c <= -36 && c % 6 == 0);
}

inline bool stepsForward(std::int32_t c) {
    return c == 1 || (c >= 36 && c % 6 == 0);
}

// A key held for `frames` frames acts on its first frame, then on the frames past 36 that are
// multiples of the period (6 for most keys; the text box moves its caret every 3).
inline bool repeatsPast36(std::uint32_t frames, std::uint32_t period = 6) {
    return frames == 1 || (frames > 36 && frames % period == 0);
}

inline bool stepsBackPast36(std::int32_t c) {
    return c < 0 && repeatsPast36(static_cast<std::uint32_t>(-static_cast<std::int64_t>(c)));
}

inline bool stepsForwardPast36(std::int32_t c) {
    return c > 0 && repeatsPast36(static_cast<std::uint32_t>(c));
}

// The pause menus' form: -1, 0 or 1.
inline int stepPast36(std::int32_t c) {
    if (stepsForwardPast36(c)) {
        return 1;
    }
    if (stepsBackPast36(c)) {
        return -1;
    }
    return 0;
}

} // namespace KeyRepeat
