/*
 * Turns the text typed into the editor's prompts into numbers, score elements, loop points and
 * combo moves, or into a refusal. The two number readers note why a text failed, and the functions
 * above them decide whether that becomes a message box or a silent refusal. Value prompts hand
 * back fresh results and leave storing them to the caller. The three move prompts change the
 * caller's moves in place, so they undo their work when the move parser throws.
 */
#include "TrialEditor/ComboTrialEditor/PromptParsers.hpp"
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include "Common/BoxCaptions.hpp"
#include "Common/LeadingDigits.hpp"

namespace {

// A trial counts charges and delays in signed 32-bit frame counts: a larger one would save a trial
// file that no trial loads.
constexpr std::uint32_t maxFrameCount = 2147483647;
// The largest 32-bit value doubles as the "no limit" mark, so typing 4294967295 for the attempts
// has the same effect as typing 0.
constexpr std::uint32_t unlimitedAttempts = 0xFFFFFFFF;

// One frame count of the timing prompt; `name` is "charge" or "delay".
std::optional<PromptBox> frameCountRefusal(const PromptNumber& number, const std::string& name, const char* caption) {
    // Tested before the range: an unreadable text carries the value 0, which the range test below
    // would let through as a valid frame count.
    if (number.refusal == NumberRefusal::notANumber) {
        return PromptBox{"The " + name + " value is not a valid number.", caption};
    }
    // A typed "-1" also ends here, since it arrives wrapped to 4294967295, above the limit.
    if (number.refusal == NumberRefusal::outOfRange || number.value > maxFrameCount) {
        return PromptBox{"The " + name + " value must be between 0 and " + std::to_string(maxFrameCount), caption};
    }
    return std::nullopt;
}

PromptOutcome refusedWith(PromptBox box) {
    return {false, std::move(box)};
}

} // namespace

// Works on the digits that leadingDigits found, so "12abc" gives 12, while a text without leading
// digits is refused with the value 0.
PromptNumber readPromptNumber(const std::string& text) {
    const std::optional<LeadingDigits> number = leadingDigits(text);
    if (!number) {
        return {0, NumberRefusal::notANumber};
    }
    std::uint64_t magnitude = 0;
    bool tooLarge = false;
    for (const char digit : number->digits) {
        magnitude = magnitude * 10 + std::uint64_t(digit - '0');
        // Clamping after each digit keeps the 64-bit sum small however many digits follow: the
        // next step is at most 4294967295 * 10 + 9. The flag is needed because a clamped value
        // looks the same as a typed 4294967295, which is valid.
        if (magnitude > 0xFFFFFFFFu) {
            tooLarge = true;
            magnitude = 0xFFFFFFFFu;
        }
    }
    if (tooLarge) {
        return {0xFFFFFFFFu, NumberRefusal::outOfRange};
    }
    auto value = static_cast<std::uint32_t>(magnitude);
    // Unsigned subtraction wraps, so "-1" becomes 4294967295 without a refusal; callers with a
    // smaller range must check the value themselves.
    return {number->negative ? static_cast<std::uint32_t>(0u - value) : value, std::nullopt};
}

PromptReal readPromptReal(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    double value = std::strtod(start, &end);
    // strtod leaves the end at the start when it converts nothing, which also covers an empty
    // text.
    if (end == start) {
        return {0, NumberRefusal::notANumber};
    }
    if (errno == ERANGE) {
        return {value, NumberRefusal::outOfRange};
    }
    return {value, std::nullopt};
}

// "30&5" gives charge 30 and delay 5. The first "&" splits the text, so in "1&2&3" the delay is
// read from "2&3" and stops at 2. The charge is checked first, so when both are bad the box names
// the charge. The answer's numbers stay 0 unless both pass.
TimingAnswer readTimingAnswer(const std::string& text) {
    TimingAnswer answer;
    std::size_t separator = text.find('&');
    if (separator == std::string::npos) {
        answer.outcome = refusedWith({"Missing separator.", caption::invalidChargeAndDelay});
        return answer;
    }
    PromptNumber charge = readPromptNumber(text.substr(0, separator));
    if (auto box = frameCountRefusal(charge, "charge", caption::invalidCharge)) {
        answer.outcome = refusedWith(*box);
        return answer;
    }
    PromptNumber delay = readPromptNumber(text.substr(separator + 1));
    if (auto box = frameCountRefusal(delay, "delay", caption::invalidDelay)) {
        answer.outcome = refusedWith(*box);
        return answer;
    }
    answer.chargeTime = charge.value;
    answer.delay = delay.value;
    answer.outcome.accepted = true;
    return answer;
}

