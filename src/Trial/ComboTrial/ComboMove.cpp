/*
 * Turns a combo text into ComboMove records. parseCombo cuts the text into entries, and
 * ComboMove::parse takes each one through the same path: marks, brackets and colons are separated,
 * the alternatives are resolved to action ids through the move tables, the two frame counts are
 * read, and the demo inputs and display name are filled in last. A bad entry leaves by exception
 * at the step that refused it. Along the way the steps write pieces of a trace line into one
 * buffer per thread, which goes out at each newline and once more when an entry's reading ends.
 */
#include "Trial/ComboTrial/ComboMove.hpp"
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <stdexcept>
#include "Common/LeadingDigits.hpp"
#include "Common/Log.hpp"
#include "Trial/ComboTrial/CardNames.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"

// The line goes in as an argument, not as the format, because it holds text from the trial file
// and a '%' in it would otherwise be read as a conversion.
ComboMoveLog comboMoveLog = [](const std::string& line) { logLine("%s", line.c_str()); };

namespace {

// The trace comes in pieces; a line goes out when its '\n' comes, or when the entry's reading ends
// before it (a bad entry), so that the line explaining a refusal is never lost.
thread_local std::string pendingTraceLine;

} // namespace

// Appends a formatted piece to the thread's pending line and sends out whatever lines that
// completes. With no log set nothing is buffered.
void comboMoveTrace(const char* format, ...) {
    if (comboMoveLog == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    char piece[512];
    const int length = std::vsnprintf(piece, sizeof(piece), format, args);
    va_end(args);
    if (length < 0) {
        return;
    }
    // vsnprintf returns the length the whole text needs, without its terminator, even when it had
    // to cut it. A length of 511 therefore still fits the 512 bytes, while 512 takes the second
    // path.
    if (static_cast<std::size_t>(length) < sizeof(piece)) {
        pendingTraceLine.append(piece, static_cast<std::size_t>(length));
    } else {
        // The extra byte is room for the terminator vsnprintf writes, and pop_back drops it again
        // so that no '\0' ends up inside the line. The argument list has to be started anew
        // because the first vsnprintf used it up.
        std::string whole(static_cast<std::size_t>(length) + 1, '\0');
        va_start(args, format);
        std::vsnprintf(whole.data(), whole.size(), format, args);
        va_end(args);
        whole.pop_back();
        pendingTraceLine += whole;
    }
    // One piece may complete several lines, or none; what follows the last newline stays pending
    // for the next piece.
    for (std::size_t end; (end = pendingTraceLine.find('\n')) != std::string::npos;) {
        comboMoveLog(pendingTraceLine.substr(0, end));
        pendingTraceLine.erase(0, end + 1);
    }
}

// Runs from the destructor of ComboMoveTraceEnd, also while a parse error unwinds, so a log
// function that throws here would end the program.
void endComboMoveTrace() {
    if (pendingTraceLine.empty()) {
        return;
    }
    std::string line;
    // The swap empties the buffer whether or not a log is set, so a leftover never runs into the
    // next entry's line.
    line.swap(pendingTraceLine);
    if (comboMoveLog != nullptr) {
        comboMoveLog(line);
    }
}

namespace {

constexpr auto trace = comboMoveTrace;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Base-10 value at the start of the text: leading white space and a sign allowed, reading
// stops at the first non-digit. No value when no digit comes first or it overflows 32 bits.
std::optional<std::int32_t> leadingInteger(const std::string& text) {
    const std::optional<LeadingDigits> number = leadingDigits(text);
    if (!number) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char digit : number->digits) {
        value = value * 10 + (digit - '0');
        // The bound is one above the largest positive value, so that 2147483648 gets through for
        // the sake of -2147483648. Leaving the loop here also keeps a long run of digits from
        // overflowing the 64-bit value.
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) {
            return std::nullopt;
        }
    }
    if (number->negative) {
        value = -value;
    }
    // Without a minus sign 2147483648 is still too large, and it is refused here.
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// Changes only the letters A to Z, whatever the locale; other bytes pass as they are.
std::string lowerCase(char c) {
    if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
    }
    return std::string(1, c);
}

