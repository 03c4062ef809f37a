#pragma once
// Shared set-up of the host tests: the host range, and the game window with its device when a test
// draws or makes textures.
#include <gtest/gtest.h>
#include "host/Display.hpp"
#include "host/Host.hpp"

namespace HostTest {

inline void installHost() {
    Sim::installHost();
}

// True when the device exists (tests that need it skip otherwise).
inline bool ensureDevice() {
    Sim::installHost();
    static bool created = Sim::Display::create();
    return created;
}

// Live game-heap blocks since the object was made.
class HeapWatch {
public:
    HeapWatch() : _start(Sim::heapStats()) {}
    long liveBlocks() const {
        return static_cast<long>(Sim::heapStats().liveBlocks) - static_cast<long>(_start.liveBlocks);
    }
    long allocations() const { return static_cast<long>(Sim::heapStats().allocations - _start.allocations); }
    long frees() const { return static_cast<long>(Sim::heapStats().frees - _start.frees); }
    long foreignFrees() const { return static_cast<long>(Sim::heapStats().foreignFrees - _start.foreignFrees); }

private:
    Sim::HeapStats _start;
};

} // namespace HostTest
