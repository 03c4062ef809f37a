// The answers of the editor's prompts: each accepted form and each refusal.
#include <gtest/gtest.h>
#include <cmath>
#include <set>
#include "EditorTestSupport.hpp"
#include "TrialEditor/ComboTrialEditor/PromptParsers.hpp"

namespace {

constexpr std::int32_t reimu = 0;

// Leading whitespace and a sign are accepted and reading stops at the first character that is no
// digit, as strtoul does. A minus sign wraps the value: -4294967295 becomes 2^32 - 4294967295 = 1.
// The range applies to the number before the sign is used, so -4294967296 is refused although it
// would wrap to 0.
TEST(PromptParsers, NumbersReadAsTheCLibraryReadsThem) {
    struct Case {
        const char* text;
        std::uint32_t value;
        std::optional<NumberRefusal> refusal;
    };
    const Case cases[] = {
            {"12", 12, {}},
            {"  12", 12, {}},
            {"\t+12", 12, {}},
            {"12abc", 12, {}},
            {"4294967295", 4294967295u, {}},
            {"-1", 4294967295u, {}},
            {"-4294967295", 1, {}},
            {"-0", 0, {}},
            {"000000000000042", 42, {}},
            {"4294967296", 0, NumberRefusal::outOfRange},
            {"99999999999999999999999", 0, NumberRefusal::outOfRange},
            {"-4294967296", 0, NumberRefusal::outOfRange},
            {"", 0, NumberRefusal::notANumber},
            {"abc", 0, NumberRefusal::notANumber},
            {"+", 0, NumberRefusal::notANumber},
            {"- 1", 0, NumberRefusal::notANumber},
    };
    for (const Case& c : cases) {
        PromptNumber number = readPromptNumber(c.text);
        EXPECT_EQ(number.refusal, c.refusal) << c.text;
        // The value means something only when there is no refusal, so it is not compared for
        // refused text.
        if (!c.refusal) {
            EXPECT_EQ(number.value, c.value) << c.text;
        }
    }
}

// The separator is checked first, then the charge, then the delay, and the first problem decides
// the message: "x&-1" reports the charge only. readPromptNumber alone takes "-1" as 4294967295;
// here it is above 2147483647 and gets the range message. In "1&2&3" the delay ends at the second
// separator, giving 2.
TEST(PromptParsers, TimingAnswers) {
    const PromptBox missing{"Missing separator.", "Invalid charge&delay string"};
    const PromptBox chargeNaN{"The charge value is not a valid number.", "Invalid charge string"};
    const PromptBox chargeRange{"The charge value must be between 0 and 2147483647", "Invalid charge string"};
    const PromptBox delayNaN{"The delay value is not a valid number.", "Invalid delay string"};
    const PromptBox delayRange{"The delay value must be between 0 and 2147483647", "Invalid delay string"};
    struct Case {
        const char* text;
        std::uint32_t charge;
        std::uint32_t delay;
        std::optional<PromptBox> box;
    };
    const Case cases[] = {
            {"30&5", 30, 5, {}},
            {" 30 & 5 ", 30, 5, {}},
            {"1&2&3", 1, 2, {}},
            {"0&0", 0, 0, {}},
            {"2147483647&2147483647", 2147483647, 2147483647, {}},
            {"30", 0, 0, missing},
            {"&5", 0, 0, chargeNaN},
            {"30&", 0, 0, delayNaN},
            {"4294967296&0", 0, 0, chargeRange},
            // A trial reads frame counts as signed 32-bit numbers: what it would refuse is refused here.
            {"2147483648&0", 0, 0, chargeRange},
            {"-1&0", 0, 0, chargeRange},
            {"0&-1", 0, 0, delayRange},
            {"x&-1", 0, 0, chargeNaN},
    };
    for (const Case& c : cases) {
        TimingAnswer answer = readTimingAnswer(c.text);
        EXPECT_EQ(answer.outcome.box, c.box) << c.text;
        // For this prompt a refusal always has a box, unlike addFileMoves, which refuses empty
        // text without one.
        EXPECT_EQ(answer.outcome.accepted, !c.box) << c.text;
        if (!c.box) {
            EXPECT_EQ(answer.chargeTime, c.charge) << c.text;
            EXPECT_EQ(answer.delay, c.delay) << c.text;
        }
    }
}

// The id has to fit in eight bits: 255 passes, 256 does not, and "-1" does not wrap to 255. Text
// after the digits is ignored, and a refusal carries no reason.
TEST(PromptParsers, StageIds) {
    EXPECT_EQ(readStageAnswer("255"), std::optional<std::uint8_t>(255));
    EXPECT_EQ(readStageAnswer("0"), std::optional<std::uint8_t>(0));
    EXPECT_EQ(readStageAnswer("12abc"), std::optional<std::uint8_t>(12));
    EXPECT_EQ(readStageAnswer("256"), std::nullopt);
    EXPECT_EQ(readStageAnswer("-1"), std::nullopt);
    EXPECT_EQ(readStageAnswer("stage"), std::nullopt);
}

// Both answers must be readable or neither is used. Numbers follow strtod: 0x10 is hexadecimal 16,
// and "2.5e1s" is 25 with the trailing letter ignored.
TEST(PromptParsers, LoopPoints) {
    EXPECT_EQ(readLoopPoints("1.5", "60"), (std::optional<std::pair<double, double>>{{1.5, 60.0}}));
    EXPECT_EQ(readLoopPoints(" 0x10", "2.5e1s"), (std::optional<std::pair<double, double>>{{16.0, 25.0}}));
    EXPECT_EQ(readLoopPoints("abc", "60"), std::nullopt);
    EXPECT_EQ(readLoopPoints("1.5", ""), std::nullopt);
    EXPECT_EQ(readLoopPoints("1e999", "60"), std::nullopt) << "out of range";
    // Infinity and NaN count as numbers here, so whoever uses the loop points cannot assume that
    // they are finite.
    auto infinite = readLoopPoints("-inf", "nan");
    ASSERT_TRUE(infinite);
    EXPECT_TRUE(std::isinf(infinite->first));
    // NaN is not equal to itself, so comparing the pair as in the lines above would fail even for
    // the right result.
    EXPECT_TRUE(std::isnan(infinite->second));
}

class MovePrompts : public EditorTables {
protected:
    // What parseCombo returns is not looked at, so the text has to be valid; otherwise the test
    // would start from other moves than it names.
    ComboMoves combo(const std::string& text) {
        ComboMoves moves;
        parseCombo(text, reimu, moves);
        return moves;
    }

