/*
 * Runs tables of paths through the checks that keep a pack's files inside its folder. The first
 * tests judge a relative path by its text alone, the next ones resolve a path against a working
 * folder, and FileInsidePack combines resolving with containment. Expected results follow Windows
 * naming rules, where both slashes separate, trailing dots and blanks vanish and device names are
 * reserved in any folder.
 */
#include <gtest/gtest.h>
#include "Common/PathSafety.hpp"
#include <optional>
#include <string>

TEST(PathSafety, RejectsEveryWayOutOfThePackFolder) {
    // Both slashes appear alone and mixed, because a check that splits on one kind would miss
    // "a\..\b" or "a/..\b". The COM and LPT entries with bytes above 0x7F use superscript digits,
    // which Windows accepts as device numbers; they appear both as UTF-8 (C2 B9) and as a single
    // byte (B9).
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
            // Devices, in any component, case and extension, with the dots and blanks Windows drops.
            "CON",
            "con.txt",
            "con .txt",
            "CON..",
            "nul ",
            "sub/AUX.lua",
            "a\\Prn\\b",
            "COM1.lua",
            "com9",
            "LPT1.tar.gz",
            "conin$",
            "CONOUT$.log",
            "COM\xC2\xB9.txt",
            "lpt\xC2\xB3",
            "COM\xB2",
            "LPT\xB9.x",
    };
    for (const char* path : unsafe) {
        EXPECT_TRUE(isPathUnsafe(path)) << path;
    }
}

TEST(PathSafety, KeepsPathsInsideThePack) {
    // Dots are harmless when other characters remain in the component: "..a" and "x/...y" are
    // ordinary names, and "a.." merely loses its dots. A device number is exactly one digit from 1
    // to 9, so "COM10" and "com0" pass. The empty path passes too.
    const char* safe[] = {
            "",
            "a",
            "icon.png",
            "img/icon.png",
            "img\\icon.png",
            "a..b",
            "..a",
            "a..",
            ".hidden",
            "./a",
            "a/./b",
            "a/.b/c",
            "x/...y",
            "...a",
            "a b/c d.png",
            // Only look like devices.
            "console.png",
            "nul_icon.png",
            "COM10.txt",
            "com0",
            "LPT",
            "a/con_b",
            "CONIN",
            "COM\xC2\xB4",
            "xCOM1",
            "COM1x.txt",
    };
    for (const char* path : safe) {
        EXPECT_FALSE(isPathUnsafe(path)) << path;
    }
}

TEST(PathSafety, ResolvesAsWindowsOpens) {
    struct Case {
        const char* path;
        const char* working;
        // Empty when the location cannot be told for certain, so a caller gets no path rather than
        // a guessed one.
        std::optional<std::string> full;
    };
    // Results use forward slashes with repeated ones merged. "./a/./b/../c" in Z:/g drops the dots
    // and b, giving Z:/g/a/c. A path that starts with one slash takes the drive of the working
    // folder, while "//server/share" acts as a root of its own. "../../x" in Z:/g gives nothing:
    // the first step up reaches the drive's root and the second would leave it.
    const Case cases[] = {
            {"packs/demo/story.txt", "Z:\\game", "Z:/game/packs/demo/story.txt"},
            {"packs\\demo\\\\story.txt", "Z:\\game\\", "Z:/game/packs/demo/story.txt"},
            {"Z:\\game\\packs\\demo\\/anim.lua", "C:\\x", "Z:/game/packs/demo/anim.lua"},
            {"./a/./b/../c", "Z:/g", "Z:/g/a/c"},
            {"a/.../b", "Z:/g", "Z:/g/b"},
            {"a. /b ", "Z:/g", "Z:/g/a/b"},
            {"../up.txt", "Z:/g/h", "Z:/g/up.txt"},
            {"\\rooted\\x", "Z:/g", "Z:/rooted/x"},
            {"//server/share/a/../b", "Z:/g", "//server/share/b"},
            {"/tmp/p//x", "/home/u", "/tmp/p/x"},
            {"x", "/home/u/", "/home/u/x"},
            // Nothing sure to say: a drive's own folder, the device namespaces, above the root.
            {"C:x", "Z:/g", std::nullopt},
            {"\\\\?\\C:\\x", "Z:/g", std::nullopt},
            {"\\\\.\\COM1", "Z:/g", std::nullopt},
            {"../../x", "Z:/g", std::nullopt},
            {"Z:/..", "C:/", std::nullopt},
            {"x", "relative", std::nullopt},
            {"//server", "Z:/g", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolvePath(c.path, c.working), c.full) << c.path << " in " << c.working;
    }
}

