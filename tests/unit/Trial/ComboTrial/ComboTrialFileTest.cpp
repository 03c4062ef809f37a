// The combo keys of a trial file: defaults, type rules, character restrictions and every message.
#include <gtest/gtest.h>
#include <set>
#include "Trial/ComboTrial/ComboTrialSetup.hpp"
#include "Trial/ComboTrial/ComboMove.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"

namespace {

using nlohmann::json;

// Character ids as the trial reader receives them. The id selects the skill layout and decides
// which character-bound keys are accepted, so a case with the wrong id can stop at a different
// message than the one it is meant to reach.
constexpr std::int32_t reimu = 0, marisa = 1, sakuya = 2, alice = 3, patchouli = 4, youmu = 5, suika = 9;

// Builds a new document on each call, so a test can change or erase keys without affecting the
// next one. Position has two shapes: a plain number for the player and an object with x and y for
// the dummy. Of the four score elements, the first must carry its own limits, while the empty ones
// take theirs from earlier elements.
json minimalFile() {
    return json::parse(R"({
        "type": "combo",
        "player": {"character": "reimu", "palette": 0, "deck": [], "pos": 400},
        "dummy": {"character": "marisa", "palette": 0, "deck": [], "pos": {"x": 800, "y": 0}},
        "stage": 12, "music": 13,
        "score": [{"min_hits": 3, "min_damage": 800, "min_limit": 0}, {"max_attempts": 20}, {}, {}],
        "expected": "5a 2b"
    })");
}

struct Warning {
    std::string text;
    std::string caption;
    // Compares text and caption together, which lets a test check a whole list of warnings with
    // one EXPECT_EQ.
    bool operator==(const Warning&) const = default;
};

// Plays the part of the caller of readComboTrialSetup: it supplies the callbacks and keeps what
// they report. Fill deck before calling read, because card lookups go to it during the read.
// Warnings are only ever appended, so a test that counts them needs a new Reader for each
// document.
struct Reader {
    std::vector<Warning> warnings;
    std::set<std::uint16_t> deck;
    ComboTrialSetup setup;
    ComboMoves moves;

    void read(const json& trial, std::int32_t character = reimu) {
        // This variable lives outside the Reader, so it is reset before each read and no value set
        // elsewhere carries over into the parse.
        comboMoveLog = nullptr;
        ComboTrialReadContext context;
        context.character = character;
        // The callbacks refer to this Reader and to the locals of read, so they are valid only
        // while this call runs. The context is a local too and ends with them.
        context.deckHasCard = [this](std::uint16_t card) { return deck.count(card) != 0; };
        context.warn = [this](const std::string& text, const std::string& caption) {
            warnings.push_back({text, caption});
        };
        // The moves do not come back inside the setup: the reader hands over the "expected" string
        // and this callback parses it into moves. An exception from the parser travels out through
        // readComboTrialSetup to the caller of read.
        context.readCombo = [&](const std::string& expected) { parseCombo(expected, character, moves); };
        // The assignment happens only when the reader returns. If it throws, setup keeps its
        // previous value, although warnings and moves may already have been filled.
        setup = readComboTrialSetup(trial, context, TrialReading::strict);
    }

    // Turns the outcome of a read into a string that can be compared: the exception's message, or
    // the marker "(no error)". Only std::invalid_argument is caught, so an exception of another
    // kind escapes and fails the test instead of passing for a refusal.
    std::string error(const json& trial, std::int32_t character = reimu) {
        try {
            read(trial, character);
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "(no error)";
    }
};

// Widens the skill bytes to int so that they compare directly with the expected vectors, where an
// unused slot is 0xFF, that is 255, and so that a mismatch prints as numbers.
std::vector<int> skillBytes(const Reader& file) {
    std::vector<int> bytes;
    for (std::size_t i = 0; i < trialSkillCount; i++) {
        bytes.push_back(file.setup.skills[i]);
    }
    return bytes;
}

} // namespace

