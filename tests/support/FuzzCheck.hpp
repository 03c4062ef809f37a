#pragma once
// What a fuzz target's checks call: a check that does not hold ends the run, so libFuzzer keeps the input.
#include <cstdlib>

inline void require(bool condition) {
    if (!condition)
        std::abort();
}