TEST(PathSafety, FileInsidePack) {
    struct Case {
        const char* path;
        const char* folder;
        std::optional<std::string> full;
    };
    // The game runs in Z:\game; its packs folder may be named from there or in full.
    const std::string working = "Z:\\game";
    // The folder matches without regard to case or a trailing slash, but the result keeps the
    // path's own spelling, as in Z:/game/PACKS/Demo/sub/story.txt. The match must end at a
    // separator, so "packs/demo2/story.txt" is not inside "packs/demo/", and the folder itself is
    // not a file within it. Going up is fine as long as the path stays inside:
    // "packs/demo/sub/../a.txt" resolves to a.txt in the pack.
    const Case cases[] = {
            {"packs/demo/story.txt", "Z:\\game\\packs\\demo\\", "Z:/game/packs/demo/story.txt"},
            {"packs\\demo\\story.txt", "packs/demo", "Z:/game/packs/demo/story.txt"},
            {"PACKS/Demo/sub/story.txt", "packs/demo/", "Z:/game/PACKS/Demo/sub/story.txt"},
            // The pack's folder with a separator after it, as scripts build paths from packPath.
            {"Z:\\game\\packs\\demo\\/anim.lua", "Z:\\game\\packs\\demo\\", "Z:/game/packs/demo/anim.lua"},
            {"Z:/game/packs/demo//sub//a.lua", "Z:\\game\\packs\\demo\\", "Z:/game/packs/demo/sub/a.lua"},
            {"packs/demo/sub/../a.txt", "packs/demo/", "Z:/game/packs/demo/a.txt"},
            // Leaving the pack, in every form.
            {"packs/demo2/story.txt", "packs/demo/", std::nullopt},
            {"packs/demo", "packs/demo/", std::nullopt},
            {"packs/demo/", "packs/demo/", std::nullopt},
            {"packs/demo/../other/story.txt", "packs/demo/", std::nullopt},
            {"packs/demo/.. /other/x.txt", "packs/demo/", std::nullopt},
            {"packs/demo/a.txt:stream", "packs/demo/", std::nullopt},
            {"other/story.txt", "packs/demo/", std::nullopt},
            {"story.txt", "packs/demo/", std::nullopt},
            {"C:packs/demo/x", "packs/demo/", std::nullopt},
            {"\\\\?\\Z:\\game\\packs\\demo\\x", "packs/demo/", std::nullopt},
            {"\\\\server\\share\\x", "packs/demo/", std::nullopt},
            // Devices inside the pack are no files.
            {"packs/demo/COM1.lua", "packs/demo/", std::nullopt},
            {"packs/demo/sub/aux.txt", "packs/demo/", std::nullopt},
            {"packs/demo/con .txt", "packs/demo/", std::nullopt},
            {"packs/demo/CONOUT$", "packs/demo/", std::nullopt},
            {"packs/demo/LPT\xC2\xB9.txt", "packs/demo/", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileInsidePack(c.path, c.folder, working), c.full) << c.path << " in " << c.folder;
    }
}

// Ties the two functions together, so that a name refused on its own is also refused as a folder
// in the middle of a path.
TEST(PathSafety, DeviceNamesOneRule) {
    // The same rule holds one component and every component of a path.
    for (const char* name : {"CON", "prn.txt", "Aux .x", "nul..", "COM7", "lpt3.a.b", "CONIN$", "conout$ .txt",
                             "COM\xC2\xB9", "LPT\xC2\xB2.txt", "com\xB3"}) {
        EXPECT_TRUE(isDeviceName(name)) << name;
        EXPECT_TRUE(isPathUnsafe(std::string("a/") + name + "/b")) << name;
    }
    // What counts is the part before the first dot, less trailing blanks: "CON_x.txt" leaves
    // "CON_x" and ".con" leaves nothing, so neither is a device. "CONIN" lacks the dollar sign
    // that belongs to the name.
    for (const char* name : {"CONSOLE", "COM", "COM0", "COM10", "LPT0", "NUL_", "CON_x.txt", ".con", "CONIN", ""}) {
        EXPECT_FALSE(isDeviceName(name)) << name;
    }
}
