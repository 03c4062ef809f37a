#pragma once
// A combo text, as a trial file's "expected" key holds it: entries such as 5c[20], !j6a:10: or 236b/623b,
// each read into one ComboMove. The trial plays and scores the moves, the editor edits them and prints
// them back: both read a combo text through this one reading.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "VornLib/Records.hpp"

// Where the reading traces its work, a whole line at a time (no '\n'); the console by default, null
// keeps it quiet.
using ComboMoveLog = void (*)(const std::string& line);
extern ComboMoveLog comboMoveLog;
// One printf-style line piece of that trace.
void comboMoveTrace(const char* format, ...);
// The reading the trace follows has ended: a line cut short (by a bad entry) goes out as it is.
void endComboMoveTrace();
// Ends the trace when an entry's reading leaves its scope, failed or not.
struct ComboMoveTraceEnd {
    ComboMoveTraceEnd() = default;
    ComboMoveTraceEnd(const ComboMoveTraceEnd&) = delete;
    ComboMoveTraceEnd& operator=(const ComboMoveTraceEnd&) = delete;
    ~ComboMoveTraceEnd() { endComboMoveTrace(); }
};

// One entry of a combo text.
struct ComboMove {
    // The entry carries a "!". Reading only ever sets it; the editor's move list clears it.
    bool optional = false;
    // The action of each alternative, in the order written.
    std::vector<std::uint16_t> actions;
    // Each alternative as typed, lower-cased; parallel to `actions`.
    std::vector<std::string> names;
    // Frame counts. Read from a text they are 0 to 2147483647, as a trial counts them in a signed
    // 32-bit number; the editor's timing prompt and recorder keep to the same range.
    std::uint32_t chargeTime = 0;
    std::uint32_t delay = 0;
    // The demo input frames of the first alternative.
    std::vector<VornLib::KeyInput> demoInputs;
    // How far the demo (or the editor's preview) has played the move.
    std::uint32_t inputStep = 0;
    std::uint32_t chargeCounter = 0;
    // The alternatives as the move list shows them ("236b (Fantasy Seal)"), a charged one marked.
    std::string displayName;
    // The entry's text, as cut from the combo text or typed.
    std::string source;
    // The last reading succeeded. The editor prints an entry that never read as its text, so that
    // saving a trial whose combo does not read keeps what the file said.
    bool parsed = false;

    // Reads `source` into the other members for the given player character. Throws
    // std::invalid_argument with the text shown to the user; the move is then partly rewritten (each
    // member keeps its value until its part of the text has read) and `parsed` is false.
    void parse(std::int32_t character);
};

using ComboMoves = std::vector<std::unique_ptr<ComboMove>>;

// Cuts a combo text into entry texts: spaces separate entries except inside parentheses. A trailing
// space or an empty text leaves an empty last entry, which fails to read.
std::vector<std::string> splitComboText(const std::string& text);
// Replaces `moves` with one move per entry of `text`, then reads them in order. The first bad entry
// throws its std::invalid_argument; `moves` then holds every entry, those from the failing one on
// unread (their `source` only).
void parseCombo(const std::string& text, std::int32_t character, ComboMoves& moves);

// Resolves one alternative to its action id and sets `display` to its text in the move list.
// A skill written by slot ("dskill1b") is rewritten to its motion form ("d236b").
// Throws a std::exception when the name is unknown.
std::uint16_t moveNameToAction(std::int32_t character, std::string& name, std::string& display);

// A move's display name from its alternatives' display texts: a charged move shows its button part in
// brackets (5[c], j6[a], mpp[5]).
std::string displayNameOf(const std::string& display, std::uint32_t chargeTime);
