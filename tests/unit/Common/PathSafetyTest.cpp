#include <gtest/gtest.h>
#include "Common/PathSafety.hpp"
#include <optional>
#include <string>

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

TEST(PathSafety, PathInsidePack) {
    struct Case {
        const char* path;
        const char* folder;
        std::optional<std::string> rest;
    };
    const Case cases[] = {
            {"packs/demo/story.txt", "packs\\demo\\", "story.txt"},
            {"packs\\demo\\story.txt", "packs/demo", "story.txt"},
            {"PACKS/Demo/sub/story.txt", "packs/demo/", "sub/story.txt"},
            {"Z:\\game\\packs\\demo\\a.txt", "Z:\\game\\packs\\demo\\", "a.txt"},
            // The folder's whole name: a neighbour that starts with it is outside.
            {"packs/demo2/story.txt", "packs/demo/", std::nullopt},
            {"packs/demo", "packs/demo/", std::nullopt},
            {"packs/demo/", "packs/demo/", std::nullopt},
            {"packs/demo/../other/story.txt", "packs/demo/", std::nullopt},
            {"packs/demo/.. /x.txt", "packs/demo/", std::nullopt},
            {"packs/demo//etc/x", "packs/demo/", std::nullopt},
            {"packs/demo/a.txt:stream", "packs/demo/", std::nullopt},
            {"other/story.txt", "packs/demo/", std::nullopt},
            {"story.txt", "", std::nullopt},
            {"/story.txt", "/", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pathInsidePack(c.path, c.folder), c.rest) << c.path << " in " << c.folder;
    }
}