// Card of a skill: 100 + motion count x variant + slot.
const std::string& skillCardName(std::int32_t character, std::uint16_t id, std::size_t motionCount) {
    // Ids run in blocks of 20 per slot, each block split into variants of 5. For id 526 and 4
    // motions the offset is 26, which gives variant 1, slot 1 and card 100 + 4 x 1 + 1 = 105.
    int offset = int(id) - 500;
    int variant = (offset % 20) / 5;
    int slot = offset / 20;
    auto card = static_cast<std::uint16_t>(100 + motionCount * variant + slot);
    return characterCardNames[character][card].name;
}

std::string skillDisplay(const std::string& motion, char button, const std::string& cardName) {
    return motion + button + " (" + (cardName.empty() ? "Unknown skill" : cardName) + ")";
}

} // namespace

// Tries the name as a key of the shared move table first, then as a motion form that it turns back
// into such a key. Only a skill written by slot has its name rewritten, so callers that need the
// typed text must keep a copy.
std::uint16_t moveNameToAction(std::int32_t character, std::string& name, std::string& display) {
    auto named = moveNames.find(name);
    if (named != moveNames.end()) {
        std::uint16_t id = named->second;

        if (id >= 500 && id <= 593) {
            std::vector<std::string>& motions = characterMotions[character];
            // Table skill names end in slot digit and button.
            std::size_t slot = static_cast<std::size_t>(name[name.size() - 2] - '1');
            // A character may have fewer motions than the table has slots. Such a name drops
            // through to the motion form below, where it is refused unless its middle part is one
            // of the motions. A character below '1' wraps to a huge slot and fails this test too.
            if (slot < motions.size()) {
                std::string motion = motions[slot];
                const std::string& cardName = skillCardName(character, id, motions.size());
                char button = name.back();
                // The six characters are "skill" and its slot digit: with 236 as the first motion,
                // "dskill1b" becomes "d236b".
                name.replace(name.find("skill"), 6, motion);
                display = skillDisplay(motion, button, cardName);
                return id;
            }
        } else if (std::size_t at = name.find("sc2"); at != std::string::npos) {
            // The card number begins at the '2' of "sc2", so "sc201" yields "201".
            std::string number = name.substr(at + 2, 3);
            std::optional<std::int32_t> card = leadingInteger(number);
            auto& cards = characterCardNames[character];
            auto entry = card ? cards.find(static_cast<std::uint16_t>(*card)) : cards.end();
            // Being in the move table is not enough for a spell card: it must also be among this
            // character's cards, which supply the cost and name shown.
            if (entry == cards.end()) {
                trace("%u %s %s\n", static_cast<unsigned>(name.size()), name.c_str(), number.c_str());
                throw std::invalid_argument("unknown spell card " + name);
            }
            display = name.substr(0, at) + std::to_string(entry->second.cost) + "SC (" + entry->second.name + ")";
            return id;
        } else {
            display = name;
            return id;
        }
    }

    // Motion form: [j] then a variant (one character, or 'a' and one more), the motion, the button.
    std::size_t prefixLength = !name.empty() && name[0] == 'j' ? 1 : 0;
    // The prefix is kept apart because it goes into the key unchanged: "jd236b" is cut into "jd",
    // "236" and 'b', and "a1236b" into "a1", "236" and 'b'.
    prefixLength += prefixLength < name.size() && name[prefixLength] == 'a' ? 2 : 1;
    // Guards the cuts below: for an empty or too short name the motion's length would wrap below
    // zero, and an empty name has no last character to take as the button.
    if (prefixLength >= name.size()) {
        throw std::invalid_argument("no motion in " + name);
    }
    std::string prefix = name.substr(0, prefixLength);
    std::string motion = name.substr(prefixLength, name.size() - prefixLength - 1);
    char button = name.back();

    std::vector<std::string>& motions = characterMotions[character];
    std::size_t position = 0;
    while (position < motions.size() && motions[position] != motion) {
        ++position;
    }
    if (position == motions.size()) {
        throw std::invalid_argument("unknown motion in " + name);
    }
    // Slots count from 1 in the table and from 0 in the list, so with 236 first, "d236b" looks up
    // "dskill1b".
    std::string key = prefix + "skill" + std::to_string(position + 1) + button;
    auto skill = moveNames.find(key);
    if (skill == moveNames.end()) {
        trace("%s\n", key.c_str());
        throw std::invalid_argument("unknown skill " + key);
    }
    display = skillDisplay(motion, button, skillCardName(character, skill->second, motions.size()));
    return skill->second;
}