TEST(ComboTrialFile, MinimalFileTakesEveryDefault) {
    Reader reader;
    reader.read(minimalFile());
    const Reader& f = reader;
    EXPECT_EQ(f.setup.failTimer, 60u);
    // 21 is also the id that the name "none" gives, so a missing key and an explicit "none" end in
    // the same setting.
    EXPECT_EQ(f.setup.weather, 21);
    EXPECT_TRUE(f.setup.hand.empty());
    EXPECT_TRUE(f.setup.macro.empty());
    EXPECT_TRUE(f.setup.dolls.empty());
    EXPECT_TRUE(f.setup.playerAffectedByWeather);
    EXPECT_TRUE(f.setup.dummyAffectedByWeather);
    EXPECT_FALSE(f.setup.dummyJump || f.setup.dummyCrouch || f.setup.disableLimit);
    EXPECT_FALSE(f.setup.mpp || f.setup.stones || f.setup.clones || f.setup.orreries || f.setup.tickTimer ||
                 f.setup.privateSquare);
    EXPECT_EQ(f.setup.uniformCardCost, 0u);
    EXPECT_EQ(f.setup.playerX, 400.0f);
    EXPECT_EQ(f.setup.dummyPos.x, 800.0f);
    EXPECT_EQ(f.setup.dummyPos.y, 0.0f);
    // ASSERT rather than EXPECT, because the next line indexes the vector and must not run if it
    // is too short.
    ASSERT_EQ(f.moves.size(), 2u);
    EXPECT_EQ(f.moves[1]->displayName, "2b");
    ASSERT_EQ(f.setup.scores.size(), 4u);
    EXPECT_EQ(f.setup.scores[1].maxAttempts, 20u);
    EXPECT_EQ(f.setup.scores[3].minDamage, 800) << "later elements inherit";
    // Without a "skills" key each of the character's four skills gets variant 0 at level 0, which
    // occupies bytes 0 to 3. The other eleven of the fifteen bytes stay 0xFF.
    std::vector<int> expected(15, 0xFF);
    std::fill(expected.begin(), expected.begin() + 4, 0);
    EXPECT_EQ(skillBytes(f), expected);
    EXPECT_TRUE(reader.warnings.empty());
}