std::optional<std::uint8_t> readStageAnswer(const std::string& text) {
    PromptNumber number = readPromptNumber(text);
    // 255 passes and 256 does not; "-1" is refused too, having wrapped to 4294967295.
    if (number.refusal || number.value > 255) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(number.value);
}

// The element is a copy, so a refusal leaves the caller's own untouched. "Infinite" skips the
// number reader for the attempts alone; for another field it is refused as not a number.
std::optional<ScoreElement> answerScorePrompt(ScoreElement element, ScoreField field, const std::string& text) {
    PromptNumber number = field == ScoreField::attempts && text == "Infinite"
                                  ? PromptNumber{unlimitedAttempts, std::nullopt}
                                  : readPromptNumber(text);
    if (number.refusal) {
        return std::nullopt;
    }
    switch (field) {
        case ScoreField::damage:
            // The cast keeps the bits: 3000000000 is stored as -1294967296.
            element.minDamage = static_cast<std::int32_t>(number.value);
            break;
        case ScoreField::limit:
            element.minLimit = number.value;
            break;
        case ScoreField::hits:
            element.minHits = number.value;
            break;
        case ScoreField::attempts:
            element.maxAttempts = number.value == 0 ? unlimitedAttempts : number.value;
            break;
    }
    return element;
}

// Gives both points or none, so a bad start cannot pair a new end with an old start.
std::optional<std::pair<double, double>> readLoopPoints(const std::string& startText, const std::string& endText) {
    PromptReal end = readPromptReal(endText);
    if (end.refusal) {
        return std::nullopt;
    }
    PromptReal start = readPromptReal(startText);
    if (start.refusal) {
        return std::nullopt;
    }
    return std::pair{start.value, end.value};
}

// With three moves and the cursor at 1, two typed entries land at 2 and 3 and the cursor ends at
// 2. An empty text is a silent refusal.
PromptOutcome addFileMoves(ComboMoves& moves, std::uint32_t& cursor, const std::string& text, std::int32_t character) {
    if (text.empty()) {
        return {};
    }
    // The new moves go after the selected one; into an empty list, at its start.
    std::size_t first = moves.empty() ? 0 : std::min<std::size_t>(std::size_t(cursor) + 1, moves.size());
    std::vector<std::string> entries = splitComboText(text);
    // All entries go in before the first is parsed. Their strings are moved out, but the vector
    // keeps its size, which the parsing and the undo below count on.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto move = std::make_unique<ComboMove>();
        move->source = std::move(entries[i]);
        moves.insert(moves.begin() + std::ptrdiff_t(first + i), std::move(move));
    }
    // Worked out on each call, because inserting into the vector can invalidate earlier iterators.
    auto inserted = [&] { return moves.begin() + std::ptrdiff_t(first); };
    try {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            moves[first + i]->parse(character);
        }
    } catch (const std::exception& error) {
        // One bad entry takes out the whole group, including those that had parsed.
        moves.erase(inserted(), inserted() + std::ptrdiff_t(entries.size()));
        return refusedWith({error.what(), caption::invalidMoveString});
    }
    cursor = static_cast<std::uint32_t>(first);
    return {true, std::nullopt};
}

// `previousText` must not refer to the move's own source, which is overwritten before the old text
// is needed.
PromptOutcome correctMove(ComboMove& move, const std::string& text, const std::string& previousText,
                          std::int32_t character) {
    std::vector<std::string> entries = splitComboText(text);
    if (entries.size() > 1) {
        return refusedWith({"You cannot have multiple moves when editing a move.", caption::tooManyMoves});
    }
    move.source = entries.front();
    try {
        move.parse(character);
        return {true, std::nullopt};
    } catch (const std::exception& error) {
        // Built before the restoring parse, so the box reports the typed text's error even if the
        // second parse throws as well.
        PromptOutcome refusal = refusedWith({error.what(), caption::invalidMoveString});
        move.source = previousText;
        try {
            move.parse(character);
        } catch (const std::exception&) {
            // The previous text was the move's own: it parsed before and parses again.
        }
        return refusal;
    }
}

// `previousText` must not refer to a string held by `moves`, because the first parse rebuilds that
// list before the old text is read.
PromptOutcome replaceCombo(ComboMoves& moves, const std::string& text, const std::string& previousText,
                           std::int32_t character) {
    try {
        parseCombo(text, character, moves);
        return {true, std::nullopt};
    } catch (const std::exception& error) {
        PromptOutcome refusal =
                refusedWith({std::string("Invalid combo string: ") + error.what(), caption::invalidCombo});
        try {
            parseCombo(previousText, character, moves);
        } catch (const std::exception&) {
            // The combo as it was keeps its entries, parsed as far as they ever were.
        }
        return refusal;
    }
}
