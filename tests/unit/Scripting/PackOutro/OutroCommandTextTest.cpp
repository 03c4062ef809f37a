// The pack outro's command lines as text: the command split and the readers of playBGM, color and
// background, with the texts their refusals show.
#include <gtest/gtest.h>
#include <array>
#include <stdexcept>
#include "Scripting/PackOutro/OutroCommandText.hpp"

namespace {

using namespace OutroText;

// The message of the invalid_argument f throws; empty when it throws none.
template <typename F>
std::string refusal(F f) {
    // Catches only invalid_argument, so another exception type escapes and fails the calling test.
    // An empty result means nothing was thrown, so comparing it with a non-empty text checks both
    // the throw and its wording.
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

// The first blank alone separates name from arguments and is dropped; later blanks stay. "text
// two blanks" therefore keeps one leading blank in its arguments, and " text" has an empty name.
TEST(OutroCommandText, SplitsNameAndArguments) {
    struct Case {
        const char* line;
        const char* name;
        const char* args;
    };
    const Case cases[] = {
            {"text Hello world", "text", "Hello world"},
            {"end", "end", ""},
            {"text  two blanks", "text", " two blanks"},
            {" text", "", "text"},
            {"text ", "text", ""},
            {"", "", ""},
    };
    for (const Case& c : cases) {
        const CommandLine split = splitCommand(c.line);
        EXPECT_EQ(split.name, c.name) << c.line;
        EXPECT_EQ(split.args, c.args) << c.line;
    }
}

TEST(OutroCommandText, ReadsMusicRequests) {
    struct Case {
        const char* why;
        const char* args;
        const char* path;
        bool loops;
        float start;
        float end;
    };
    // An unquoted path ends at the first blank, a quoted one at its closing quote or the end of
    // the line. A number is read as far as it goes, so 3s gives 3. Where loops is false, the zeros
    // for start and end are not compared.
    const Case cases[] = {
            {"plain path", "data/bgm/st10.ogg", "data/bgm/st10.ogg", false, 0, 0},
            {"loop points", "data/bgm/st10.ogg 1.5 30", "data/bgm/st10.ogg", true, 1.5f, 30},
            {"one number sets both", "song.ogg 12", "song.ogg", true, 12, 12},
            {"quoted path with a blank", "\"my music/a b.ogg\" 2 40", "my music/a b.ogg", true, 2, 40},
            {"closing quote ends the line", "\"a b.ogg\"", "a b.ogg", false, 0, 0},
            {"closing quote and a blank end the line", "\"a b.ogg\" ", "a b.ogg", false, 0, 0},
            {"no closing quote", "\"a b.ogg 1 2", "a b.ogg 1 2", false, 0, 0},
            {"a lone quote", "\"", "", false, 0, 0},
            {"blank and nothing after", "song.ogg ", "song.ogg", false, 0, 0},
            {"trailing text after numbers", "song.ogg 3s 4s", "song.ogg", true, 3, 4},
            {"empty", "", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const MusicRequest request = readMusicRequest(c.args);
        EXPECT_EQ(request.path, c.path);
        // ASSERT leaves the test here on a mismatch, so the optional is not dereferenced while
        // empty.
        ASSERT_EQ(request.loop.has_value(), c.loops);
        if (c.loops) {
            EXPECT_FLOAT_EQ(request.loop->start, c.start);
            EXPECT_FLOAT_EQ(request.loop->end, c.end);
        }
    }
}

TEST(OutroCommandText, RefusesBadLoopPoints) {
    struct Case {
        const char* args;
        const char* error;
    };
    // One separator is skipped after the path, then the rest splits at blanks. "song.ogg  2"
    // leaves " 2", whose first token is empty, so nothing stands before the blank in the message.
    // 1e99 is well formed but too large for a float, and is refused rather than turned into
    // infinity.
    const Case cases[] = {
            {"song.ogg x 3", "x is not a valid floating number"},
            {"song.ogg 3 y", "y is not a valid floating number"},
            {"song.ogg abc", "abc is not a valid floating number"},
            {"song.ogg 1e99 2", "1e99 is not a valid floating number"},
            // The closing quote's separator is skipped whatever it is; what follows must be numbers.
            {"\"a b.ogg\"x 1 2", " is not a valid floating number"},
            {"song.ogg  2", " is not a valid floating number"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal([&] { readMusicRequest(c.args); }), c.error) << c.args;
    }
}

// One number colours both ends; a second one sets the upper. The digits split into bytes from high
// to low, so 123456 gives 0x12, 0x34 and 0x56. Reading stops at the first character that is no hex
// digit, as in 80FF80zz; 0xG is black because just its 0 is read.
TEST(OutroCommandText, ReadsColors) {
    struct Case {
        const char* args;
        Rgb bottom;
        Rgb top;
    };
    const Case cases[] = {
            {"FF0000", {255, 0, 0}, {255, 0, 0}},
            {"FF0000 0000FF", {255, 0, 0}, {0, 0, 255}},
            {"0x123456", {0x12, 0x34, 0x56}, {0x12, 0x34, 0x56}},
            {"\tabcdef", {0xAB, 0xCD, 0xEF}, {0xAB, 0xCD, 0xEF}},
            {"80FF80zz", {0x80, 0xFF, 0x80}, {0x80, 0xFF, 0x80}},
            // Only the low 24 bits are a colour; a minus wraps as the C library does.
            {"FF123456", {0x12, 0x34, 0x56}, {0x12, 0x34, 0x56}},
            {"-1", {255, 255, 255}, {255, 255, 255}},
            {"0xG", {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        TextColors colors;
        readColors(c.args, colors);
        EXPECT_EQ((std::array<int, 3>{colors.bottom.r, colors.bottom.g, colors.bottom.b}),
                  (std::array<int, 3>{c.bottom.r, c.bottom.g, c.bottom.b}))
                << c.args;
        EXPECT_EQ((std::array<int, 3>{colors.top.r, colors.top.g, colors.top.b}),
                  (std::array<int, 3>{c.top.r, c.top.g, c.top.b}))
                << c.args;
    }
}

TEST(OutroCommandText, RefusesBadColors) {
    struct Case {
        const char* args;
        const char* error;
        bool bottomSet; // the lower colour was taken before the upper one failed
    };
    // 100000000 needs 33 bits and is refused, while an eight-digit FF123456 fits in 32 and is
    // read. The message names the failing token, not the whole line: 123456 XY reports XY.
    const Case cases[] = {
            {"GG", "GG is not a valid hexadecimal number", false},
            {"123456 XY", "XY is not a valid hexadecimal number", true},
            {"XY 123456", "XY is not a valid hexadecimal number", false},
            {"", " is not a valid hexadecimal number", false},
            {"100000000", "100000000 is not a valid hexadecimal number", false},
            {"123456 ", " is not a valid hexadecimal number", true},
            // The first blank splits, so a leading one leaves an empty lower colour.
            {" 123456", " is not a valid hexadecimal number", false},
    };
    for (const Case& c : cases) {
        // A new object for each case starts white, so 0xFFFFFF below means that the colour was
        // left alone.
        TextColors colors;
        EXPECT_EQ(refusal([&] { readColors(c.args, colors); }), c.error) << c.args;
        const int bottom = colors.bottom.r << 16 | colors.bottom.g << 8 | colors.bottom.b;
        EXPECT_EQ(bottom, c.bottomSet ? 0x123456 : 0xFFFFFF) << c.args;
        EXPECT_EQ(colors.top.r << 16 | colors.top.g << 8 | colors.top.b, 0xFFFFFF) << c.args;
    }
}

// Leading blanks are skipped and text after the digits is ignored. The number has 32 bits, so
// 4294967295 is the largest accepted and -1 wraps to it; the minus must touch its digit. The
// reader gets only the text, so an accepted number need not belong to a loaded picture.
TEST(OutroCommandText, ReadsBackgroundNumbers) {
    EXPECT_EQ(readBackgroundIndex("1"), 1u);
    EXPECT_EQ(readBackgroundIndex(" 7 and more"), 7u);
    EXPECT_EQ(readBackgroundIndex("4294967295"), 4294967295u);
    EXPECT_EQ(readBackgroundIndex("-1"), 4294967295u);
    const char* bad[] = {"x", "", "4294967296", "- 1"};
    for (const char* args : bad) {
        EXPECT_EQ(refusal([&] { readBackgroundIndex(args); }), std::string(args) + " is not a valid background number.")
                << args;
    }
}

TEST(OutroCommandText, ReplacesThePackPathOncePerToken) {
    struct Case {
        const char* why;
        const char* line;
        const char* packPath;
        const char* result;
    };
    // In the split token the first complete {{pack_path}} is the inner one: {{pack_ stays, P goes
    // in and path}} follows, which gives {{pack_Ppath}}.
    const Case cases[] = {
            {"twice", "a {{pack_path}} b {{pack_path}}", "packs/demo/", "a packs/demo/ b packs/demo/"},
            {"none", "plain line", "packs/demo/", "plain line"},
            {"whole line", "{{pack_path}}", "p/", "p/"},
            // A folder named after the token is inserted once and not searched again.
            {"token in the folder", "x{{pack_path}}y", "packs/{{pack_path}}/", "xpacks/{{pack_path}}/y"},
            {"split token", "{{pack_{{pack_path}}path}}", "P", "{{pack_Ppath}}"},
            {"empty folder", "[{{pack_path}}]", "", "[]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replacePackPath(c.line, c.packPath), c.result) << c.why;
    }
}

} // namespace