// Each case changes one valid document and expects the exact text of the first refusal. Where a
// document breaks two rules, the expected text fixes which check runs first. Macro items and their
// elements are counted from 1 in the messages, dolls and score elements from 0. An unknown weather
// name is quoted in lower case, so "Windy" is reported as "windy". A fail timer of 0.5 is refused
// along with zero and negative values, because it holds no whole frame.
TEST(ComboTrialFile, BadFieldsStopAtTheFirstWithItsMessage) {
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        std::int32_t character;
        std::string message;
    };
    const Case cases[] = {
            {"no score", [](json& j) { j.erase("score"); }, reimu, "The \"score\" field is not present or invalid."},
            {"score object", [](json& j) { j["score"] = json::object(); }, reimu,
             "The \"score\" field is not present or invalid."},
            {"three scores", [](json& j) { j["score"].erase(3); }, reimu,
             "The \"score\" field doesn't have exactly 4 elements."},
            {"score before expected",
             [](json& j) {
                 // Both keys are bad here and the score message is expected, so the shape of
                 // "score" is checked before "expected".
                 j["score"] = 1;
                 j.erase("expected");
             },
             reimu, "The \"score\" field is not present or invalid."},
            {"no expected", [](json& j) { j.erase("expected"); }, reimu,
             "The \"expected\" field is not present or invalid."},
            {"expected array", [](json& j) { j["expected"] = json::array({"5a"}); }, reimu,
             "The \"expected\" field is not present or invalid."},
            {"hint string", [](json& j) { j["hint"] = "press a"; }, reimu, "The \"hint\" field is not valid."},
            {"player pos missing", [](json& j) { j["player"].erase("pos"); }, reimu,
             "The field \"pos\" in the \"player\" field is not present or invalid."},
            {"player pos string", [](json& j) { j["player"]["pos"] = "400"; }, reimu,
             "The field \"pos\" in the \"player\" field is not present or invalid."},
            {"dummy pos number", [](json& j) { j["dummy"]["pos"] = 800; }, reimu,
             "The field \"pos\" in the \"dummy\" field is not present or invalid."},
            {"dummy x missing", [](json& j) { j["dummy"]["pos"].erase("x"); }, reimu,
             "The field \"x\" of the field \"pos\" in the \"dummy\" field is not present or invalid."},
            {"dummy y null", [](json& j) { j["dummy"]["pos"]["y"] = nullptr; }, reimu,
             "The field \"y\" of the field \"pos\" in the \"dummy\" field is not present or invalid."},
            {"macro item not array", [](json& j) { j["inputs"] = json::parse("[5]"); }, reimu,
             "Input macro item #1 is not an array"},
            {"macro item short", [](json& j) { j["inputs"] = json::parse("[[0,0,1,0,0,0,0,0,10],[0,0,0,0,0,0,0,0]]"); },
             reimu, "Input macro item #2 does not contain 9 elements"},
            {"macro frames text", [](json& j) { j["inputs"] = json::parse(R"([[0,0,0,0,0,0,0,0,"x"]])"); }, reimu,
             "Input macro item #1: Elem #9 is not a number"},
            {"macro first value", [](json& j) { j["inputs"] = json::parse(R"([[true,0,0,0,0,0,0,0,1]])"); }, reimu,
             "Input macro item #1: Elem #1 is not a number"},
            {"dolls for reimu", [](json& j) { j["dolls"] = json::array(); }, reimu,
             "Can only specify doll placement for alice"},
            {"doll not object", [](json& j) { j["dolls"] = json::parse("[[1,2,3]]"); }, alice,
             "Error in doll #0: Value is not an object"},
            {"doll without x", [](json& j) { j["dolls"] = json::parse(R"([{"x":1,"y":0,"dir":1},{"y":0,"dir":1}])"); },
             alice, "Error in doll #1: x is not a number"},
            {"doll without y", [](json& j) { j["dolls"] = json::parse(R"([{"x":1,"y":"0","dir":1}])"); }, alice,
             "Error in doll #0: y is not a number"},
            {"doll without dir", [](json& j) { j["dolls"] = json::parse(R"([{"x":100,"y":0}])"); }, alice,
             "Error in doll #0: Direction is not a number"},
            {"fail timer zero", [](json& j) { j["fail_timer"] = 0; }, reimu,
             "The \"fail_timer\" field is not valid: it must be a positive number of frames."},
            {"fail timer negative", [](json& j) { j["fail_timer"] = -30; }, reimu,
             "The \"fail_timer\" field is not valid: it must be a positive number of frames."},
            {"fail timer below one frame", [](json& j) { j["fail_timer"] = 0.5; }, reimu,
             "The \"fail_timer\" field is not valid: it must be a positive number of frames."},
            {"fail timer huge", [](json& j) { j["fail_timer"] = 1e30; }, reimu,
             "The \"fail_timer\" field is not valid: it must be a positive number of frames."},
            {"hand text", [](json& j) { j["hand"] = json::parse(R"([5, "x"])"); }, reimu,
             "Hand contains invalid values"},
            {"hand card not in deck", [](json& j) { j["hand"] = json::parse("[5, 300]"); }, reimu,
             "Player deck doesn't have card 300"},
            {"hand longer than the count byte", [](json& j) { j["hand"] = json(std::vector<int>(256, 1)); }, reimu,
             "Hand contains more than 255 cards"},
            {"weather name", [](json& j) { j["weather"] = "Windy"; }, reimu, "windy is not a valid weather name"},
            {"weather id past the table", [](json& j) { j["weather"] = 22; }, reimu, "22 is not a valid weather id"},
            {"weather id negative", [](json& j) { j["weather"] = -1; }, reimu, "-1 is not a valid weather id"},
            {"mpp", [](json& j) { j["player"]["mpp"] = true; }, reimu,
             "Missing Purple Power is only allowed for Suika"},
            {"stones", [](json& j) { j["player"]["stones"] = true; }, reimu,
             "Philosopher's Stones is only allowed for Patchouli"},
            {"orreries", [](json& j) { j["player"]["orreries"] = true; }, reimu,
             "Orreries Sun is only allowed for Marisa"},
            {"private square", [](json& j) { j["player"]["private_square"] = true; }, reimu,
             "Private Square is only allowed for Sakuya"},
            {"clones", [](json& j) { j["player"]["clones"] = true; }, reimu, "Spirit Clone is only allowed for Youmu"},
            {"mpp before clones",
             [](json& j) {
                 // Youmu may have clones, so that key is accepted and the refusal comes from mpp.
                 j["player"]["clones"] = true;
                 j["player"]["mpp"] = true;
             },
             youmu, "Missing Purple Power is only allowed for Suika"},
            {"jumping dummy in the air",
             [](json& j) {
                 // This dummy breaks two rules, being in the air while jumping and also crouching.
                 // The message about y wins, so that check comes before the one for jumping and
                 // crouching together.
                 j["dummy"]["jump"] = true;
                 j["dummy"]["crouch"] = true;
                 j["dummy"]["pos"]["y"] = 10;
             },
             reimu, "Cannot specify a non zero y if the dummy is jumping"},
            {"jumping and crouching",
             [](json& j) {
                 // Here y stays 0 from the minimal file, so the check on height passes and the
                 // clash of the two stances is what gets reported.
                 j["dummy"]["jump"] = true;
                 j["dummy"]["crouch"] = true;
             },
             reimu, "The dummy cannot crouch and jump at the time!"},
            {"bad expected", [](json& j) { j["expected"] = "5a/zz"; }, reimu, "(parser)"},
            {"bad score element", [](json& j) { j["score"][0].erase("min_hits"); }, reimu,
             "Score element #0 is invalid : First score element is missing the field \"min_hits\""},
            {"score checked after the combo",
             [](json& j) {
                 // The score array still has its four elements, so the early shape check passes.
                 // The missing min_hits is found only when the elements are read, which happens
                 // after the dummy's stance has been checked, hence the message about y.
                 j["score"][0].erase("min_hits");
                 j["dummy"]["jump"] = true;
                 j["dummy"]["pos"]["y"] = 3;
             },
             reimu, "Cannot specify a non zero y if the dummy is jumping"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json trial = minimalFile();
        c.change(trial);
        // The deck of this Reader is empty. Card 300 is therefore refused in the hand case, while
        // card 5 before it passes without a lookup. The hand of 256 cards uses card 1, which needs
        // no deck either, so only the count limit can stop it.
        Reader reader;
        std::string message = reader.error(trial, c.character);
        // The wording of a parse error belongs to the combo parser, so for this marker the test
        // only requires that the read was refused.
        if (c.message == "(parser)") {
            EXPECT_NE(message, "(no error)");
        } else {
            EXPECT_EQ(message, c.message);
        }
    }
}

