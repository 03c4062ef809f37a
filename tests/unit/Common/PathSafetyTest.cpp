#include <gtest/gtest.h>
#include "Common/PathSafety.hpp"

TEST(PathSafety, RejectsEveryWayOutOfThePackFolder) {
    const char* unsafe[] = {
            "..",
            "../a",
            "..\\a",
            "a/../b",
            "a\\..\\b",
            "a/..\\b",
            "a\\../b",
            "a/..",
            "a\\..",
            // Windows drops trailing dots and blanks, so these are ".." too.
            "...",
            ".. ",
            "a/.../b",
            "a\\.. \\b",
            "... .",
            // Rooted and drive paths, streams.
            "/etc/passwd",
            "\\windows\\system32",
            "C:\\x",
            "C:x",
            "a:b",
            "file.txt:stream",
    };
    for (const char* path : unsafe) {
        EXPECT_TRUE(isPathUnsafe(path)) << path;
    }
}

TEST(PathSafety, KeepsPathsInsideThePack) {
    const char* safe[] = {
            "",        "a",   "icon.png", "img/icon.png", "img\\icon.png", "a..b", "..a",         "a..",
            ".hidden", "./a", "a/./b",    "a/.b/c",       "x/...y",        "...a", "a b/c d.png",
    };
    for (const char* path : safe) {
        EXPECT_FALSE(isPathUnsafe(path)) << path;
    }
}
