// The editor's combo text: moves printed back to a text that reads to the same moves, and made from
// recorded actions.
#include <gtest/gtest.h>
#include <stdexcept>
#include "EditorTestSupport.hpp"
#include "TrialEditor/ComboTrialEditor/EditorCombo.hpp"

namespace {

constexpr std::int32_t reimu = 0;
constexpr std::int32_t youmu = 5;

class EditorCombo : public EditorTables {
protected:
    // Goes past parseCombo and parses one move straight from its source text, so a test gets a
    // single ComboMove to print or change.
    static ComboMove parsed(const std::string& source, std::int32_t character = reimu) {
        ComboMove move;
        move.source = source;
        move.parse(character);
        return move;
    }

    static std::string printed(const std::string& text, std::int32_t character = reimu) {
        ComboMoves moves;
        parseCombo(text, character, moves);
        return comboToString(moves, character);
    }
};

TEST_F(EditorCombo, AFailedComboKeepsEveryEntry) {
    ComboMoves moves;
    // Parsing fails at zz, yet the 2a after it is stored too. It would read well on its own but
    // stays unparsed, because the failure came before it.
    EXPECT_THROW(parseCombo("5a 5b zz 2a", reimu, moves), std::invalid_argument);
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_TRUE(moves[0]->parsed);
    EXPECT_TRUE(moves[1]->parsed);
    EXPECT_FALSE(moves[2]->parsed);
    EXPECT_FALSE(moves[3]->parsed);
    // What never parsed prints as it was written, so a save loses none of it.
    EXPECT_EQ(comboToString(moves, reimu), "5a 5b zz 2a");
}

TEST_F(EditorCombo, CombosPrintBack) {
    struct Case {
        const char* text;
        std::int32_t character;
        const char* printed;
    };
    // Printing is not a plain echo. A hold or delay of 0 is left out, and several spellings of one
    // action come back as one name: 66 and hackoruken both give d6. The character counts as well,
    // since 1a turns into 2a for reimu but stays 1a for youmu.
    const Case cases[] = {
            {"5a[30]", reimu, "5a[30]"},
            {"5a:12", reimu, "5a:12"},
            {"5a:12:", reimu, "5a:12"},
            {"5a[0] 5a:0", reimu, "5a 5a"},
            {"5a/5b", reimu, "5a/5b"},
            {"!5a/5b[20]:3 2b", reimu, "!5a/5b[20]:3 2b"},
            {"hackoruken", reimu, "d6"},
            {"66", reimu, "d6"},
            {"44", reimu, "d4"},
            {"1a", reimu, "2a"},
            {"1a", youmu, "1a"},
            {"j1c/j4c", reimu, "j1c/j1c"},
            {"j6d", reimu, "j6d"},
            {"d236b", reimu, "d236b"},
            {"dskill1b", reimu, "dskill1b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printed(c.text, c.character), c.printed) << c.text;
    }
}

TEST_F(EditorCombo, APrintedComboReadsBackToTheSameMoves) {
    for (const char* text : {"!5a[30] 2b/2c:10 hackoruken j6d[5] d236b:7 8 1a", "5a mpp6 j9d"}) {
        ComboMoves first;
        ComboMoves second;
        parseCombo(text, reimu, first);
        parseCombo(comboToString(first, reimu), reimu, second);
        ASSERT_EQ(first.size(), second.size()) << text;
        for (std::size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(first[i]->actions, second[i]->actions) << text;
            EXPECT_EQ(first[i]->optional, second[i]->optional) << text;
            EXPECT_EQ(first[i]->chargeTime, second[i]->chargeTime) << text;
            EXPECT_EQ(first[i]->delay, second[i]->delay) << text;
        }
        // And what reads back prints the same again.
        EXPECT_EQ(comboToString(second, reimu), comboToString(first, reimu));
    }
}

TEST_F(EditorCombo, EveryNameThatParsesPrintsToANameThatParses) {
    for (std::int32_t character : {reimu, youmu}) {
        for (const auto& [name, action] : moveNames) {
            ComboMoves moves;
            try {
                parseCombo(name, character, moves);
            } catch (const std::invalid_argument&) {
                continue; // a name without demo inputs, or a card the character lacks
            }
            std::string text = comboToString(moves, character);
            ComboMoves again;
            EXPECT_NO_THROW(parseCombo(text, character, again)) << name << " printed as " << text;
            // The first entry is looked at only when there is one, since indexing an empty list
            // would be undefined.
            if (!again.empty()) {
                EXPECT_EQ(again[0]->actions, moves[0]->actions) << name;
            }
        }
    }
}

TEST_F(EditorCombo, PrintingAnUnknownActionFails) {
    ComboMove move = parsed("5a");
    // The number is put in after parsing, so the move reaches moveText with an action that has no
    // name.
    move.actions = {9999};
    try {
        moveText(move, reimu);
        FAIL() << "printed";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Cannot find action string for action 9999");
    }
}

TEST_F(EditorCombo, TimingText) {
    EXPECT_EQ(timingText(parsed("5a[30]")), "Charge 30|Delay 0");
    EXPECT_EQ(timingText(parsed("5a[2]:7")), "Charge 2|Delay 7");
}

TEST_F(EditorCombo, RecordedActionsBecomeMoves) {
    struct Case {
        // The fields are, in order, the frames gone by before the action, the frames it was held,
        // the action id, and two values that give a flight's horizontal and vertical direction.
        RecordedAction action;
        std::int32_t character;
        const char* name;
        std::uint32_t charge;
        const char* why;
    };
    // Flight names use number pad digits for the direction: 1.5 and -2 point forward and down, so
    // j3d. For characters 6 and 24 the hold loses 26 frames: 40 - 26 gives 14, while 10 is shorter
    // than 26 and gives 0, where a plain unsigned subtraction would wrap.
    const Case cases[] = {
            {{0, 1, 201, 0, 0}, reimu, "d4", 0, "the first name, substituted; a hold of 1 is no charge"},
            {{0, 20, 300, 0, 0}, reimu, "5a", 20, "a held move keeps its hold"},
            {{0, 5, 214, 1.5f, -2.0f}, reimu, "j3d", 5, "a flight named by its direction"},
            {{0, 5, 214, -1.0f, 1.0f}, reimu, "j7d", 5, "up and back"},
            {{0, 40, 214, 1.0f, 0.0f}, 6, "j6d", 14, "their flight starts 26 frames into the hold"},
            {{0, 10, 214, 1.0f, 0.0f}, 24, "j6d", 0, "a shorter hold gives no charge, never a wrapped one"},
            {{0, 1, 500, 0, 0}, reimu, "d236b", 0, "a skill takes its motion form, which has demo inputs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto move = moveFromRecordedAction(c.action, c.character);
        EXPECT_EQ(move->actions, std::vector<std::uint16_t>{c.action.action});
        EXPECT_EQ(move->names, std::vector<std::string>{c.name});
        EXPECT_EQ(move->chargeTime, c.charge);
        EXPECT_FALSE(move->demoInputs.empty());
        // Only the start is compared, because the text may go on with a charge: the second row
        // prints 5a[20].
        EXPECT_EQ(moveText(*move, c.character).substr(0, std::string(c.name).size()), c.name);
    }
}

TEST_F(EditorCombo, ARecordedDelayLeavesOutTheDemoFrames) {
    // The probe is there to learn how many frames of demo inputs action 300 has, so the cases
    // below hold whatever that number is.
    auto probe = moveFromRecordedAction({0, 1, 300, 0, 0}, reimu);
    auto frames = static_cast<std::uint32_t>(probe->demoInputs.size());
    ASSERT_GT(frames, 0u);
    // The delay is the wait minus the demo frames plus one, held at 0: frames + 9 gives 10, frames
    // gives 1, frames - 1 gives 0, and a wait of 0 also gives 0 and does not wrap.
    EXPECT_EQ(moveFromRecordedAction({frames + 9, 1, 300, 0, 0}, reimu)->delay, 10u);
    EXPECT_EQ(moveFromRecordedAction({frames, 1, 300, 0, 0}, reimu)->delay, 1u);
    EXPECT_EQ(moveFromRecordedAction({frames - 1, 1, 300, 0, 0}, reimu)->delay, 0u);
    EXPECT_EQ(moveFromRecordedAction({0, 1, 300, 0, 0}, reimu)->delay, 0u);
}

TEST_F(EditorCombo, AStillFlightHasNoName) {
    // With both direction values at 0 there is nothing to choose a flight name by, so the call
    // throws and does not return a move without a name.
    EXPECT_THROW(moveFromRecordedAction({0, 5, 214, 0, 0}, reimu), std::exception);
}

} // namespace
