#pragma once
// The editor's combo: one EditorMove per entry of the combo text, read with the trial's own entry
// steps (Trial/ComboTrial/ExpectedMove.hpp) so that every text the editor accepts plays the same in a
// trial, and printed back to a text that a trial reads to the same moves.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "VornLib/Records.hpp"

class EditorMove {
public:
    // The entry carries a "!". Parsing only ever sets it; the move list's toggle clears it.
    bool optional = false;
    std::vector<std::uint16_t> actions;
    // Each alternative as typed, lower-cased; parallel to `actions`.
    std::vector<std::string> names;
    std::uint32_t chargeTime = 0;
    std::uint32_t delay = 0;
    // Demo input frames of the first alternative.
    std::vector<VornLib::KeyInput> inputs;
    std::uint32_t inputStep = 0;
    std::uint32_t chargeCounter = 0;
    std::string displayName;
    // The entry's text, typed or read.
    std::string source;
    // The last parse succeeded. An entry that never parsed prints as its text, so that saving a
    // trial whose combo does not read keeps what the file said.
    bool parsed = false;

    // Parses `source` into the other fields for the player's character. Throws std::invalid_argument
    // with the text shown to the user; the record is then partly rewritten.
    void parse(std::int32_t character);

    // "Charge 30|Delay 0".
    std::string timingText() const;
};

using EditorMoves = std::vector<std::unique_ptr<EditorMove>>;

// Cuts a text into entry texts as the trial does: spaces separate, except inside parentheses.
// A trailing space or an empty text leaves an empty last entry, which fails to parse.
std::vector<std::string> splitComboText(const std::string& text);

// Rebuilds `moves` from a combo text. The first entry that fails ends it with its error; `moves` then
// holds every entry of the text, those from the failing one on unparsed.
void parseCombo(const std::string& text, std::int32_t character, EditorMoves& moves);
// The combo of a trial file as the editor opens it: a failing entry shows an "Invalid combo string"
// warning (none for a file without a combo), and the entries from it on keep their text.
void readComboLeniently(const std::string& text, std::int32_t character, EditorMoves& moves,
                        const std::function<void(const std::string& text, const std::string& caption)>& warn);

// The name an action prints as: the first name of the move table holding it, with "44" as "d4", "66"
// as "d6" and "1a" as "2a" (but for character 5, whose 1a is its own move). None for an unknown action.
std::optional<std::string> printedActionName(std::uint16_t action, std::int32_t character);

// One move as text ("!5a/5b[30]:12"); flight (214) and skills (500 to 599) print as typed.
// Throws std::invalid_argument "Cannot find action string for action <id>".
std::string moveText(const EditorMove& move, std::int32_t character);
// The moves as one text, separated by spaces; the "expected" value of the trial file.
std::string comboToString(const EditorMoves& moves, std::int32_t character);

// What the recorder keeps of one action of the player.
struct RecordedAction {
    // Frames since the previous recorded action.
    std::uint32_t delay = 0;
    std::uint32_t holdFrames = 0;
    std::uint16_t action = 0;
    // The player's speed, which names the direction of a flight.
    float horizontalSpeed = 0;
    float verticalSpeed = 0;
};

// The move a recorded action stands for. A name that does not resolve, or a move without demo inputs,
// throws (the recorder decides what to do with it).
std::unique_ptr<EditorMove> moveFromRecordedAction(const RecordedAction& recorded, std::int32_t character);