// These keys are optional, and a value of the wrong JSON type counts as if the key were absent: no
// exception and no warning. This differs from a value of the right type but out of range, such as
// a fail timer of 0, which is refused.
TEST(ComboTrialFile, WrongTypesFallBackToDefaultsSilently) {
    json trial = minimalFile();
    trial["fail_timer"] = "90";
    trial["dummy"]["jump"] = "true";
    // A number is not accepted as a boolean: 1 does not make the dummy crouch, and the 0 on the
    // next line does not switch the weather effect off.
    trial["dummy"]["crouch"] = 1;
    trial["player"]["affected_by_weather"] = 0;
    trial["inputs"] = "none";
    trial["dolls"] = json::object();
    trial["hand"] = 5;
    trial["skills"] = "all";
    trial["weather"] = true;
    trial["disable_limit"] = "yes";
    trial["uniform_card_cost"] = "2";
    trial["player"]["tick_timer"] = true;
    Reader reader;
    reader.read(trial);
    const Reader& f = reader;
    EXPECT_EQ(f.setup.failTimer, 60u);
    EXPECT_FALSE(f.setup.dummyJump);
    EXPECT_FALSE(f.setup.dummyCrouch);
    EXPECT_TRUE(f.setup.playerAffectedByWeather);
    EXPECT_TRUE(f.setup.macro.empty());
    EXPECT_TRUE(f.setup.dolls.empty()) << "dolls that are not an array are not checked against the character";
    EXPECT_TRUE(f.setup.hand.empty());
    EXPECT_EQ(f.setup.weather, 21);
    EXPECT_FALSE(f.setup.disableLimit);
    EXPECT_EQ(f.setup.uniformCardCost, 0u);
    EXPECT_TRUE(f.setup.tickTimer) << "no character restriction";
    EXPECT_TRUE(reader.warnings.empty());
}

