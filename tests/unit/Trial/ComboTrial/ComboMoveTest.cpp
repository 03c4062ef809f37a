/*
 * Checks how combo text becomes ComboMove entries. The text is split at spaces, each entry gives
 * up its optional mark, charge and delay, and the names that remain are looked up for actions,
 * display name and demo inputs. Most tests are tables whose rows run through splitComboText,
 * ComboMove::parse or parseCombo. The fixture sets the card names again before each of its tests,
 * because a lookup can add to those tables as well as read them. Refused entries are compared by
 * their whole message, and the final test compares the trace text.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include "MoveTablesTest.hpp"
#include "Trial/ComboTrial/CardNames.hpp"
#include "Trial/ComboTrial/ComboMove.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"

namespace {

// Two input lists match when they have the same length and agree frame by frame in the eight
// fields named here. A field added to KeyInput is not compared until it is added to this
// condition.
bool sameFrames(const std::vector<VornLib::KeyInput>& a, const std::vector<VornLib::KeyInput>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const VornLib::KeyInput& x = a[i];
        const VornLib::KeyInput& y = b[i];
        if (x.horizontal != y.horizontal || x.vertical != y.vertical || x.a != y.a || x.b != y.b || x.c != y.c ||
            x.d != y.d || x.changeCard != y.changeCard || x.spellcard != y.spellcard) {
            return false;
        }
    }
    return true;
}

// Each test starts from known card names and motions.
class ComboMoveReading : public MoveTablesTest {
protected:
    // The base SetUp goes first, and the entries below then replace what it loaded. The card table
    // is assigned whole, so cards that a lookup added in an earlier test are gone again. The skill
    // ids fit 100 + variant * slots + slot index: for character 0 with four slots, variant 1 of
    // the second slot is 100 + 4 + 1 = 105.
    void SetUp() override {
        MoveTablesTest::SetUp();
        characterCardNames = {
                {0,
                 {{100, {"Fantasy Seal", 1}},
                  {105, {"Youkai Buster", 1}},
                  {107, {"Rising Moon", 1}},
                  {201, {"Spirit Sign", 2}},
                  {215, {"Border Sign 2", 5}}}},
                {1, {{215, {"Orrery Sun", 4}}}},
                {4, {{104, {"Silent Flower", 1}}, {114, {"Lost Flame", 1}}}},
                {19, {{201, {"Frog Spell", 2}}}},
        };
        // Only character 22 gets its motions here; the others use those of the base fixture. "22"
        // stands in the fourth slot, which the "d22b" row relies on.
        characterMotions[22] = {"236", "214", "623", "22"};
    }

    // Calls parse on a single entry without splitting, so spaces would stay in the name. A refusal
    // is not caught here and fails the test.
    static ComboMove parse(const std::string& source, std::int32_t character = 0) {
        ComboMove move;
        move.source = source;
        move.parse(character);
        return move;
    }

    // Gives the refusal's message, or a text no row expects, so that a wrongly accepted entry
    // shows as a mismatch. Another exception type is not caught and fails the test too.
    static std::string failure(const std::string& expected, std::int32_t character = 0) {
        ComboMoves moves;
        try {
            parseCombo(expected, character, moves);
        } catch (const std::invalid_argument& error) {
            return error.what();
        }
        return "(no error)";
    }
};

TEST(SplitComboText, SpacesSeparateEntriesOutsideParentheses) {
    using Entries = std::vector<std::string>;
    // Spaces before an entry are skipped, but one after the last entry opens an empty entry: "5a
    // 2b " gives three. Only the space separates; a tab stays in the entry. Parentheses do not
    // nest: in "(a (b) c)" the first ")" already closes, so the space after it splits.
    const std::pair<const char*, Entries> cases[] = {
            {"5a 2b", {"5a", "2b"}},
            {"  5a   2b", {"5a", "2b"}},
            {"5a 2b ", {"5a", "2b", ""}},
            {"", {""}},
            {"   ", {""}},
            {"5a\t2b", {"5a\t2b"}},
            {"5a(x y) 2b", {"5a(x y)", "2b"}},
            {"(a (b) c)", {"(a (b)", "c)"}},
            {"a) b", {"a)", "b"}},
            {"(open to the end", {"(open to the end"}},
            {"5a 5b", {"5a", "5b"}},
            {"  5a   5b", {"5a", "5b"}},
            {"5a ", {"5a", ""}},
            {"5a(x y) 5b", {"5a(x y)", "5b"}},
    };
    for (const auto& [text, entries] : cases) {
        EXPECT_EQ(splitComboText(text), entries) << '"' << text << '"';
    }
}

struct ParseCase {
    std::int32_t character;
    const char* source;
    bool optional;
    // One action for each name between slashes, in the order written and with duplicates kept:
    // "j1c/j4c" gives 417 twice.
    std::vector<std::uint16_t> alternatives;
    std::uint32_t charge;
    std::uint32_t delay;
    const char* display;
    const char* demo; // key of moveInputs
};

TEST_F(ComboMoveReading, ParsesMarksTimersAlternativesAndDisplayNames) {
    // A timer may stand anywhere in the entry, so ":2:5c[1]" reads like "5c[1]:2:". The kind
    // opened first wins: "5c[:3:]" is a charge of 3 without a delay, "5c:[3]:" a delay of 3
    // without a charge. An empty pair counts as no timer and leaves room for a later one. Numbers
    // may start with a tab or a plus sign and end at the first character that is no digit.
    const ParseCase cases[] = {
            {0, "5a", false, {300}, 0, 0, "5a", "5a"},
            {0, "!5A", true, {300}, 0, 0, "5a", "5a"},
            {0, "5!a", true, {300}, 0, 0, "5a", "5a"},
            {0, "2b/2c", false, {402, 412}, 0, 0, "2b/2c", "2b"},
            {0, "j1c/j4c", false, {417, 417}, 0, 0, "j1c/j4c", "j1c"},
            {0, "5c[30]", false, {410}, 30, 0, "5[c]", "5c"},
            {0, "5c[12x]", false, {410}, 12, 0, "5[c]", "5c"},
            {0, "5c[+4]", false, {410}, 4, 0, "5[c]", "5c"},
            {0, "5c[\t7]", false, {410}, 7, 0, "5[c]", "5c"},
            {0, "5c[]", false, {410}, 0, 0, "5c", "5c"},
            {0, "5c[0]", false, {410}, 0, 0, "5c", "5c"},
            {0, "5c[][2]", false, {410}, 2, 0, "5[c]", "5c"},
            {0, "5c[!30]", true, {410}, 30, 0, "5[c]", "5c"},
            {0, "5c[3", false, {410}, 3, 0, "5[c]", "5c"},
            {0, "j6a[2]", false, {307}, 2, 0, "j6[a]", "j6a"},
            {0, "5aaa[2]", false, {321}, 2, 0, "5[aaa]", "5aaa"},
            {0, "bomb[2]", false, {695}, 2, 0, "[bomb]", "bomb"},
            {0, "66[5]", false, {200}, 5, 0, "6[6]", "66"},
            {0, "2b/2c[9]", false, {402, 412}, 9, 0, "2b/2[c]", "2b"},
            {0, "j6a:10:", false, {307}, 0, 10, "j6a", "j6a"},
            {0, "j6a:10", false, {307}, 0, 10, "j6a", "j6a"},
            {0, "j6a:+3:", false, {307}, 0, 3, "j6a", "j6a"},
            {0, "j6a:-0:", false, {307}, 0, 0, "j6a", "j6a"},
            {0, "5a::", false, {300}, 0, 0, "5a", "5a"},
            {0, "5a:::4:", false, {300}, 0, 4, "5a", "5a"},
            {0, "5c[1]:2:", false, {410}, 1, 2, "5[c]", "5c"},
            {0, ":2:5c[1]", false, {410}, 1, 2, "5[c]", "5c"},
            {0, "5c[:3:]", false, {410}, 3, 0, "5[c]", "5c"},
            {0, "5c:[3]:", false, {410}, 0, 3, "5c", "5c"},
            {13, "5aaa", false, {321}, 0, 0, "5aaa", "5aaa"},
            {19, "sj1d/sj3d", false, {1100, 1101}, 0, 0, "sj1d/sj3d", "sj1d"},
            {19, "mpp5", false, {435}, 0, 0, "mpp5", "mpp5"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.source);
        ComboMove move = parse(c.source, c.character);
        EXPECT_EQ(move.optional, c.optional);
        EXPECT_EQ(move.actions, c.alternatives);
        EXPECT_EQ(move.chargeTime, c.charge);
        EXPECT_EQ(move.delay, c.delay);
        // The charge brackets open after the last digit of the display name and close at its end:
        // "2b/2c" becomes "2b/2[c]". With no digit they enclose the whole name, as in "[bomb]",
        // and when the name ends in a digit they enclose that digit, as in "6[6]".
        EXPECT_EQ(move.displayName, c.display);
        // With alternatives the demo is that of the first name, so "2b/2c" plays 2b. The lookup
        // throws if a row names a key that is not in moveInputs.
        EXPECT_TRUE(sameFrames(move.demoInputs, moveInputs.at(c.demo)));
        // The source stays as typed, with capitals, marks and timers; only what is read from it is
        // changed.
        EXPECT_EQ(move.source, c.source);
        // Parsing leaves the play progress of the move at its start.
        EXPECT_EQ(move.inputStep, 0u);
        EXPECT_EQ(move.chargeCounter, 0u);
    }
}

TEST_F(ComboMoveReading, EntriesReadToTheirFields) {
    struct Case {
        const char* source;
        bool optional;
        std::vector<std::uint16_t> actions;
        // The names after lower-casing, with mark and timers taken out.
        std::vector<std::string> names;
        std::uint32_t charge;
        std::uint32_t delay;
        const char* display;
        const char* why;
    };
    const Case cases[] = {
            {"5A", false, {300}, {"5a"}, 0, 0, "5a", "the name is lower-cased"},
            {"!5a", true, {300}, {"5a"}, 0, 0, "5a", "a leading mark"},
            {"5!a", true, {300}, {"5a"}, 0, 0, "5a", "a mark anywhere"},
            {"5a[30]", false, {300}, {"5a"}, 30, 0, "5[a]", "a charge marks the button"},
            {"5a:12", false, {300}, {"5a"}, 0, 12, "5a", "an unclosed delay"},
            {"5a:12:", false, {300}, {"5a"}, 0, 12, "5a", "a closed delay"},
            {"5a[][2]", false, {300}, {"5a"}, 2, 0, "5[a]", "an empty pair is no first charge"},
            {"5a[12x]", false, {300}, {"5a"}, 12, 0, "5[a]", "the number ends at a non-digit"},
            {"5a[0]", false, {300}, {"5a"}, 0, 0, "5a", "a charge of 0 is none"},
            {"5a:0", false, {300}, {"5a"}, 0, 0, "5a", "a delay of 0 is none"},
            {"5a/5b", false, {300, 400}, {"5a", "5b"}, 0, 0, "5a/5b", "two alternatives"},
            {"hackoruken", false, {200}, {"hackoruken"}, 0, 0, "hackoruken", "kept as typed"},
            {"d236b", false, {500}, {"d236b"}, 0, 0, "236b (Fantasy Seal)", "a skill by its motion"},
            {"dskill1b",
             false,
             {500},
             {"dskill1b"},
             0,
             0,
             "236b (Fantasy Seal)",
             "a skill by its slot takes the motion's demo, as in a trial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ComboMove move = parse(c.source);
        EXPECT_EQ(move.optional, c.optional);
        EXPECT_EQ(move.actions, c.actions);
        // A skill named by its slot keeps that name here: "dskill1b" stays, although the action
        // lookup turns it into "d236b" to find its demo.
        EXPECT_EQ(move.names, c.names);
        EXPECT_EQ(move.chargeTime, c.charge);
        EXPECT_EQ(move.delay, c.delay);
        EXPECT_EQ(move.displayName, c.display);
        // An accepted move has demo inputs; one that is known but has none is refused as not yet
        // implemented.
        EXPECT_FALSE(move.demoInputs.empty());
        EXPECT_TRUE(move.parsed);
    }
}

TEST_F(ComboMoveReading, BadEntriesFailWithTheirMessage) {
    struct Case {
        const char* text;
        const char* message;
    };
    // In "5a:1:2" the second colon closes the delay, so the 2 falls back into the name and "5a2"
    // is what gets refused. "5a:1::2:" has two delays that both hold text, which is an error of
    // its own. The largest number of frames accepted is 2147483647.
    const Case cases[] = {
            {"5a 5b ", " is not a recognized move name"},
            {"", " is not a recognized move name"},
            {"5a:1:2", "5a2 is not a recognized move name"},
            {"5a[1][2]", "Multiple charge timers found for move 5a[1][2]"},
            {"5a:1::2:", "Multiple delays found for move 5a:1::2:"},
            {"5a[x]", "x is not a valid charge timer"},
            {"5a[99999999999]", "99999999999 is not a valid charge timer"},
            // Frames are counted in a signed 32-bit number, and a negative count is refused.
            {"5a[-1]", "-1 is not a valid charge timer"},
            {"5a[2147483648]", "2147483648 is not a valid charge timer"},
            {"5a:x", "x is not a valid delay"},
            {"5a/", " is not a recognized move name"},
            {"5a zz", "zz is not a recognized move name"},
            {"j4c", "j4c is not yet implemented"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failure(c.text), c.message) << c.text;
    }
}

struct SkillCase {
    std::int32_t character;
    const char* source;
    std::uint16_t action;
    const char* display;
    const char* demo;
};

TEST_F(ComboMoveReading, SkillsAndSpellCardsShowMotionsCostsAndCardNames) {
    // The skill actions add up from 500: 20 for each slot after the first, 5 for each variant, 2
    // in the air and 1 for the c button. So "ja1623c", fourth slot, is 500 + 60 + 5 + 2 + 1 = 568.
    // For "sc" cards the action is the card id plus 400, and "jsc" adds 50 more.
    const SkillCase cases[] = {
            {0, "dskill1b", 500, "236b (Fantasy Seal)", "d236b"},
            {0, "d236b", 500, "236b (Fantasy Seal)", "d236b"},
            {0, "jdskill1b", 502, "236b (Fantasy Seal)", "jd236b"},
            {0, "a1skill2b", 525, "214b (Youkai Buster)", "a1214b"},
            {0, "ja1623c", 568, "623c (Rising Moon)", "ja1623c"},
            {0, "ja1skill4c", 568, "623c (Rising Moon)", "ja1623c"},
            {0, "d214c", 521, "214c (Unknown skill)", "d214c"},
            {0, "dskill1b[10]", 500, "236[b (Fantasy Seal)]", "d236b"},
            {4, "dskill5b", 580, "421b (Silent Flower)", "d421b"},
            {4, "a2skill5c", 591, "421c (Lost Flame)", "a2421c"},
            {22, "d22b", 560, "22b (Unknown skill)", "d22b"},
            {0, "sc201", 601, "2SC (Spirit Sign)", "sc201"},
            {0, "jsc201", 651, "j2SC (Spirit Sign)", "jsc201"},
            {0, "sc215[3]", 615, "5SC (Border Sign 2[)]", "sc215"},
            {1, "osc215", 433, "o4SC (Orrery Sun)", "osc215"},
            {19, "lsc201", 1133, "l2SC (Frog Spell)", "lsc201"},
            {0, "system", 691, "system", "system"},
    };
    for (const SkillCase& c : cases) {
        SCOPED_TRACE(c.source);
        ComboMove move = parse(c.source, c.character);
        EXPECT_EQ(move.actions, std::vector<std::uint16_t>{c.action});
        // A spell card shows its cost before "SC", so a card of cost 2 reads "2SC". Charge
        // brackets are set on the finished text, card name included: the digit in "Border Sign 2"
        // is the last one, so they enclose only the closing parenthesis.
        EXPECT_EQ(move.displayName, c.display);
        EXPECT_TRUE(sameFrames(move.demoInputs, moveInputs.at(c.demo)));
    }
}

TEST_F(ComboMoveReading, SlotNamesAreRewrittenToTheirMotion) {
    // moveNameToAction takes the name by reference and changes it, so it needs a variable and not
    // a literal. The display text is a second output, not looked at here.
    std::string name = "dskill1b";
    std::string display;
    EXPECT_EQ(moveNameToAction(0, name, display), 500);
    EXPECT_EQ(name, "d236b");

    name = "a2skill3c";
    // Slots are per character: the third one of character 19 is 236. The action is 500 + 2 * 20 +
    // 2 * 5 + 1 = 551.
    EXPECT_EQ(moveNameToAction(19, name, display), 551);
    EXPECT_EQ(name, "a2236c");

    // A name already written with its motion comes back unchanged.
    name = "ja1623c";
    EXPECT_EQ(moveNameToAction(0, name, display), 568);
    EXPECT_EQ(name, "ja1623c");
}

TEST_F(ComboMoveReading, MissingSkillCardsAreAddedWithoutNameAndMissingCharactersGetNoMotions) {
    // Second slot, no variant, so the card id is 101, which the table of character 0 lacks. The
    // lookup adds it with an empty name, and an empty name is shown as "Unknown skill".
    ComboMove move = parse("d214b");
    EXPECT_EQ(move.displayName, "214b (Unknown skill)");
    ASSERT_TRUE(characterCardNames.at(0).count(101));
    EXPECT_EQ(characterCardNames.at(0).at(101).name, "");

    // Character 40 has no motions. The lookup adds an empty list for it, so no slot name can
    // resolve, while a plain move such as 5a does not depend on that list and still reads.
    EXPECT_EQ(failure("dskill1b", 40), "dskill1b is not a recognized move name");
    ASSERT_TRUE(characterMotions.count(40));
    EXPECT_TRUE(characterMotions.at(40).empty());
    EXPECT_EQ(parse("5a", 40).actions, std::vector<std::uint16_t>{300});
}

TEST_F(ComboMoveReading, ParsesEveryEntryOfACombo) {
    ComboMoves moves;
    parseCombo("  5a   !2b/2c 5c[20]  j6a:10: sc201", 0, moves);
    ASSERT_EQ(moves.size(), 5u);
    EXPECT_EQ(moves[0]->actions, std::vector<std::uint16_t>{300});
    EXPECT_TRUE(moves[1]->optional);
    EXPECT_EQ(moves[1]->displayName, "2b/2c");
    EXPECT_EQ(moves[2]->chargeTime, 20u);
    EXPECT_EQ(moves[3]->delay, 10u);
    EXPECT_EQ(moves[4]->displayName, "2SC (Spirit Sign)");

    // The same vector is used again on purpose: parseCombo drops the five earlier moves and leaves
    // only the new one.
    parseCombo("2a", 0, moves);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]->actions, std::vector<std::uint16_t>{303});
}

TEST_F(ComboMoveReading, RejectsMalformedEntriesWithOneMessage) {
    // When several parts are wrong the message shows the order of the checks: names first ("zz[x]"
    // complains about zz), then the charge, then the delay ("5c[x]:y:" complains about x). In
    // "5c[1]:2::" the last colon already opens a second delay. "j4c/j1c" is refused because its
    // first alternative has no demo, while "j1c/j4c" is accepted.
    const std::tuple<std::int32_t, const char*, const char*> cases[] = {
            {0, "", " is not a recognized move name"},
            {0, "5a 2b ", " is not a recognized move name"},
            {0, "5a/", " is not a recognized move name"},
            {0, "/5a", " is not a recognized move name"},
            {0, "5a//2b", " is not a recognized move name"},
            {0, "!", " is not a recognized move name"},
            {0, "5a zz 2b", "zz is not a recognized move name"},
            {0, "5A/X", "x is not a recognized move name"},
            {0, "236b", "236b is not a recognized move name"},
            {0, "dskill5b", "dskill5b is not a recognized move name"},
            {0, "x236b", "x236b is not a recognized move name"},
            {0, "j", "j is not a recognized move name"},
            {0, "ja", "ja is not a recognized move name"},
            {0, "d", "d is not a recognized move name"},
            {0, "sc219", "sc219 is not a recognized move name"},
            {1, "sc201", "sc201 is not a recognized move name"},
            {0, "5a(x y)", "5a(x y) is not a recognized move name"},
            {0, "5a\t", "5a\t is not a recognized move name"},
            {0, "5c]4", "5c4 is not a recognized move name"},
            {0, "zz[x]", "zz is not a recognized move name"},
            {0, "5c[x]", "x is not a valid charge timer"},
            {0, "5c[x]:y:", "x is not a valid charge timer"},
            {0, "5c[ ]", " is not a recognized move name"}, // cut into "5c[" and "]"
            {0, "5c[2147483648]", "2147483648 is not a valid charge timer"},
            {0, "5c[-2147483649]", "-2147483649 is not a valid charge timer"},
            {0, "5a:y:", "y is not a valid delay"},
            {0, "5a:99999999999:", "99999999999 is not a valid delay"},
            {0, "5a:1::2:", "Multiple delays found for move 5a:1::2:"},
            {0, "5c[1]:2::", "Multiple delays found for move 5c[1]:2::"},
            {0, "5c[1][2]", "Multiple charge timers found for move 5c[1][2]"},
            {0, "j4c", "j4c is not yet implemented"},
            {0, "j4c/j1c", "j4c is not yet implemented"},
            {0, "5a 2b j4c", "j4c is not yet implemented"},
    };
    for (const auto& [character, text, message] : cases) {
        EXPECT_EQ(failure(text, character), message) << '"' << text << '"';
    }
}

TEST_F(ComboMoveReading, RefusesNegativeChargeAndDelay) {
    EXPECT_EQ(failure("5c[-3]"), "-3 is not a valid charge timer");
    // The lowest 32-bit number can be read as a number and is refused only for its sign; the row
    // one below it fails because it does not fit.
    EXPECT_EQ(failure("5c[-2147483648]"), "-2147483648 is not a valid charge timer");
    EXPECT_EQ(failure("5a:-1:"), "-1 is not a valid delay");
    EXPECT_EQ(failure("5a:-1"), "-1 is not a valid delay");
    // The upper bound itself is accepted.
    EXPECT_EQ(parse("5c[2147483647]").chargeTime, 2147483647u);
}

// At namespace scope because the log handler stays set after the test and must not refer to a
// local that is gone.
std::string tracedText;

TEST_F(ComboMoveReading, TracesEachEntryOnTheConsole) {
    tracedText.clear();
    comboMoveLog = [](const std::string& line) { tracedText += line + "\n"; };
    ComboMoves moves;
    parseCombo("2b/2c:4: 5C[30]", 0, moves);
    // Each refused combo still leaves its trace up to the step that failed, which is what the text
    // below checks.
    EXPECT_THROW(parseCombo("5a/zz", 0, moves), std::invalid_argument);
    EXPECT_THROW(parseCombo("5a:q:", 0, moves), std::invalid_argument);
    EXPECT_THROW(parseCombo("sc219", 0, moves), std::invalid_argument);
    EXPECT_THROW(parseCombo("x236b", 0, moves), std::invalid_argument);
    // A move without demo inputs: the line is cut short by the refusal, and still goes out.
    EXPECT_THROW(parseCombo("5a j4c", 0, moves), std::invalid_argument);

    // An entry is traced as its source, then names, charge text and delay text, then actions,
    // charge, delay and display name. The place of INVALID tells the failing step: after "300/" it
    // is the second alternative, after "300 0 " the delay. In the last entry the actions and
    // timers were read and only the display name is absent.
    EXPECT_EQ(tracedText, "Move 2b/2c:4: -> 2b/2c [] :4: -> 402/412 0 4 2b/2c\n"
                          "Move 5C[30] -> 5c [30] :: -> 410 30 0 5[c]\n"
                          "Move 5a/zz -> 5a/zz [] :: -> 300/INVALID\n"
                          "Move 5a:q: -> 5a [] :q: -> 300 0 INVALID \n"
                          "Move sc219 -> sc219 [] :: -> 5 sc219 219\nINVALID\n"
                          "Move x236b -> x236b [] :: -> xskill1b\nINVALID\n"
                          "Move 5a -> 5a [] :: -> 300 0 0 5a\n"
                          "Move j4c -> j4c [] :: -> 417 0 0 \n");
}

} // namespace
