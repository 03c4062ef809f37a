#pragma once
// The answers of the editor's text prompts read into values or refusals. Nothing here shows a box or
// plays a sound: each reading says what the caller shows.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
// freeFileName and pathInsideFolder, shared with the pack editor.
#include "Common/PathSafety.hpp"
#include "Trial/ComboTrial/ComboMove.hpp"
#include "Trial/ComboTrial/ScoreElement.hpp"

enum class NumberRefusal { notANumber, outOfRange };

// A number as the C library's unsigned long conversion reads it in base 10, for a 32-bit unsigned
// long: leading white space, an optional sign (a minus negates modulo 2^32), digits up to the first
// non-digit, the rest ignored.
struct PromptNumber {
    std::uint32_t value = 0;
    std::optional<NumberRefusal> refusal;
};
PromptNumber readPromptNumber(const std::string& text);

// A number as the C library's double conversion reads it: decimal or hexadecimal, "inf", "nan".
struct PromptReal {
    double value = 0;
    std::optional<NumberRefusal> refusal;
};
PromptReal readPromptReal(const std::string& text);

// A message box the caller shows before its refusal sound.
struct PromptBox {
    std::string text;
    std::string caption;
    bool operator==(const PromptBox&) const = default;
};

// What a prompt's answer did: accepted, refused silently, or refused with a box.
struct PromptOutcome {
    bool accepted = false;
    std::optional<PromptBox> box;
    bool operator==(const PromptOutcome&) const = default;
};

// "Enter new charge time & delay.": two frame counts joined by "&".
struct TimingAnswer {
    std::uint32_t chargeTime = 0;
    std::uint32_t delay = 0;
    PromptOutcome outcome;
};
TimingAnswer readTimingAnswer(const std::string& text);

// "Enter stage id.": 0 to 255. None refuses (silently).
std::optional<std::uint8_t> readStageAnswer(const std::string& text);

// The four score-requirement prompts.
enum class ScoreField { damage, limit, hits, attempts };
// The element with the answer stored, or none to refuse (silently). For attempts, "Infinite" (exactly)
// and 0 both mean unlimited; the damage keeps the 32 bits, so 3000000000 is negative.
std::optional<ScoreElement> answerScorePrompt(ScoreElement element, ScoreField field, const std::string& text);

// The two loop-point prompts, start then end; the end is read first. None refuses (silently).
std::optional<std::pair<double, double>> readLoopPoints(const std::string& startText, const std::string& endText);

// "Enter file moves.": the typed entries inserted after the move at `cursor`, which moves to the first
// of them. A refusal inserts nothing and leaves the cursor.
PromptOutcome addFileMoves(ComboMoves& moves, std::uint32_t& cursor, const std::string& text, std::int32_t character);
// "Enter corrected move.": the move parsed anew from the text; on a parse failure it is parsed again
// from `previousText`, which restores it.
PromptOutcome correctMove(ComboMove& move, const std::string& text, const std::string& previousText,
                          std::int32_t character);
// "Enter new combo.": the moves rebuilt from the text; on a failure rebuilt from `previousText`.
PromptOutcome replaceCombo(ComboMoves& moves, const std::string& text, const std::string& previousText,
                           std::int32_t character);
