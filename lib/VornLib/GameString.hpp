#pragma once
// The game's string: characters inline while the capacity is below 16, else in a game-heap block.
// Assignments go through the game's own routines, so the game may grow or free what the program made.
#include <cstdint>
#include <string>
#include "VornLib/Layout.hpp"

namespace VornLib {

class GameString {
public:
    GameString();
    GameString(const GameString& other);
    explicit GameString(const char* text);
    ~GameString();

    GameString& operator=(const GameString& other);
    GameString& operator=(const char* text);

    const char* c_str() const;
    std::uint32_t size() const { return _length; }
    std::uint32_t capacity() const { return _capacity; }
    operator std::string() const { return std::string(c_str(), _length); }

    static constexpr std::uint32_t inlineCapacity = 15;

private:
    std::uint32_t _unused;
    union {
        char _chars[16];
        char* _heap;
    };
    std::uint32_t _length;
    std::uint32_t _capacity;
};

VORNLIB_CHECK_SIZE(GameString, 28);

} // namespace VornLib
