#pragma once
// Memory shared with the host: the game's own operator new and delete, and an allocator over them so
// that standard containers (and the host's double-ended queue) keep their blocks on the game heap.
#include <cstddef>
#include "VornLib/HostDeque.hpp"
#include "VornLib/HostRoutines.hpp"

namespace VornLib {

// The game's operator new; a null result is passed on unchanged.
inline void* gameAlloc(std::size_t size) {
    return hostFunction<void*(__cdecl*)(std::size_t)>(Address::operatorNew)(size);
}

// The game's operator delete, for anything the game heap handed out.
inline void gameFree(void* block) {
    hostFunction<void(__cdecl*)(void*)>(Address::operatorDelete)(block);
}

template <typename T>
struct GameAllocator {
    using value_type = T;

    GameAllocator() = default;
    template <typename U>
    GameAllocator(const GameAllocator<U>&) {}

    T* allocate(std::size_t n) { return static_cast<T*>(gameAlloc(n * sizeof(T))); }
    void deallocate(T* block, std::size_t) { gameFree(block); }

    template <typename U>
    bool operator==(const GameAllocator<U>&) const {
        return true;
    }
    template <typename U>
    bool operator!=(const GameAllocator<U>&) const {
        return false;
    }
};

// The host's double-ended queue on the game heap (a side's deck, a character's hand, the CSV reader).
template <typename T>
using GameDeque = HostDeque<T, GameAllocator<T>>;

} // namespace VornLib
