// Reading the head of a trial file: host bytes, music, decks and character names.
#include <gtest/gtest.h>
#include <string>
#include "Menu/TrialMenu/TrialHeader.hpp"

using nlohmann::json;

// Integers keep their value modulo 256: 300 gives 44 and -1 gives 255. Fractions are cut towards
// zero first, so -1.5 becomes -1 and then 255, and 258.7 becomes 258 and then 2.
TEST(TrialBytes, NumbersGiveTheHostsLowByte) {
    struct Case {
        json number;
        int byte;
    };
    const Case cases[] = {
            {0, 0},     {12, 12},    {255, 255},        {256, 0},
            {300, 44},  {-1, 255},   {-256, 0},         {4294967297u, 1},
            {2.9, 2},   {-1.5, 255}, {258.7, 2},        {2147483647.5, 255},
            {1e300, 0}, {-1e300, 0}, {4294967296.0, 0}, {18446744073709551615u, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lowByte(c.number), c.byte) << c.number.dump();
    }
}

// The number is read from the two characters after "st", and the rest of the path must match
// exactly, length and case included; otherwise the result is 6. So "st7.ogg", one character short,
// gives 6, while "st7x.ogg" reads 7 and "st-1.ogg" wraps to 255. Numeric music goes by its low
// byte: 268 - 256 = 12.
TEST(TrialBytes, Music) {
    struct Case {
        json music;
        int byte;
    };
    const Case cases[] = {
            {"data/bgm/st07.ogg", 7},
            {"data/bgm/st14.ogg", 14},
            {"data/bgm/st7.ogg", 6},
            {"data/bgm/ST07.ogg", 6},
            {"data/bgm/st07.OGG", 6},
            {"data/bgm/st07.ogg ", 6},
            {"data/bgm/st 7.ogg", 7},
            {"data/bgm/st+7.ogg", 7},
            {"data/bgm/st-1.ogg", 255},
            {"data/bgm/st7x.ogg", 7},
            {"data/bgm/stxx.ogg", 6},
            {"data/bgm/st--.ogg", 6},
            {"music.ogg", 6},
            {"", 6},
            {"{{pack_path}}/bgm.ogg", 6},
            {12, 12},
            {268, 12},
            {-2, 254},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(musicByte(c.music), c.byte) << c.music.dump();
    }
}

TEST(TrialDeck, ElementsConvertAsTheLibraryDoes) {
    EXPECT_EQ(deckCards(json::array()), std::vector<int>{});
    // Fractions are cut and true counts as 1, but strings, null and nested arrays throw.
    EXPECT_EQ(deckCards(json{100, 201, 2.7, true, -3}), (std::vector<int>{100, 201, 2, 1, -3}));
    EXPECT_THROW(deckCards(json{100, "101"}), json::type_error);
    EXPECT_THROW(deckCards(json{100, nullptr}), json::type_error);
    EXPECT_THROW(deckCards(json::array({json::array()})), json::type_error);
    try {
        // A number too large for an int is reported with its value instead of being converted.
        deckCards(json{100, 1e20});
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "card 1e+20 is out of range");
    }
}

TEST(TrialCharacters, ExactNamesCoreFirstSwrOnlyWhenInstalled) {
    struct Case {
        const char* name;
        bool swrInstalled;
        bool found;
        int id;
    };
    const Case cases[] = {
            {"reimu", false, true, 0},  {"utsuho", false, true, 18}, {"Reimu", true, false, 0},
            {"reimu ", true, false, 0}, {"", true, false, 0},        {"sakuya", false, false, 0},
            {"sakuya", true, true, 2},  {"tenshi", true, true, 14},  {"random", true, false, 0},
    };
    for (const Case& c : cases) {
        // The -1 shows whether the lookup wrote to id: a name that isn't found must leave it
        // alone, so the table's 0 in those rows is never compared.
        int id = -1;
        EXPECT_EQ(findCharacterId(c.name, c.swrInstalled, id), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(id, c.id) << c.name;
        } else {
            EXPECT_EQ(id, -1) << c.name;
        }
    }
}
