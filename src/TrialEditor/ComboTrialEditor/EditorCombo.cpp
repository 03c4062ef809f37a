/*
 * Converts combos between text, ComboMove objects and recorded player actions. Reading passes the
 * text to parseCombo and turns its exceptions into a warning, while printing and recording let
 * theirs reach the caller. Both of these look up action ids through printedActionName, and a
 * recorded move also needs demo inputs from moveInputs. A recorded move fills the same fields that
 * moveText prints, so it turns into text as a parsed one does.
 */
#include "TrialEditor/ComboTrialEditor/EditorCombo.hpp"
#include <stdexcept>
#include "Common/BoxCaptions.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"

namespace {

constexpr std::uint16_t flightAction = 214;
constexpr std::int32_t youmu = 5;

// For these ids the name says more than the id: each flight direction shares action 214, so "j6d"
// cannot be rebuilt from the number.
bool printsAsTyped(std::uint16_t action) {
    return action == flightAction || (action >= 500 && action <= 599);
}

} // namespace

void readComboLeniently(const std::string& text, std::int32_t character, ComboMoves& moves,
                        const std::function<void(const std::string& text, const std::string& caption)>& warn) {
    try {
        parseCombo(text, character, moves);
    } catch (const std::exception& error) {
        // The size test comes first, so front() is not reached on an empty list.
        if (warn && !(moves.size() == 1 && moves.front()->source.empty())) {
            warn(std::string("Invalid combo string: ") + error.what(), caption::invalidCombo);
        }
    }
}

std::optional<std::string> printedActionName(std::uint16_t action, std::int32_t character) {
    // Searches by id in a table keyed by name, so where names share an id the table's order
    // decides.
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
        if (name == "1a" && character != youmu) {
            return "2a";
        }
        return name;
    }
    return std::nullopt;
}

std::string moveText(const ComboMove& move, std::int32_t character) {
    if (!move.parsed) {
        return move.source;
    }
    std::string text = move.optional ? "!" : "";
    for (std::size_t i = 0; i < move.actions.size(); ++i) {
        if (i != 0) {
            text += "/";
        }
        std::uint16_t action = move.actions[i];
        // Looked up even for an action that prints as typed, so an id absent from the table throws
        // although a typed name exists.
        std::optional<std::string> name = printedActionName(action, character);
        if (!name) {
            throw std::invalid_argument("Cannot find action string for action " + std::to_string(action));
        }
        // A move may hold fewer names than actions; the table name then fills the gap.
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

std::string comboToString(const ComboMoves& moves, std::int32_t character) {
    std::string text;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (i != 0) {
            text += " ";
        }
        text += moveText(*moves[i], character);
    }
    return text;
}

// Unlike moveText, zeros are written out here.
std::string timingText(const ComboMove& move) {
    return "Charge " + std::to_string(move.chargeTime) + "|Delay " + std::to_string(move.delay);
}

std::unique_ptr<ComboMove> moveFromRecordedAction(const RecordedAction& recorded, std::int32_t character) {
    auto move = std::make_unique<ComboMove>();
    move->actions = {recorded.action};
    // A one-frame hold is a plain press without charge; a hold of 2 stays 2.
    move->chargeTime = recorded.holdFrames == 1 ? 0 : recorded.holdFrames;

    std::string name;
    if (recorded.action == flightAction) {
        auto sign = [](float speed) { return speed > 0.0f ? 1 : speed < 0.0f ? -1 : 0; };
        // Speeds of 4.0 and -2.0 give 5 + 1 - 3 = 3, so "j3d"; no movement gives "j5d".
        int direction = 5 + sign(recorded.horizontalSpeed) + 3 * sign(recorded.verticalSpeed);
        name = "j" + std::to_string(direction) + "d";
        // Their flight starts 26 frames into the hold. Never below 0: a wrapped count would be a
        // charge time no trial accepts.
        if (character == 6 || character == 24) {
            move->chargeTime = move->chargeTime > 26 ? move->chargeTime - 26 : 0;
        }
        comboMoveTrace("%f %f -> %i\n", double(recorded.horizontalSpeed), double(recorded.verticalSpeed), direction);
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
    comboMoveTrace("%s\n", name.c_str());
    move->names = {name};
    auto demo = moveInputs.find(name);
    if (demo == moveInputs.end()) {
        throw std::invalid_argument(name + " is not yet implemented");
    }
    move->demoInputs = demo->second;

    // Signed 64-bit, so the difference can drop below zero: delay 10 with 4 inputs gives 7, delay
    // 2 gives -1 and is stored as 0.
    std::int64_t delay = std::int64_t(recorded.delay) - std::int64_t(move->demoInputs.size()) + 1;
    move->delay = delay > 0 ? static_cast<std::uint32_t>(delay) : 0;
    // Needs the final charge, after the flight deduction above.
    move->displayName = displayNameOf(display, move->chargeTime);
    // Without this mark moveText would return source, which is not filled here.
    move->parsed = true;
    return move;
}