    static std::string printed(const ComboMoves& moves) { return comboToString(moves, reimu); }
};

// The cursor is the index of the selected move and ends on the first one added: with cursor 0, "5a
// 5b" goes in at 1 and 2 and the cursor becomes 1. One bad name refuses the whole text, so in "5a
// zz" the valid 5a is not added and the cursor stays. Leading spaces are skipped, but a trailing
// space starts another, empty name, which is refused.
TEST_F(MovePrompts, FileMovesGoAfterTheSelectedMove) {
    struct Case {
        const char* combo;
        std::uint32_t cursor;
        const char* text;
        PromptOutcome outcome;
        const char* after;
        std::uint32_t cursorAfter;
    };
    const Case cases[] = {
            {"2a 2b 2c", 0, "5a 5b", {true, {}}, "2a 5a 5b 2b 2c", 1},
            {"2a 2b 2c", 2, "5a 5b", {true, {}}, "2a 2b 2c 5a 5b", 3},
            {"2a 2b 2c",
             1,
             "5a zz",
             {false, PromptBox{"zz is not a recognized move name", "Invalid move string"}},
             "2a 2b 2c",
             1},
            {"2a 2b 2c", 1, "", {false, {}}, "2a 2b 2c", 1},
            {"2a 2b 2c",
             1,
             "5a ",
             {false, PromptBox{" is not a recognized move name", "Invalid move string"}},
             "2a 2b 2c",
             1},
            {"2a 2b 2c", 1, "  5a", {true, {}}, "2a 2b 5a 2c", 2},
    };
    for (const Case& c : cases) {
        ComboMoves moves = combo(c.combo);
        std::uint32_t cursor = c.cursor;
        EXPECT_EQ(addFileMoves(moves, cursor, c.text, reimu), c.outcome) << c.text;
        EXPECT_EQ(printed(moves), c.after) << c.text;
        EXPECT_EQ(cursor, c.cursorAfter) << c.text;
    }
    // With no selected move to go after, the new moves start at index 0 and the cursor stays there
    // instead of moving on by one.
    ComboMoves none;
    std::uint32_t cursor = 0;
    EXPECT_TRUE(addFileMoves(none, cursor, "5a 5b", reimu).accepted) << "an empty combo takes them at its start";
    EXPECT_EQ(printed(none), "5a 5b");
    EXPECT_EQ(cursor, 0u);
}

TEST_F(MovePrompts, ACorrectedMoveIsOneEntry) {
    const PromptBox tooMany{"You cannot have multiple moves when editing a move.", "Too many moves"};
    struct Case {
        const char* before;
        const char* text;
        PromptOutcome outcome;
        const char* after;
    };
    // A trailing space counts as a second move here, so "5a " gets the message about too many
    // moves. Empty text is refused with a message too, where addFileMoves stays silent. After each
    // refusal the entry prints as before, including its "[10]".
    const Case cases[] = {
            {"2a", "5a[20]", {true, {}}, "5a[20]"},
            {"2a", "  5b", {true, {}}, "5b"},
            {"2a", "5a 5b", {false, tooMany}, "2a"},
            {"2a", "5a ", {false, tooMany}, "2a"},
            {"2a[10]", "", {false, PromptBox{" is not a recognized move name", "Invalid move string"}}, "2a[10]"},
            {"2a", "zz", {false, PromptBox{"zz is not a recognized move name", "Invalid move string"}}, "2a"},
            // Parsing only ever sets the mark: the move list's own toggle clears it.
            {"!2a", "5a", {true, {}}, "!5a"},
    };
    for (const Case& c : cases) {
        ComboMoves moves = combo(c.before);
        // The old text is taken before the call, because correctMove works on the entry itself.
        std::string previous = moveText(*moves[0], reimu);
        EXPECT_EQ(correctMove(*moves[0], c.text, previous, reimu), c.outcome) << c.text;
        EXPECT_EQ(printed(moves), c.after) << c.text;
    }
}

TEST_F(MovePrompts, ANewComboReplacesTheMovesOrLeavesThem) {
    ComboMoves moves = combo("2a 2b");
    // The third argument is the text of the combo as it stands before the call, so the second call
    // below passes "5a 5b 5c".
    EXPECT_EQ(replaceCombo(moves, "5a 5b 5c", "2a 2b", reimu), (PromptOutcome{true, {}}));
    EXPECT_EQ(printed(moves), "5a 5b 5c");
    // The valid 5a at the start does not get through either: a refused text leaves the earlier
    // combo complete.
    EXPECT_EQ(replaceCombo(moves, "5a zz", "5a 5b 5c", reimu),
              (PromptOutcome{false,
                             PromptBox{"Invalid combo string: zz is not a recognized move name", "Invalid combo"}}));
    EXPECT_EQ(printed(moves), "5a 5b 5c");
}

TEST(PromptParsers, FreeFileNamesCountOnWithNumbers) {
    struct Case {
        std::string name;
        std::set<std::string> taken;
        std::string result;
    };
    std::set<std::string> many{"theme.ogg"};
    // With 0 to 12 taken, the next free number has two digits, so the count must be written as a
    // number and not as a single character.
    for (int i = 0; i <= 12; ++i) {
        many.insert("theme_" + std::to_string(i) + ".ogg");
    }
    const std::string longExtension = "a." + std::string(39, 'x');
    // The original name is kept when it is free. Otherwise the number goes before the first dot,
    // as in "my_0.theme.ogg", or at the end when there is no dot. The last name has 39 characters
    // after its dot; that part is not treated as an extension, and the number goes at the very
    // end.
    const Case cases[] = {
            {"theme.ogg", {}, "theme.ogg"},
            {"theme.ogg", {"theme.ogg"}, "theme_0.ogg"},
            {"theme.ogg", {"theme.ogg", "theme_0.ogg"}, "theme_1.ogg"},
            // Past "_9" the next character code is ":", an alternate data stream on NTFS.
            {"theme.ogg", many, "theme_13.ogg"},
            {"theme", {"theme"}, "theme_0"},
            {"my.theme.ogg", {"my.theme.ogg"}, "my_0.theme.ogg"},
            {longExtension, {longExtension}, longExtension + "_0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(freeFileName(c.name, [&](const std::string& name) { return c.taken.count(name) != 0; }), c.result)
                << c.name;
    }
}

TEST(PromptParsers, FoldersCompareAsWindowsComparesThem) {
    struct Case {
        const char* file;
        const char* folder;
        std::optional<std::string> rest;
    };
    // Upper and lower case are equal, as are both kinds of slash, and a backslash at the end of
    // the folder changes nothing. The result is the path below the folder without a leading
    // separator. The folder itself is not inside itself, even with a trailing backslash, and an
    // empty folder contains no file.
    const Case cases[] = {
            {"C:\\Game\\packs\\mine\\theme.ogg", "C:\\Game\\packs\\mine", "theme.ogg"},
            {"C:\\Game\\packs\\mine\\theme.ogg", "C:\\Game\\packs\\mine\\", "theme.ogg"},
            {"C:\\Game\\packs\\mine\\music\\theme.ogg", "C:\\Game\\packs\\mine", "music\\theme.ogg"},
            {"c:\\game\\PACKS\\Mine\\theme.ogg", "C:\\Game\\packs\\mine", "theme.ogg"},
            {"C:/Game/packs/mine/theme.ogg", "C:\\Game\\packs\\mine", "theme.ogg"},
            // Only whole folder names: "mine2" is not inside "mine".
            {"C:\\Game\\packs\\mine2\\theme.ogg", "C:\\Game\\packs\\mine", std::nullopt},
            {"C:\\Game\\packs\\mine", "C:\\Game\\packs\\mine", std::nullopt},
            {"C:\\Game\\packs\\mine\\", "C:\\Game\\packs\\mine", std::nullopt},
            {"D:\\music\\theme.ogg", "C:\\Game\\packs\\mine", std::nullopt},
            {"C:\\Game\\packs\\mine\\theme.ogg", "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pathInsideFolder(c.file, c.folder), c.rest) << c.file << " in " << c.folder;
    }
}

} // namespace
