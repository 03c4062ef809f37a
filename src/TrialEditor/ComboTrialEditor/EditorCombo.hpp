#pragma once
// The editor's side of a combo's moves (Trial/ComboTrial/ComboMove.hpp, read as a trial reads them):
// printed back to a text that a trial reads to the same moves, and made from the recorder's actions.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include "Trial/ComboTrial/ComboMove.hpp"

// The combo of a trial file as the editor opens it: a failing entry shows an "Invalid combo string"
// warning (none for a file without a combo), and the entries from it on keep their text.
void readComboLeniently(const std::string& text, std::int32_t character, ComboMoves& moves,
                        const std::function<void(const std::string& text, const std::string& caption)>& warn);

// The name an action prints as: the first name of the move table holding it, with "44" as "d4", "66"
// as "d6" and "1a" as "2a" (but for character 5, whose 1a is its own move). None for an unknown action.
std::optional<std::string> printedActionName(std::uint16_t action, std::int32_t character);

// One move as text ("!5a/5b[30]:12"); flight (214) and skills (500 to 599) print as typed, and a move
// that did not read prints as its source.
// Throws std::invalid_argument "Cannot find action string for action <id>".
std::string moveText(const ComboMove& move, std::int32_t character);
// The moves as one text, separated by spaces; the "expected" value of the trial file.
std::string comboToString(const ComboMoves& moves, std::int32_t character);

// A move's charge and delay as the move list shows them: "Charge 30|Delay 0".
std::string timingText(const ComboMove& move);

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
std::unique_ptr<ComboMove> moveFromRecordedAction(const RecordedAction& recorded, std::int32_t character);
