/*
 * Sorts a file name by its last four characters: "intro.lua" is lua, while "intro.LUA" and "lua"
 * are unknown.
 */
#include "Scripting/AnimationFile.hpp"
#include <cstring>

AnimationKind animationKind(const char* file) {
    std::size_t length = std::strlen(file);
    if (length >= 4 && std::memcmp(file + length - 4, ".lua", 4) == 0) {
        return AnimationKind::lua;
    }
    if (length >= 4 && std::memcmp(file + length - 4, ".dll", 4) == 0) {
        return AnimationKind::dll;
    }
    return AnimationKind::unknown;
}
