/*
 * Checks the tables that turn move names into action ids and into key frames, and the two
 * functions that recognise a move from a character's state. The key set expected of the input
 * table is rebuilt from the name table, so the two have to change together. getMoveAction folds a
 * raw host state into one id, and isMoveAction compares that folded id with the expected move and
 * then decides whether this block and frame is the one that counts. The states are small
 * hand-built values, so no running battle is needed.
 */
#include <gtest/gtest.h>
#include <set>
#include "Trial/ComboTrial/MoveTables.hpp"
#include "VornLib/Action.hpp"

namespace {

// Matches keys that name a skill by its slot, such as dskill1b or ja1skill2b. Both the name tests
// and the input tests use it to set these keys apart from skills named by motion, such as d22b.
bool isGenericSkill(const std::string& key) {
    return key.find("skill") != std::string::npos;
}

// Frames back in numpad notation, so tables compare as text.
std::string notation(const std::vector<VornLib::KeyInput>& list) {
    std::string text;
    for (const VornLib::KeyInput& input : list) {
        if (!text.empty()) {
            text += ' ';
        }
        // Turns a direction into its numpad digit, with up as negative vertical. Left (-1, 0)
        // gives 5 - 1 = 4, up and right (1, -1) gives 5 + 1 + 3 = 9, and down and right (1, 1)
        // gives 5 + 1 - 3 = 3. Values outside -1 to 1 would no longer give the right digit.
        text += char('0' + 5 + input.horizontal - 3 * input.vertical);
        // Letters follow in a fixed order, so right with A and D held reads 6AD however the frame
        // was written. The change card key isn't printed; another test checks that it stays 0.
        if (input.a)
            text += 'A';
        if (input.b)
            text += 'B';
        if (input.c)
            text += 'C';
        if (input.d)
            text += 'D';
        if (input.spellcard)
            text += 'S';
    }
    return text;
}

// When a key is listed twice the first entry is kept and the later one is dropped without a sign.
// Moving lines in the table can therefore change an id: jsc201 has to stay 651 and not become
// 1134.
TEST(MoveNames, HasOneEntryPerKeyAndFirstListingWins) {
    // Counts distinct keys, so it must be raised along with each new name, but not for a repeated
    // one.
    EXPECT_EQ(moveNames.size(), 267u);
    // Listed again among Suwako's names with 1134, 1136, 1138, 1142, 1144.
    EXPECT_EQ(moveNames.at("jsc201"), 651);
    EXPECT_EQ(moveNames.at("jsc203"), 653);
    EXPECT_EQ(moveNames.at("jsc204"), 654);
    EXPECT_EQ(moveNames.at("jsc207"), 657);
    EXPECT_EQ(moveNames.at("jsc209"), 659);
}

TEST(MoveNames, GenericSkillIdsFollowVariantSlotAirAndButton) {
    int count = 0;
    for (const auto& [key, id] : moveNames) {
        if (!isGenericSkill(key)) {
            continue;
        }
        ++count;
        std::size_t at = key.find("skill");
        bool air = key[0] == 'j';
        // The variant is what stands between an optional leading j and the word skill: "a2" in
        // ja2skill5c, "d" in dskill1b.
        std::string variant = key.substr(air ? 1 : 0, at - (air ? 1 : 0));
        // An unknown variant becomes -1 and stops the test at the next line, before a wrong number
        // can enter the formula.
        int v = variant == "d" ? 0 : variant == "a1" ? 1 : variant == "a2" ? 2 : -1;
        ASSERT_NE(v, -1) << key;
        int slot = key[at + 5] - '0';
        int button = key.back() == 'c' ? 1 : 0;
        // Each slot takes 20 ids, with 5 for each variant inside it, then 2 for air and 1 for the
        // c button. So dskill1b is 500, and ja2skill5c is 500 + 80 + 10 + 2 + 1 = 593.
        EXPECT_EQ(id, 500 + 20 * (slot - 1) + 5 * v + 2 * air + button) << key;
    }
    // Five slots, three variants, ground and air, and two buttons give 5 x 3 x 2 x 2 = 60. The
    // count also shows that the loop did find the keys it is meant to check.
    EXPECT_EQ(count, 60);
}

TEST(MoveNames, AgreeWithTheHostActionNames) {
    // Ties table entries to the named constants the rest of the program uses, so a shift in either
    // list shows up here.
    const std::pair<const char*, std::uint16_t> cases[] = {
            {"5", VornLib::ACTION_IDLE},
            {"66", VornLib::ACTION_FORWARD_DASH},
            {"44", VornLib::ACTION_BACKDASH},
            {"hj9", VornLib::ACTION_FORWARD_HIGH_JUMP},
            {"j6d", VornLib::ACTION_FLY},
            {"be2", VornLib::ACTION_BE2},
            {"be4", VornLib::ACTION_BE4},
            {"5a", VornLib::ACTION_5A},
            {"2a", VornLib::ACTION_2A},
            {"f2a", VornLib::ACTION_f2A},
            {"5aaa3a", VornLib::ACTION_5AAA3A},
            {"l6a", VornLib::ACTION_SUWAKO_LILYPAD_6A},
            {"j4b", VornLib::ACTION_j4B},
            {"2c", VornLib::ACTION_2C},
            {"j1c", VornLib::ACTION_j1C},
            {"job", VornLib::ACTION_AIR_ORRERIES_B},
            {"oc", VornLib::ACTION_ORRERIES_C},
            {"dskill1b", VornLib::ACTION_DEFAULT_SKILL1_B},
            {"ja1skill2b", VornLib::ACTION_ALT1_SKILL2_AIR_B},
            {"ja2skill5c", VornLib::ACTION_ALT2_SKILL5_AIR_C},
            {"sc200", VornLib::ACTION_USING_SC_ID_200},
            {"sc219", VornLib::ACTION_USING_SC_ID_219},
            {"jsc219", VornLib::ACTION_SC_ID_219_ALT_EFFECT},
            {"system", VornLib::ACTION_SYSTEM_CARD},
            {"bomb", VornLib::ACTION_BOMB},
            {"hangeki", VornLib::ACTION_HANGEKI},
            {"left_h_fan", VornLib::ACTION_LEFT_HANDED_FOLDING_FAN},
            {"drug", VornLib::ACTION_SPELL_BREAKING_DRUG},
    };
    for (const auto& [key, action] : cases) {
        EXPECT_EQ(moveNames.at(key), action) << key;
    }
    // Both constants share one id, so the "bomb" entry above covers the talisman too.
    EXPECT_EQ(VornLib::ACTION_TALISMAN, VornLib::ACTION_BOMB);
    EXPECT_EQ(VornLib::ACTION_FANTASY_HEAVEN_ACTIVATE, 669);
}

TEST(MoveInputs, CoverEveryMoveNameButSlotSkillsAndJ4c) {
    // From the 267 names, 60 slot skills and j4c drop out, which leaves 206. The 60 motion skills
    // added below bring the total to 266.
    EXPECT_EQ(moveInputs.size(), 266u);
    std::set<std::string> expected;
    for (const auto& [key, id] : moveNames) {
        if (!isGenericSkill(key) && key != "j4c") {
            expected.insert(key);
        }
    }
    // Slot names have no fixed input because the motion differs between characters. The input
    // table lists each variant with each motion instead: 6 prefixes x 5 motions x 2 buttons.
    for (const char* prefix : {"d", "a1", "a2", "jd", "ja1", "ja2"}) {
        for (const char* motion : {"22", "214", "236", "421", "623"}) {
            for (const char* button : {"b", "c"}) {
                expected.insert(std::string(prefix) + motion + button);
            }
        }
    }
    std::set<std::string> actual;
    for (const auto& [key, frames] : moveInputs) {
        actual.insert(key);
    }
    // Comparing the sets catches a misspelt key that the count alone would miss, and the failure
    // prints the keys on both sides.
    EXPECT_EQ(actual, expected);
}

TEST(MoveInputs, FramesUseOnlyUnitCountersAndNeverTheChangeCardKey) {
    for (const auto& [key, frames] : moveInputs) {
        ASSERT_FALSE(frames.empty()) << key;
        for (const VornLib::KeyInput& f : frames) {
            EXPECT_EQ(f.changeCard, 0) << key;
            // Each value marks one press or direction for a single frame, so a count such as 2 is
            // an error. This range is also what notation() needs to produce a correct digit.
            for (std::int32_t value : {f.horizontal, f.vertical, f.a, f.b, f.c, f.d, f.spellcard}) {
                EXPECT_TRUE(value >= -1 && value <= 1) << key;
            }
        }
    }
}

TEST(MoveInputs, FramesOfRepresentativeMoves) {
    // A motion is spread over frames with the button on its last direction, so 214b becomes 2 1
    // 4B. A 22 motion has a neutral frame between, 2 5 2B, because two equal frames in a row would
    // read as one held key. Prefixes such as f or j usually leave the input plain, but l5b is
    // entered as 2B. Different names may share the same frames, as the spell cards do with 5S.
    const std::pair<const char*, const char*> cases[] = {
            {"66a", "6D 6AD"},     {"1a", "1A"},         {"f2a", "2A"},
            {"l3a", "3A"},         {"j8a", "8A"},        {"mppj5a", "5A"},
            {"5aaa6a", "5A 6A"},   {"5aaa3a", "5A 3A"},  {"l5b", "2B"},
            {"job", "5B"},         {"j1c", "1C"},        {"mpp2x", "2C"},
            {"sc219", "5S"},       {"jsc201", "5S"},     {"osc215", "5S"},
            {"hackoruken", "5S"},  {"left_h_fan", "5S"}, {"hjd8", "8D"},
            {"lhj7", "7D"},        {"sj3d", "3D"},       {"d4", "4D"},
            {"j6d9", "6D 9D"},     {"j1d2", "1D 2D"},    {"j9d3", "9D 3D"},
            {"be1", "5D 1 1D"},    {"be6", "5D 6 6D"},   {"44", "4 5 4 4 5"},
            {"j66", "6 5 6 6 5"},  {"5", "5"},           {"mpp4", "4"},
            {"mpp9", "9"},         {"d22b", "2 5 2B"},   {"ja1623c", "6 2 3C"},
            {"a2421b", "4 2 1B"},  {"jd214c", "2 1 4C"}, {"ua122c", "2 5 2C"},
            {"la2214b", "2 1 4B"}, {"ld623b", "6 2 3B"}, {"ud236c", "2 3 6C"},
    };
    for (const auto& [key, frames] : cases) {
        ASSERT_TRUE(moveInputs.count(key)) << key;
        EXPECT_EQ(notation(moveInputs.at(key)), frames) << key;
    }
    // The text form depends on the sign convention, so these lines check the raw numbers as well:
    // left is negative horizontal and up is negative vertical.
    const VornLib::KeyInput& back = moveInputs.at("4").front();
    EXPECT_EQ(back.horizontal, -1);
    EXPECT_EQ(back.vertical, 0);
    const VornLib::KeyInput& upForward = moveInputs.at("9").front();
    EXPECT_EQ(upForward.horizontal, 1);
    EXPECT_EQ(upForward.vertical, -1);
}

TEST(CharacterMotions, BuiltInCharactersHaveFourMotionsButPatchouliFive) {
    for (std::int32_t id = 0; id < 20; ++id) {
        ASSERT_TRUE(characterMotions.count(id)) << id;
        EXPECT_EQ(characterMotions.at(id).size(), id == 4 ? 5u : 4u) << id;
    }
    // Compared as vectors, so the order of the motions matters and not just which ones are
    // present.
    EXPECT_EQ(characterMotions.at(0), (std::vector<std::string>{"236", "214", "421", "623"}));
    EXPECT_EQ(characterMotions.at(19), (std::vector<std::string>{"214", "623", "236", "22"}));
}

// One row for getMoveAction: who is acting, the state the host reports, and the id it has to fold
// into.
struct MoveCase {
    std::int32_t character;
    MoveState state;
    std::uint16_t expected;
};

// Sets just the action and its block; the remaining fields keep the defaults of MoveState. Rows
// that depend on speed or on time left use the two helpers below.
MoveState at(std::uint16_t action, std::uint16_t block = 0) {
    MoveState state;
    state.action = action;
    state.actionBlockId = block;
    return state;
}

MoveState flying(float speed, std::int8_t direction) {
    MoveState state = at(219);
    state.horizontalSpeed = speed;
    state.direction = direction;
    return state;
}

// The time left decides the result for character 1: action 615 folds to 433 with 30 left and stays
// 615 with 0.
MoveState orreries(std::uint16_t action, std::uint16_t timeLeft) {
    MoveState state = at(action);
    state.orreriesTimeLeft = timeLeft;
    return state;
}

TEST(GetMoveAction, FoldsHostStatesIntoRecognisedIds) {
    // Most rows come in pairs, one that folds and a neighbour that must not, so an edge moved by
    // one is caught. For character 9, action 605 becomes 434 plus the block for blocks 1 to 17, so
    // block 1 gives 435 and block 17 gives 451, while 0 and 18 leave it alone. For character 19,
    // action 522 gives 1118 in block 6 and 1116 in block 0, but 520 stays itself in block 0.
    const MoveCase cases[] = {
            {1, orreries(615, 30), 433},
            {1, orreries(615, 0), 615},
            {2, orreries(615, 30), 615},
            {13, at(321), 320},
            {13, at(322), 321},
            {13, at(323), 322},
            {13, at(324), 324},
            {12, at(322), 322},
            {17, at(323), 1000},
            {17, at(322), 322},
            {5, at(540, 6), 541},
            {5, at(540, 5), 540},
            {6, at(505, 3), 506},
            {24, at(505, 3), 506},
            {6, at(505, 2), 505},
            {7, at(505, 3), 505},
            {9, at(605, 1), 435},
            {9, at(605, 17), 451},
            {9, at(605, 0), 605},
            {9, at(605, 18), 605},
            {0, at(419), 413},
            {19, at(419), 413},
            {3, at(300, 4), 300},
            // Suwako.
            {19, at(208, 4), 1102},
            {19, at(208, 3), 208},
            {19, at(209, 4), 1103},
            {19, at(210, 4), 1104},
            {19, at(210, 0), 210},
            {19, flying(2.5f, 1), 1101},
            {19, flying(-2.5f, 1), 1100},
            {19, flying(0.0f, 1), 1101},
            {19, flying(-0.0f, 1), 1100},
            {19, flying(-1.0f, -1), 1101},
            {19, flying(1.0f, -1), 1100},
            {19, at(303), 1105},
            {19, at(304), 1106},
            {19, at(402), 1107},
            {19, at(403), 1108},
            {19, at(412), 1109},
            {19, at(500), 1127},
            {19, at(501), 1128},
            {19, at(507), 1129},
            {19, at(508), 1130},
            {19, at(512), 1131},
            {19, at(513), 1132},
            {19, at(520, 6), 1117},
            {19, at(520, 0), 520},
            {19, at(522, 6), 1118},
            {19, at(522, 0), 1116},
            {19, at(525), 1119},
            {19, at(526), 1120},
            {19, at(540), 1121},
            {19, at(541), 1122},
            {19, at(545), 1123},
            {19, at(546), 1124},
            {19, at(550), 1125},
            {19, at(551), 1126},
            {19, at(562), 1112},
            {19, at(563), 1113},
            {19, at(567), 1114},
            {19, at(568), 1115},
            {19, at(601), 1133},
            {19, at(603), 1137},
            {19, at(605), 1139},
            {19, at(609), 1143},
            {19, at(612), 1145},
            {19, at(651), 1134},
            {19, at(652), 1135},
            {19, at(653), 1136},
            {19, at(654), 1138},
            {19, at(655), 1140},
            {19, at(656), 1141},
            {19, at(657), 1142},
            {19, at(659), 1144},
            {19, at(602), 602},
            {19, at(300), 300},
            {0, at(540), 540},
    };
    for (const MoveCase& c : cases) {
        EXPECT_EQ(getMoveAction(c.state, c.character), c.expected)
                << "character " << c.character << " action " << c.state.action << " block " << c.state.actionBlockId;
    }
}

// One row for isMoveAction. The expected id and the action are separate columns because folding
// may turn one into the other: 506 is found in a state that reports 505 in block 3.
struct FrameCase {
    std::int32_t character;
    std::uint16_t expected;
    std::uint16_t action;
    std::uint16_t block;
    std::uint32_t frame;
    std::uint16_t animation;
    bool result;
};

TEST(IsMoveAction, RecognisesEachMoveOnItsCountingFrame) {
    // The folded id is what gets compared, so 505 in block 3 no longer counts as 505 for character
    // 6. Some moves also count from a later block, such as 540 in block 2 for character 5. Move
    // 1100 is accepted on frame 10 in blocks 0 and 3 but not on frame 0, and 415 also needs an
    // animation counter of 0.
    const FrameCase cases[] = {
            // Default: frame 0, block 0.
            {3, 300, 300, 0, 0, 0, true},
            {3, 300, 300, 0, 1, 0, false},
            {3, 300, 300, 1, 0, 0, false},
            {3, 301, 300, 0, 0, 0, false},
            // Yukari's 5a and 4a count a frame late.
            {8, 300, 300, 0, 1, 0, true},
            {8, 300, 300, 0, 0, 0, false},
            {8, 330, 330, 0, 1, 0, true},
            {8, 302, 302, 0, 0, 0, true},
            {11, 408, 408, 0, 1, 0, true},
            {11, 408, 408, 0, 0, 0, false},
            {6, 505, 505, 3, 0, 0, false}, // folded into 506
            {6, 506, 505, 3, 0, 0, true},
            {24, 505, 505, 2, 0, 0, true},
            {24, 505, 505, 4, 0, 0, false},
            {5, 540, 540, 2, 0, 0, true},
            {5, 540, 540, 3, 0, 0, false},
            {5, 541, 540, 6, 0, 0, true},
            {5, 541, 541, 0, 0, 0, true},
            {5, 541, 541, 3, 0, 0, false},
            {0, 565, 565, 2, 0, 0, true},
            {0, 566, 566, 7, 0, 0, true},
            {0, 565, 565, 3, 0, 0, false},
            {1, 565, 565, 2, 0, 0, false},
            {9, 440, 605, 6, 0, 0, true},
            {9, 440, 605, 6, 1, 0, false},
            // 433 tests block 1 whatever the character; only Marisa produces it.
            {2, 433, 433, 1, 0, 0, true},
            {2, 433, 433, 0, 0, 0, false},
            {19, 1117, 520, 6, 0, 0, true},
            {19, 1118, 522, 6, 0, 0, true},
            {19, 1102, 208, 4, 0, 0, true},
            {19, 1104, 210, 4, 1, 0, false},
            {19, 1100, 219, 0, 10, 0, true},
            {19, 1100, 219, 3, 10, 0, true},
            {19, 1100, 219, 0, 0, 0, false},
            {19, 218, 218, 3, 0, 0, true},
            {19, 218, 218, 1, 0, 0, false},
            {19, 415, 415, 0, 0, 0, true},
            {19, 415, 415, 0, 0, 2, false},
            {19, 1121, 540, 0, 0, 0, true},
            {19, 1121, 540, 1, 0, 0, false},
    };
    for (const FrameCase& c : cases) {
        MoveState state = at(c.action, c.block);
        state.frameCount = c.frame;
        state.animationCounter = c.animation;
        // The rows have no speed column, and action 219 folds to 1100 just for backward movement,
        // so the speed is filled in here.
        if (c.expected == 1100) {
            state.horizontalSpeed = -1.0f;
        }
        EXPECT_EQ(isMoveAction(c.expected, state, c.character), c.result)
                << "character " << c.character << " expected " << c.expected << " action " << c.action << " block "
                << c.block << " frame " << c.frame;
    }
}

// Here 433 comes from folding action 615 with time left, while the table above passes 433 in
// directly. Block 1 must be the counting one on this path as well.
TEST(IsMoveAction, MarisaOrreriesSpellCountsOnBlockOne) {
    MoveState state = orreries(615, 100);
    state.actionBlockId = 1;
    EXPECT_TRUE(isMoveAction(433, state, 1));
    state.actionBlockId = 0;
    EXPECT_FALSE(isMoveAction(433, state, 1));
}

} // namespace
