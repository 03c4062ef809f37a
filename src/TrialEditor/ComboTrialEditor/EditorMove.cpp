/*
 * Turns combo text into a list of editor moves, turns such a list back into text, and builds a
 * move from an action recorded in play. Each move keeps its source text beside the parsed result,
 * and its parsed flag decides which of the two is printed. Names go through the move tables both
 * ways, and the demo inputs are looked up by resolved name. Errors are thrown as exceptions;
 * readComboLeniently is the entry that reports them and keeps the list.
 */
#include "TrialEditor/ComboTrialEditor/EditorMove.hpp"
#include <stdexcept>
#include "Common/BoxCaptions.hpp"
#include "Trial/ComboTrial/ExpectedMove.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"

namespace {

constexpr std::uint16_t flightAction = 214;
constexpr std::int32_t youmu = 5;

// For these actions the table's name is not enough to print the move. Flight, for one, depends on
// a direction that the action number does not hold.
bool printsAsTyped(std::uint16_t action) {
    return action == flightAction || (action >= 500 && action <= 599);
}

// The trial counts a charge or delay in a signed 32-bit frame count: the editor never keeps more.
// `failure` follows the text in the error; `mark` is the trace's note of it.
std::uint32_t frameCountOf(const std::string& text, const char* failure, const char* mark) {
    // No text means that the entry named no charge or delay, which is not an error.
    if (text.empty()) {
        return 0;
    }
    std::optional<std::int32_t> value = readFrameCount(text);
    if (!value) {
        expectedMoveTrace("%s", mark);
        throw std::invalid_argument(text + failure);
    }
    return static_cast<std::uint32_t>(*value);
}

// The display text of a move once its name and charge are known.
std::string displayOf(const std::string& display, std::uint32_t chargeTime) {
    return chargeTime != 0 ? chargeMarked(display) : display;
}

} // namespace

void EditorMove::parse(std::int32_t character) {
    // Set back first and set to true only at the very end, so a throw at any point leaves the move
    // unparsed and moveText prints its source.
    parsed = false;
    const ExpectedMoveTraceEnd traceEnd;
    MoveEntryText entry = scanMoveEntry(source);
    // Parsing can turn this on but not off: a move already marked optional stays so even if its
    // text has no mark.
    optional = optional || entry.optional;
    expectedMoveTrace("Move %s -> %s [%s] :%s: -> ", source.c_str(), entry.name.c_str(), entry.charge.c_str(),
                      entry.delay.c_str());

    actions.clear();
    names.clear();
    // Declared outside the try so that the alternatives resolved before a failure can still be
    // stored before the error goes on.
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

    // Charge is read before delay, so when both are bad the error names the charge. A throw leaves
    // the old number in place.
    chargeTime = frameCountOf(entry.charge, " is not a valid charge timer", "INVALID\n");
    expectedMoveTrace("%u ", unsigned(chargeTime));
    delay = frameCountOf(entry.delay, " is not a valid delay", "INVALID ");
    expectedMoveTrace("%u ", unsigned(delay));

    // Several alternatives share one demonstration, that of the first name.
    auto demo = moveInputs.find(resolved.firstName);
    if (demo == moveInputs.end()) {
        throw std::invalid_argument(resolved.firstName + " is not yet implemented");
    }
    inputs = demo->second;
    displayName = displayOf(resolved.display, chargeTime);
    expectedMoveTrace("%s\n", displayName.c_str());
    parsed = true;
}

// Both numbers appear even when they are 0, as in "Charge 0|Delay 12".
std::string EditorMove::timingText() const {
    return "Charge " + std::to_string(chargeTime) + "|Delay " + std::to_string(delay);
}

std::vector<std::string> splitComboText(const std::string& text) {
    return splitExpectedCombo(text);
}

void parseCombo(const std::string& text, std::int32_t character, EditorMoves& moves) {
    moves.clear();
    // Every entry gets its text before any is parsed. If the third of five fails, the list still
    // holds all five, and the last two can be printed from their source.
    for (std::string& entry : splitComboText(text)) {
        moves.push_back(std::make_unique<EditorMove>());
        moves.back()->source = std::move(entry);
    }
    for (auto& move : moves) {
        move->parse(character);
    }
}

void readComboLeniently(const std::string& text, std::int32_t character, EditorMoves& moves,
                        const std::function<void(const std::string& text, const std::string& caption)>& warn) {
    try {
        parseCombo(text, character, moves);
    } catch (const std::exception& error) {
        // A list of one entry without text is an empty combo, not a mistake, so it gives no
        // warning. The moves stay as parseCombo left them.
        if (warn && !(moves.size() == 1 && moves.front()->source.empty())) {
            warn(std::string("Invalid combo string: ") + error.what(), caption::invalidCombo);
        }
    }
}

