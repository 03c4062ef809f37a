/*
 * Tests the reading of extra characters from a text list at three levels: the id alone, one line,
 * and a whole stream. A line has five fields split by semicolons, the last holding motions split
 * by commas. The list reader fills two maps under the same id, one for names and one for motions,
 * and prints a message for each line it skips.
 */
#include <gtest/gtest.h>
#include <sstream>
#include "ExpansionCharacters.hpp"

// Leading blanks are skipped and reading stops at the first character that is not a digit, so a
// tab followed by 7x gives 7. A sign is refused, even on a number that would fit.
TEST(CharacterId, ReadsDecimalWithinThe32BitRange) {
    struct Case {
        const char* field;
        std::optional<int> id;
    } cases[] = {
            {"22", 22},
            {" 23", 23},
            {"\t7x", 7},
            {"2147483647", 2147483647},
            {"-4", std::nullopt},
            {"+4", std::nullopt},
            {" -4", std::nullopt},
            {"-2147483648", std::nullopt},
            {"2147483648", std::nullopt},
            {"99999999999999999999", std::nullopt},
            {"", std::nullopt},
            {"  ", std::nullopt},
            {"abc", std::nullopt},
            {"-", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseCharacterId(c.field), c.id) << '"' << c.field << '"';
    }
}

// 4294967318 is 4294967296 + 22, so an id cut to 32 bits would pass as 22. The fifth field runs to
// the end of the line, which keeps 5;6 as one motion.
TEST(ExpansionCharacterLine, ParsesFiveFieldsAndSplitsMotions) {
    struct Case {
        const char* line;
        ExpansionLineError error;
        int id;
        const char* name;
        std::vector<std::string> motions;
    } cases[] = {
            {"22;momiji;x;y;236,214", ExpansionLineError::None, 22, "momiji", {"236", "214"}},
            {"22;momiji;x;y;236,214\r", ExpansionLineError::None, 22, "momiji", {"236", "214"}},
            {" 23;clown;;;623", ExpansionLineError::None, 23, "clown", {"623"}},
            {"24;f;x;y;236,", ExpansionLineError::None, 24, "f", {"236", ""}},
            {"24;f;x;y;5;6", ExpansionLineError::None, 24, "f", {"5;6"}},
            {"22;momiji;x;y;", ExpansionLineError::StreamFailed, 0, "", {}},
            {"22;momiji", ExpansionLineError::StreamFailed, 0, "", {}},
            {"", ExpansionLineError::StreamFailed, 0, "", {}},
            {"momiji;x;y;z;236", ExpansionLineError::InvalidId, 0, "", {}},
            {"4294967318;x;y;z;236", ExpansionLineError::InvalidId, 0, "", {}},
            {"-4;x;y;z;236", ExpansionLineError::InvalidId, 0, "", {}},
    };
    for (const Case& c : cases) {
        ExpansionCharacter character{};
        ASSERT_EQ(parseExpansionCharacterLine(c.line, character), c.error) << c.line;
        if (c.error == ExpansionLineError::None) {
            EXPECT_EQ(character.id, c.id) << c.line;
            EXPECT_EQ(character.name, c.name) << c.line;
            EXPECT_EQ(character.motions, c.motions) << c.line;
        }
    }
}

// The second line for 22 replaces both entries, so its motions are 623 alone and not 236, 214,
// 623. With id 0 untouched, that leaves two keys. The printed lines show that the carriage return
// is removed before the message is written.
TEST(ExpansionCharacterList, ReplacesRepeatedIdsAndSkipsBadLines) {
    std::map<int, std::string> names = {{0, "reimu"}};
    std::map<int, std::vector<std::string>> motions = {{0, {"236", "214", "421", "623"}}};
    std::istringstream list("22;momiji;x;y;236,214\r\nbad;line\r\nxx;a;b;c;d\r\n22;inubashiri;x;y;623\r\n");
    testing::internal::CaptureStdout();
    readExpansionCharacters(list, names, motions);
    std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(printed, "Skipping line bad;line: Stream failed\nSkipping line xx;a;b;c;d: Invalid id\n");
    EXPECT_EQ(names[22], "inubashiri");
    EXPECT_EQ(motions[22], std::vector<std::string>{"623"});
    EXPECT_EQ(names[0], "reimu");
    EXPECT_EQ(motions.size(), 2u);
}