namespace {

// An entry's marks, brackets and colons taken apart: the lower-cased name text, the charge text
// (between "[" and "]") and the delay text (after ":"). Throws the "Multiple ..." errors.
struct MoveEntryText {
    bool optional = false;
    std::string name;
    std::string charge;
    std::string delay;
};

// Walks the text once with two flags for where the characters go: "!5C[20]:10:" gives an optional
// entry with name "5c", charge "20" and delay "10". A "!" counts anywhere in the entry, and a
// bracket or colon that opens nothing is dropped.
MoveEntryText scanMoveEntry(const std::string& source) {
    MoveEntryText entry;
    bool inCharge = false;
    bool inDelay = false;
    for (char c : source) {
        if (c == ':' && !inCharge) {
            // Each colon outside a charge flips the flag, so the first opens the delay and the
            // second closes it.
            inDelay = !inDelay;
            if (inDelay && !entry.delay.empty()) {
                throw std::invalid_argument("Multiple delays found for move " + source);
            }
        }
        if (c == '[' && !inCharge && !inDelay) {
            inCharge = true;
            if (!entry.charge.empty()) {
                throw std::invalid_argument("Multiple charge timers found for move " + source);
            }
        }
        if (c == '!') {
            entry.optional = true;
            continue;
        }
        if (c == ']' || inDelay) {
            inCharge = false;
        }
        if (c == '[' || c == ']' || c == ':') {
            continue;
        }
        if (inDelay) {
            entry.delay += c;
        } else if (inCharge) {
            entry.charge += c;
        } else {
            entry.name += lowerCase(c);
        }
    }
    return entry;
}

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

// Fills the caller's struct rather than returning one, so that what was resolved before a bad
// alternative survives the exception.
void resolveAlternatives(const std::string& nameText, std::int32_t character, ResolvedAlternatives& resolved) {
    std::vector<std::string> alternatives;
    for (std::size_t start = 0;;) {
        std::size_t slash = nameText.find('/', start);
        // At least one alternative is always cut, even from an empty text, and "236b/" gives an
        // empty second one; both are then refused as unknown names.
        alternatives.push_back(nameText.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }

    for (std::size_t i = 0; i < alternatives.size(); ++i) {
        // Resolved on a copy, since the call may rewrite the name, while the list and the error
        // message need it as typed.
        std::string name = alternatives[i];
        std::string text;
        std::uint16_t id;
        try {
            id = moveNameToAction(character, name, text);
        } catch (const std::exception&) {
            trace("INVALID\n");
            throw std::invalid_argument(alternatives[i] + " is not a recognized move name");
        }
        // Both lists grow only after the name has resolved, which keeps them parallel when a later
        // one throws.
        resolved.actions.push_back(id);
        resolved.names.push_back(alternatives[i]);
        if (i == 0) {
            resolved.firstName = name;
        }
        bool last = i + 1 == alternatives.size();
        trace("%i%s", int(id), last ? " " : "/");
        resolved.display += text;
        if (!last) {
            resolved.display += "/";
        }
    }
}

// A charge or delay text as a frame count: a leading base-10 number from 0 to 2147483647; an empty
// text is 0. `failure` follows the text in the error; `mark` is the trace's note of it.
std::uint32_t frameCountOf(const std::string& text, const char* failure, const char* mark) {
    if (text.empty()) {
        return 0;
    }
    std::optional<std::int32_t> value = leadingInteger(text);
    // A negative number has to be refused before the cast, which would turn -1 into 4294967295.
    if (!value || *value < 0) {
        trace("%s", mark);
        throw std::invalid_argument(text + failure);
    }
    return static_cast<std::uint32_t>(*value);
}

// A charged move shows its button part in brackets: 5[c], j6[a], 5[aaa].
std::string chargeMarked(const std::string& display) {
    if (display.empty()) {
        return display;
    }
    // Looks for the last digit before the button part. "5aaa" stops at index 0 and becomes
    // "5[aaa]"; "mpp5" ends in a digit, so only that digit is bracketed, as "mpp[5]". The index is
    // signed because a text without digits runs down to -1, which brackets all of it.
    std::ptrdiff_t split = std::ptrdiff_t(display.size()) - 2;
    if (!isDigit(display.back())) {
        while (split >= 0 && !isDigit(display[std::size_t(split)])) {
            --split;
        }
    }
    std::size_t head = static_cast<std::size_t>(split + 1);
    return display.substr(0, head) + "[" + display.substr(head) + "]";
}

} // namespace

std::string displayNameOf(const std::string& display, std::uint32_t chargeTime) {
    return chargeTime != 0 ? chargeMarked(display) : display;
}

void ComboMove::parse(std::int32_t character) {
    // Cleared before anything can throw and set again only on the last line, so a failure at any
    // step leaves it false.
    parsed = false;
    const ComboMoveTraceEnd traceEnd;
    MoveEntryText entry = scanMoveEntry(source);
    optional = optional || entry.optional;
    trace("Move %s -> %s [%s] :%s: -> ", source.c_str(), entry.name.c_str(), entry.charge.c_str(), entry.delay.c_str());

    actions.clear();
    names.clear();
    ResolvedAlternatives resolved;
    try {
        resolveAlternatives(entry.name, character, resolved);
    } catch (...) {
        actions = std::move(resolved.actions);
        names = std::move(resolved.names);
        throw;
    }
    actions = std::move(resolved.actions);
    names = std::move(resolved.names);

    chargeTime = frameCountOf(entry.charge, " is not a valid charge timer", "INVALID\n");
    trace("%u ", unsigned(chargeTime));
    delay = frameCountOf(entry.delay, " is not a valid delay", "INVALID ");
    trace("%u ", unsigned(delay));

    // Looked up by the rewritten name, so a skill typed by slot and one typed by motion find the
    // same inputs. Later alternatives are never demonstrated.
    auto demo = moveInputs.find(resolved.firstName);
    if (demo == moveInputs.end()) {
        throw std::invalid_argument(resolved.firstName + " is not yet implemented");
    }
    demoInputs = demo->second;
    displayName = displayNameOf(resolved.display, chargeTime);
    trace("%s\n", displayName.c_str());
    parsed = true;
}

std::vector<std::string> splitComboText(const std::string& text) {
    // Starting with one entry and a previous character of ' ' makes leading spaces open nothing,
    // and a run of spaces counts as one: "5c  j6a" gives two entries.
    std::vector<std::string> entries(1);
    bool inParentheses = false;
    char previous = ' ';

    for (char c : text) {
        // A flag and not a depth: the first ")" ends the stretch, however many "(" came before it.
        inParentheses = (inParentheses || c == '(') && c != ')';
        if (!inParentheses && c == ' ') {
            if (previous != ' ') {
                entries.emplace_back();
            }
        } else {
            entries.back() += c;
        }
        previous = c;
    }
    return entries;
}

void parseCombo(const std::string& text, std::int32_t character, ComboMoves& moves) {
    // The old moves are destroyed before the text is read, so `text` must not refer to a string
    // held by one of them, and pointers to them end here.
    moves.clear();
    for (std::string& source : splitComboText(text)) {
        moves.push_back(std::make_unique<ComboMove>());
        moves.back()->source = std::move(source);
    }
    for (auto& move : moves) {
        move->parse(character);
    }
}