std::optional<std::string> printedActionName(std::uint16_t action, std::int32_t character) {
    // The first name in the table with this id wins, so the table's order decides between names
    // that share an action.
    for (const auto& [name, id] : moveNames) {
        if (id != action) {
            continue;
        }
        if (name == "44") {
            return "d4";
        }
        if (name == "66") {
            return "d6";
        }
        // The action of "1a" prints as "2a" for every character but this one.
        if (name == "1a" && character != youmu) {
            return "2a";
        }
        return name;
    }
    return std::nullopt;
}

std::string moveText(const EditorMove& move, std::int32_t character) {
    if (!move.parsed) {
        // Unparsed text goes out as it was typed, so an entry with a mistake survives being
        // printed and read again.
        return move.source;
    }
    // An optional move with the actions of "44" and "66", charge 30 and delay 12 prints as
    // "!d4/d6[30]:12".
    std::string text = move.optional ? "!" : "";
    for (std::size_t i = 0; i < move.actions.size(); ++i) {
        if (i != 0) {
            text += "/";
        }
        std::uint16_t action = move.actions[i];
        // The table is asked first, so even an action printed as typed must have a name there.
        std::optional<std::string> name = printedActionName(action, character);
        if (!name) {
            throw std::invalid_argument("Cannot find action string for action " + std::to_string(action));
        }
        // The typed names run parallel to the actions; where that list is shorter, the table's
        // name is used.
        text += printsAsTyped(action) && i < move.names.size() ? move.names[i] : *name;
    }
    if (move.chargeTime != 0) {
        text += "[" + std::to_string(move.chargeTime) + "]";
    }
    // One colon: a delay runs to the end of its entry.
    if (move.delay != 0) {
        text += ":" + std::to_string(move.delay);
    }
    return text;
}

// An action without a name throws out of here, so the caller gets the whole text or none.
std::string comboToString(const EditorMoves& moves, std::int32_t character) {
    std::string text;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (i != 0) {
            text += " ";
        }
        text += moveText(*moves[i], character);
    }
    return text;
}

std::unique_ptr<EditorMove> moveFromRecordedAction(const RecordedAction& recorded, std::int32_t character) {
    auto move = std::make_unique<EditorMove>();
    move->actions = {recorded.action};
    // One held frame is an ordinary press, not a charge: 1 becomes 0, while 30 stays 30.
    move->chargeTime = recorded.holdFrames == 1 ? 0 : recorded.holdFrames;

    std::string name;
    if (recorded.action == flightAction) {
        auto sign = [](float speed) { return speed > 0.0f ? 1 : speed < 0.0f ? -1 : 0; };
        // Gives the direction as on a number pad: right and up is 5 + 1 + 3 = 9, so "j9d", and
        // left and down is 5 - 1 - 3 = 1.
        int direction = 5 + sign(recorded.horizontalSpeed) + 3 * sign(recorded.verticalSpeed);
        name = "j" + std::to_string(direction) + "d";
        // Their flight starts 26 frames into the hold. Never below 0: a wrapped count would be a
        // charge time no trial accepts.
        if (character == 6 || character == 24) {
            // A hold of 40 frames leaves 14, and one of 20 leaves 0.
            move->chargeTime = move->chargeTime > 26 ? move->chargeTime - 26 : 0;
        }
        expectedMoveTrace("%f %f -> %i\n", double(recorded.horizontalSpeed), double(recorded.verticalSpeed), direction);
    } else {
        std::optional<std::string> printed = printedActionName(recorded.action, character);
        if (!printed) {
            throw std::invalid_argument("Cannot find action string for action " + std::to_string(recorded.action));
        }
        name = *printed;
    }

    // A skill's table name ("dskill1b") resolves to its motion form ("d236b"), which is both the key of
    // its demo inputs and how a typed skill prints.
    std::string display;
    moveNameToAction(character, name, display);
    expectedMoveTrace("%s\n", name.c_str());
    move->names = {name};
    auto demo = moveInputs.find(name);
    if (demo == moveInputs.end()) {
        throw std::invalid_argument(name + " is not yet implemented");
    }
    move->inputs = demo->second;

    // The demo inputs take up part of the recorded wait: 30 frames with 10 inputs leave 21. With 5
    // frames the result is -4, which becomes 0; the signed type keeps it from wrapping.
    std::int64_t delay = std::int64_t(recorded.delay) - std::int64_t(move->inputs.size()) + 1;
    move->delay = delay > 0 ? static_cast<std::uint32_t>(delay) : 0;
    move->displayName = displayOf(display, move->chargeTime);
    // The source text is not filled in here, so moveText depends on this flag to print the move
    // from its actions.
    move->parsed = true;
    return move;
}