// Numbers with a fraction are cut toward zero where the field is an integer, so 90.9 becomes 90
// frames and 2.9 becomes 2. Positions are floats and keep the fraction, as 312.5 shows.
TEST(ComboTrialFile, ValuesAreReadAsTheLibraryConvertsThem) {
    json trial = minimalFile();
    trial["fail_timer"] = 90.9;
    trial["uniform_card_cost"] = 3;
    trial["disable_limit"] = true;
    trial["player"]["pos"] = 312.5;
    trial["player"]["affected_by_weather"] = false;
    trial["dummy"]["affected_by_weather"] = false;
    // An item needs at least nine elements and the ninth is the frame count. Elements after it are
    // not looked at, so the text in tenth place is accepted. The first two values are signed
    // directions, the fourth goes to b and the eighth to spellcard.
    trial["inputs"] = json::parse("[[1,-1,0,2,0,0,0,0,15,\"ignored\"],[0,0,0,0,0,0,0,1,2.9]]");
    Reader reader;
    reader.read(trial);
    const Reader& f = reader;
    EXPECT_EQ(f.setup.failTimer, 90u);
    EXPECT_EQ(f.setup.uniformCardCost, 3u);
    EXPECT_TRUE(f.setup.disableLimit);
    EXPECT_EQ(f.setup.playerX, 312.5f);
    EXPECT_FALSE(f.setup.playerAffectedByWeather);
    EXPECT_FALSE(f.setup.dummyAffectedByWeather);
    ASSERT_EQ(f.setup.macro.size(), 2u);
    EXPECT_EQ(f.setup.macro[0].input.horizontal, 1);
    EXPECT_EQ(f.setup.macro[0].input.vertical, -1);
    EXPECT_EQ(f.setup.macro[0].input.b, 2);
    EXPECT_EQ(f.setup.macro[0].frames, 15u);
    EXPECT_EQ(f.setup.macro[1].input.spellcard, 1);
    EXPECT_EQ(f.setup.macro[1].frames, 2u);
}

TEST(ComboTrialFile, DollsForAlice) {
    json trial = minimalFile();
    trial["dolls"] = json::parse(R"([{"x": 100.5, "y": 0, "dir": 1}, {"x": 900, "y": 40, "dir": -1}])");
    Reader reader;
    reader.read(trial, alice);
    ASSERT_EQ(reader.setup.dolls.size(), 2u);
    EXPECT_EQ(reader.setup.dolls[0].x, 100.5f);
    EXPECT_EQ(reader.setup.dolls[1].y, 40.0f);
    EXPECT_EQ(reader.setup.dolls[1].dir, -1);
}

