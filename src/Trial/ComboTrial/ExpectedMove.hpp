#pragma once
// The "expected" string of a combo trial: entries such as 5c[20], !j6a:10: or 236b/623b.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "VornLib/Records.hpp"

// Where the parser traces its work, a whole line at a time (no '\n'); the console by default, null
// keeps it quiet.
using ExpectedMoveLog = void (*)(const std::string& line);
extern ExpectedMoveLog expectedMoveLog;
// One printf-style line piece of that trace.
void expectedMoveTrace(const char* format, ...);
// The reading the trace follows has ended: a line cut short (by a bad entry) goes out as it is.
void endExpectedMoveTrace();
// Ends the trace when an entry's reading leaves its scope, failed or not.
struct ExpectedMoveTraceEnd {
    ExpectedMoveTraceEnd() = default;
    ExpectedMoveTraceEnd(const ExpectedMoveTraceEnd&) = delete;
    ExpectedMoveTraceEnd& operator=(const ExpectedMoveTraceEnd&) = delete;
    ~ExpectedMoveTraceEnd() { endExpectedMoveTrace(); }
};

// One entry of the "expected" string. The display sprite is made from `_name` by the trial.
class ExpectedMove {
public:
    bool _optional = false;
    std::vector<std::uint16_t> _alternatives;
    std::int32_t _chargeTime = 0;
    std::int32_t _delay = 0;
    std::vector<VornLib::KeyInput> _demoInputs;
    std::int32_t _inputStep = 0;
    std::int32_t _chargeCounter = 0;
    // The display name once parsed.
    std::string _name;
    // The entry exactly as cut from the string.
    std::string _source;

    // Fills every other member from `_source` for the given player character.
    // Throws std::invalid_argument with a message for the user.
    void parseExpectedMove(std::int32_t character);
};

// Cuts the string into entry texts: spaces separate entries except inside parentheses.
std::vector<std::string> splitExpectedCombo(const std::string& expected);
// Replaces `moves` with the parsed entries of `expected`; the first bad entry throws
// std::invalid_argument.
void parseExpectedCombo(const std::string& expected, std::int32_t character,
                        std::vector<std::unique_ptr<ExpectedMove>>& moves);

// Resolves one alternative to its action id and sets `display` to its text in the move list.
// A skill written by slot ("dskill1b") is rewritten to its motion form ("d236b").
// Throws a std::exception when the name is unknown.
std::uint16_t moveNameToAction(std::int32_t character, std::string& name, std::string& display);

// The steps of reading one entry, shared with the editor so that both read a combo text alike.

// An entry's marks, brackets and colons taken apart: the lower-cased name text, the charge text
// (between "[" and "]") and the delay text (after ":"). Throws the "Multiple ..." errors.
struct MoveEntryText {
    bool optional = false;
    std::string name;
    std::string charge;
    std::string delay;
};
MoveEntryText scanMoveEntry(const std::string& source);

// The name text's alternatives (cut at "/") resolved in order. On failure, "<alternative> is not a
// recognized move name", with the alternatives resolved so far kept.
struct ResolvedAlternatives {
    std::vector<std::uint16_t> actions;
    // Each alternative as written.
    std::vector<std::string> names;
    // The first alternative as the resolution left it: the key of its demo inputs.
    std::string firstName;
    // The display texts joined with "/".
    std::string display;
};
void resolveAlternatives(const std::string& nameText, std::int32_t character, ResolvedAlternatives& resolved);

// A charge or delay text as a frame count: a leading base-10 number from 0 to 2147483647.
std::optional<std::int32_t> readFrameCount(const std::string& text);

// The display of a charged move: its button part in brackets (5[c], j6[a], mpp[5]).
std::string chargeMarked(const std::string& display);
