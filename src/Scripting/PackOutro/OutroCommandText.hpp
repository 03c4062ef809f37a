#pragma once
// The text side of a pack outro's command lines: splitting a line into its command and arguments, and
// reading the arguments of "playBGM", "color" and "background". No drawing and no game here, so the
// rules are tested natively. Every reader throws std::invalid_argument with the text shown to the
// player; none reads beyond the string it is given.
#include <cstdint>
#include <optional>
#include <string>

namespace OutroText {

struct CommandLine {
    std::string name; // up to the first blank, or the whole line
    std::string args; // after that blank (further blanks kept), empty without one
};
CommandLine splitCommand(const std::string& line);

struct LoopPoints {
    float start = 0;
    float end = 0;
};

struct MusicRequest {
    std::string path;
    std::optional<LoopPoints> loop; // none: the music plays without loop points
};
// A path, or a path between double quotes, optionally followed by a loop start and a loop end in
// seconds (a single number sets both).
MusicRequest readMusicRequest(const std::string& args);

struct Rgb {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
};

struct TextColors {
    Rgb bottom;
    Rgb top;
};
// "RRGGBB" sets both edges, "RRGGBB RRGGBB" the lower then the upper one. On a bad upper colour the
// new lower colour is already in colors when the error leaves.
void readColors(const std::string& args, TextColors& colors);

std::uint32_t readBackgroundIndex(const std::string& args);

// The C library's unsigned long reading as the game's compiler has it (32 bits): leading white space,
// an optional sign (a minus negates modulo 2^32), an optional "0x" in base 16, the digits up to the
// first other character. Nothing without a digit or above 4294967295.
std::optional<std::uint32_t> readUnsigned32(const std::string& text, int base);

// Every "{{pack_path}}" of line replaced by packPath, each once, left to right: a folder name that
// holds the token is inserted as it is and never searched again.
std::string replacePackPath(const std::string& line, const std::string& packPath);

} // namespace OutroText