// A pair is [variant, level], and its place in the array is the skill index. The level is stored
// at variant * skill count + index. With Reimu's four skills, [1,3] in place 0 goes to 1*4+0 = 4,
// and [2,2] in place 2 goes to 2*4+2 = 10.
TEST(ComboTrialFile, SkillPairsGoToVariantTimesCountPlusIndex) {
    struct Case {
        const char* name;
        const char* skills;
        std::vector<std::pair<int, int>> bytes; // index, value; the rest 0xFF
        int warnings;
    };
    // Variants run from 0 to 2. A pair that is refused gives one warning and its skill falls back
    // to variant 0 at level 0, so its slot holds 0 and not 0xFF. Levels keep their low seven bits:
    // 255 becomes 127 and 128 becomes 0. An array whose length differs from the skill count is
    // ignored as a whole, without a warning, and the defaults apply.
    const Case cases[] = {
            {"four pairs", "[[1,3],[0,1],[2,2],[0,0]]", {{4, 3}, {1, 1}, {10, 2}, {3, 0}}, 0},
            {"bad variant", "[[3,1],[0,1],[0,1],[0,1]]", {{0, 0}, {1, 1}, {2, 1}, {3, 1}}, 1},
            {"bad shapes", "[[0,1,2],\"x\",[0,\"1\"],[-1,0]]", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 4},
            {"level keeps seven bits", "[[0,255],[0,128],[1,5.7],[0,0]]", {{0, 127}, {1, 0}, {6, 5}, {3, 0}}, 0},
            {"three pairs ignored", "[[1,3],[0,1],[2,2]]", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json trial = minimalFile();
        trial["skills"] = json::parse(c.skills);
        Reader reader;
        reader.read(trial, reimu);
        std::vector<int> expected(15, 0xFF);
        for (auto [index, value] : c.bytes) {
            expected[std::size_t(index)] = value;
        }
        EXPECT_EQ(skillBytes(reader), expected);
        // The count has to hold before warnings[0] is read below. In both cases that warn, the
        // first pair is already bad, which is why the text names element #0.
        ASSERT_EQ(reader.warnings.size(), std::size_t(c.warnings));
        if (c.warnings != 0) {
            EXPECT_EQ(reader.warnings[0].caption, "Invalid skill array");
            EXPECT_EQ(reader.warnings[0].text, "Element #0 in the skill array was not valid and will be discarded");
        }
    }
}

// With five skills the stride is 5, so three variants fill the fifteen bytes exactly. [1,2] in
// place 1 lands on 5+1 = 6, [2,3] in place 2 on 10+2 = 12, and [2,4] in place 4 on 10+4 = 14, the
// last byte.
TEST(ComboTrialFile, FiveSkillCharacterUsesAllFifteenBytes) {
    json trial = minimalFile();
    trial["skills"] = json::parse("[[0,1],[1,2],[2,3],[0,0],[2,4]]");
    Reader reader;
    reader.read(trial, patchouli);
    std::vector<int> expected(15, 0xFF);
    expected[0] = 1;
    expected[6] = 2;
    expected[12] = 3;
    expected[3] = 0;
    expected[14] = 4;
    EXPECT_EQ(skillBytes(reader), expected);
}

TEST(ComboTrialFile, SkillsPastTheFifteenBytesAreRefused) {
    constexpr std::int32_t manyMotions = 9001;
    // The number of motions is the skill count, so six entries give a stride of 6 and variant 2
    // can reach past the fifteen bytes. The table is shared by the whole test program, so the
    // entry has to be erased again at the end.
    characterMotions[manyMotions] = {"236", "214", "623", "22", "421", "41236"};
    json trial = minimalFile();
    trial["expected"] = "5a";
    // Element 2 lands on 2*6+2 = 14, the last valid slot. Element 3 lands on 2*6+3 = 15 and is
    // refused with an error, where a merely malformed pair would only give a warning.
    trial["skills"] = json::parse("[[0,1],[0,1],[2,1],[2,1],[0,1],[0,1]]");
    Reader reader;
    EXPECT_EQ(reader.error(trial, manyMotions), "Element #3 in the skill array is past the 15 skill slots of a trial");

    trial["skills"] = json::parse("[[0,1],[1,1],[1,1],[0,1],[0,1],[0,1]]");
    Reader fits;
    EXPECT_EQ(fits.error(trial, manyMotions), "(no error)") << "indices up to 14 fit";
    // Element 1 is [1,1], so its level 1 is stored at 1*6+1 = 7.
    EXPECT_EQ(fits.setup.skills[7], 1);

    trial.erase("skills");
    Reader defaults;
    defaults.read(trial, manyMotions);
    // The defaults follow the skill count as well: six skills put zeros in slots 0 to 5, and this
    // is the last of them.
    EXPECT_EQ(defaults.setup.skills[5], 0);
    // Takes the invented character out again so that later tests do not find it in the shared
    // table.
    characterMotions.erase(manyMotions);
}

TEST(ComboTrialFile, HandCardsAboveTwentyMustBeInTheDeck) {
    json trial = minimalFile();
    // Cards 5, 0 and 20 are accepted although the deck holds only 300, and 300 passes because the
    // deck has it. The boolean converts to card 1. The order of the hand is kept.
    trial["hand"] = json::parse("[5, 300, 0, 20, true]");
    Reader reader;
    reader.deck = {300};
    reader.read(trial);
    EXPECT_EQ(reader.setup.hand, (std::vector<std::uint16_t>{5, 300, 0, 20, 1}));

    // 255 is the longest hand allowed; one card more is refused in the table of bad fields.
    // Repeating the same card is no obstacle.
    trial["hand"] = json(std::vector<int>(255, 3));
    Reader full;
    full.read(trial);
    EXPECT_EQ(full.setup.hand.size(), 255u);
}

// Names match regardless of case and may have short forms, such as "dd" for "Diamond Dust". Ids
// run from 0 to 21, and a fraction is cut off, so 20.9 reads as 20. A boolean or null is neither a
// name nor a number and gives the default, 21.
TEST(ComboTrialFile, WeatherByNameOrId) {
    const std::pair<json, int> cases[] = {
            {"Diamond Dust", 15},
            {"dd", 15},
            {"RANDOM", 19},
            {"none", 21},
            {"Sunny", 0},
            {"mountain vapor", 11},
            {7, 7},
            {0, 0},
            {21, 21},
            {20.9, 20},
            {true, 21},
            {nullptr, 21},
    };
    for (const auto& [value, id] : cases) {
        SCOPED_TRACE(value.dump());
        json trial = minimalFile();
        trial["weather"] = value;
        Reader reader;
        reader.read(trial);
        EXPECT_EQ(reader.setup.weather, id);
    }
    // The table has more names than the 22 ids because an id can have several names, as 15 does.
    EXPECT_EQ(weatherNames.size(), 29u);
}

// The accepting side of the character rules: each key is set for the one character who may have
// it. The table of bad fields has the refusals of the same keys for Reimu.
TEST(ComboTrialFile, PlayerSpecialsForTheirCharacters) {
    const std::pair<const char*, std::int32_t> cases[] = {
            {"mpp", suika}, {"stones", patchouli}, {"orreries", marisa}, {"private_square", sakuya}, {"clones", youmu},
    };
    for (const auto& [key, character] : cases) {
        SCOPED_TRACE(key);
        json trial = minimalFile();
        trial["player"][key] = true;
        trial["expected"] = "5a";
        Reader reader;
        EXPECT_EQ(reader.error(trial, character), "(no error)");
    }
}

TEST(ComboTrialFile, DummyStances) {
    json trial = minimalFile();
    trial["dummy"]["jump"] = true;
    Reader jumping;
    jumping.read(trial);
    EXPECT_TRUE(jumping.setup.dummyJump);

    // Starting from a new document also drops the jump flag. Left in place, it would make the y
    // set below an error instead of a warning.
    trial = minimalFile();
    trial["dummy"]["crouch"] = true;
    trial["dummy"]["pos"]["y"] = 50;
    Reader airborne;
    airborne.read(trial);
    // A crouch in the air is only reported: the flag stays set in the result and the read goes on.
    // The jumping dummy differs, since there a nonzero y stops the read.
    EXPECT_TRUE(airborne.setup.dummyCrouch);
    EXPECT_EQ(airborne.setup.dummyPos.y, 50.0f);
    EXPECT_EQ(airborne.warnings,
              (std::vector<Warning>{{"Warning: The field \"crouch\" from the dummy is set to true but the dummy is "
                                     "airborne so it cannot crouch.",
                                     "Incompatible parameters"}}));
}

// Each of these values is far outside the range of its target type, and converting such a double
// straight to an integer is undefined in C++. The test fixes no converted values; it only requires
// that the read ends in one of two expected ways.
TEST(ComboTrialFile, HostileNumbersDoNotOverflow) {
    json trial = minimalFile();
    trial["player"]["pos"] = 1e300;
    trial["dummy"]["pos"]["x"] = -1e300;
    trial["uniform_card_cost"] = -1e300;
    trial["inputs"] = json::parse("[[1e300,-1e300,0,0,0,0,0,0,1e300]]");
    trial["hand"] = json::parse("[1e300]");
    Reader reader;
    // 0xFFFF is the largest 16-bit card id, so a card limited to that maximum is found in the deck
    // and the read succeeds.
    reader.deck = {0xFFFF};
    std::string message = reader.error(trial);
    // Calling rfind with position 0 tests whether the message starts with "Player deck", the
    // refusal for a card that converts to some other id missing from the deck. Any other message
    // fails the test and is printed.
    EXPECT_TRUE(message == "(no error)" || message.rfind("Player deck", 0) == 0) << message;
}
