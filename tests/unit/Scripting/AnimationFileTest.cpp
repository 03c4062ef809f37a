/*
 * Checks that animationKind goes by the exact, case-sensitive ending: a bare ".lua" counts as a
 * script, while "lua", "intro.LUA", "intro.luac" and the empty string are unknown.
 */
#include <gtest/gtest.h>
#include "Scripting/AnimationFile.hpp"

TEST(AnimationFile, KindFollowsTheExactEnding) {
    struct Case {
        const char* file;
        AnimationKind kind;
    } cases[] = {
            {"packs/demo/intro.lua", AnimationKind::lua},
            {"packs/demo/outro.dll", AnimationKind::dll},
            {".lua", AnimationKind::lua},
            {".dll", AnimationKind::dll},
            {"intro.LUA", AnimationKind::unknown},
            {"intro.DLL", AnimationKind::unknown},
            {"lua", AnimationKind::unknown},
            {"", AnimationKind::unknown},
            {"intro.lua.txt", AnimationKind::unknown},
            {"intro.luac", AnimationKind::unknown},
            {"intro.gif", AnimationKind::unknown},
    };
    for (const Case& c : cases) {
        // Streaming the name shows which row failed, as the loop doesn't stop there.
        EXPECT_EQ(c.kind, animationKind(c.file)) << c.file;
    }
}
