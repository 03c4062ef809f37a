/*
 * Translates both ways between move names and the game's numeric actions: constant tables give the
 * action id and the demo inputs of a named move, and two functions judge a live character state
 * against such ids. The input table is spelled out as short text patterns that are expanded once,
 * while the program's static data is set up. Several moves share one raw action in the game, so
 * getMoveAction turns the raw action plus block, speed or timer into the id the name table uses,
 * some of them ids of its own. isMoveAction builds on that translation and then checks that the
 * state is at the point where the move counts as begun.
 */
#include "Trial/ComboTrial/MoveTables.hpp"
#include <cmath>
#include <initializer_list>

namespace {

// Frames in numpad notation: a stick digit followed by the pressed buttons (A, B, C, D, S for
// the spell-card key), frames separated by spaces: "6D 6AD".
std::vector<VornLib::KeyInput> frames(const char* pattern) {
    // Each frame must begin with a digit from 1 to 9, because the first character after the blanks
    // is taken as the stick without a check. An empty pattern gives an empty list. "6D 6AD" gives
    // two frames: forward with D, then forward with A and D together.
    std::vector<VornLib::KeyInput> result;
    for (const char* p = pattern; *p != '\0';) {
        // The letter loop below stops on the blank without consuming it, so the blank is skipped
        // here, before the next stick digit is read.
        if (*p == ' ') {
            ++p;
            continue;
        }
        VornLib::KeyInput input{};
        int stick = *p++ - '0';
        // The numpad is three rows of three counted from 1, so the remainder gives the column and
        // the quotient the row. Stick 6: 5 % 3 - 1 = 1 and 1 - 5 / 3 = 0, forward only. Stick 2: 1
        // % 3 - 1 = 0 and 1 - 1 / 3 = 1, so down is positive and up negative. Stick 5 gives 0 and
        // 0.
        input.horizontal = (stick - 1) % 3 - 1;
        input.vertical = 1 - (stick - 1) / 3;
        for (; *p != '\0' && *p != ' '; ++p) {
            // Letters add up within one frame, in any order. A letter that has no case is passed
            // over without an error, so a mistyped pattern just lacks that button.
            switch (*p) {
                case 'A':
                    input.a = 1;
                    break;
                case 'B':
                    input.b = 1;
                    break;
                case 'C':
                    input.c = 1;
                    break;
                case 'D':
                    input.d = 1;
                    break;
                case 'S':
                    input.spellcard = 1;
                    break;
            }
        }
        result.push_back(input);
    }
    return result;
}

// One row of the input table: a pattern and all the names that are played with it. The
// initializer_list does not own its names; it refers to arrays that last as long as the static
// table they are written in, so a row should not be built as a temporary and kept.
struct InputPattern {
    const char* frames;
    std::initializer_list<const char*> keys;
};

// Expands the rows below and then adds the regular skill names by combining prefix, motion and
// button, which spares sixty written rows (6 prefixes x 5 motions x 2 buttons). It uses none of
// the other tables here, so their order of initialization does not matter to it.
std::map<std::string, std::vector<VornLib::KeyInput>> buildMoveInputs() {
    // Names are grouped by what is pressed, not by what the move does: 5a and its follow-up 5aaa
    // share "5A", and each spell card is the same "5S". A name has to be spelled exactly as in
    // moveNames for both tables to find it.
    static const InputPattern patterns[] = {
            {"6D 6AD", {"66a"}},
            {"6D 6BD", {"66b"}},
            {"6D 6CD", {"66c"}},
            {"1A", {"1a"}},
            {"2A", {"2a", "f2a", "j2a"}},
            {"3A", {"3a", "s3a", "l3a"}},
            {"4A", {"4a"}},
            {"6A", {"6a", "l6a", "j6a"}},
            {"8A", {"j8a"}},
            {"5A", {"5a", "f5a", "5aa", "5aaa", "5aaaa", "5aaaaa", "j5a", "j5aa", "l5a", "mpp5a", "mppj5a"}},
            {"5A 6A", {"5aaa6a"}},
            {"5A 3A", {"5aaa3a"}},
            {"2B", {"2b", "j2b", "l5b"}},
            {"3B", {"3b"}},
            {"4B", {"4b", "j4b"}},
            {"5B", {"5b", "j5b", "ob", "job", "mpp5b", "mppj5b"}},
            {"6B", {"6b", "j6b", "l6b"}},
            {"1C", {"j1c"}},
            {"2C", {"2c", "j2c", "l2c", "mpp2x"}},
            {"4C", {"4c"}},
            {"5C", {"5c", "j5c", "oc", "joc", "mpp5c", "mppj5c"}},
            {"6C", {"6c", "j6c"}},
            {"5S", {"sc200",  "sc201",  "sc202",      "sc203",  "sc204",  "sc205",   "sc206",     "sc207",
                    "sc208",  "sc209",  "sc210",      "sc211",  "sc212",  "sc213",   "sc214",     "sc215",
                    "sc216",  "sc217",  "sc218",      "sc219",  "jsc200", "jsc201",  "jsc202",    "jsc203",
                    "jsc204", "jsc205", "jsc206",     "jsc207", "jsc208", "jsc209",  "jsc210",    "jsc211",
                    "jsc212", "jsc213", "jsc214",     "jsc215", "jsc216", "jsc217",  "jsc218",    "jsc219",
                    "osc215", "lsc201", "usc202",     "lsc203", "lsc205", "usc205",  "lsc206",    "lsc209",
                    "usc212", "drug",   "hackoruken", "system", "bomb",   "hangeki", "left_h_fan"}},
            {"7D", {"hj7", "j7d", "lhj7"}},
            {"8D", {"hjd8", "hj8", "j8d", "lhj8"}},
            {"9D", {"hjd9", "hj9", "j9d", "lhj9"}},
            {"1D", {"j1d", "sj1d"}},
            {"2D", {"j2d"}},
            {"3D", {"j3d", "sj3d"}},
            {"4D", {"d4", "j4d"}},
            {"6D", {"d6", "j6d"}},
            {"1D 2D", {"j1d2"}},
            {"1D 3D", {"j1d3"}},
            {"1D 4D", {"j1d4"}},
            {"1D 7D", {"j1d7"}},
            {"2D 1D", {"j2d1"}},
            {"2D 3D", {"j2d3"}},
            {"2D 4D", {"j2d4"}},
            {"2D 6D", {"j2d6"}},
            {"3D 1D", {"j3d1"}},
            {"3D 2D", {"j3d2"}},
            {"3D 6D", {"j3d6"}},
            {"3D 9D", {"j3d9"}},
            {"4D 1D", {"j4d1"}},
            {"4D 2D", {"j4d2"}},
            {"4D 7D", {"j4d7"}},
            {"4D 8D", {"j4d8"}},
            {"6D 2D", {"j6d2"}},
            {"6D 3D", {"j6d3"}},
            {"6D 8D", {"j6d8"}},
            {"6D 9D", {"j6d9"}},
            {"7D 1D", {"j7d1"}},
            {"7D 4D", {"j7d4"}},
            {"7D 8D", {"j7d8"}},
            {"7D 9D", {"j7d9"}},
            {"8D 4D", {"j8d4"}},
            {"8D 6D", {"j8d6"}},
            {"8D 7D", {"j8d7"}},
            {"8D 9D", {"j8d9"}},
            {"9D 3D", {"j9d3"}},
            {"9D 6D", {"j9d6"}},
            {"9D 7D", {"j9d7"}},
            {"9D 8D", {"j9d8"}},
            {"5D 1 1D", {"be1"}},
            {"5D 2 2D", {"be2"}},
            {"5D 4 4D", {"be4"}},
            {"5D 6 6D", {"be6"}},
            {"4 5 4 4 5", {"44", "j44"}},
            {"6 5 6 6 5", {"66", "j66"}},
            {"2", {"2"}},
            {"4", {"4", "mpp4"}},
            {"5", {"5", "mpp5"}},
            {"6", {"6", "mpp6"}},
            {"7", {"7", "mpp7"}},
            {"8", {"8", "mpp8"}},
            {"9", {"9", "mpp9"}},
            // Suwako's skills carry the frames of their motion.
            {"2 5 2B", {"ld22b", "ua122b"}},
            {"2 5 2C", {"ld22c", "ua122c"}},
            {"2 1 4B", {"ud214b", "la1214b", "la2214b"}},
            {"2 1 4C", {"ud214c", "la1214c", "la2214c"}},
            {"2 3 6B", {"ud236b", "ua1236b", "ua2236b"}},
            {"2 3 6C", {"ud236c", "ua1236c", "ua2236c"}},
            {"6 2 3B", {"ld623b", "ud623b", "la1623b"}},
            {"6 2 3C", {"ud623c", "la1623c"}},
    };
    // Skills in motion form: prefix, motion, button.
    static const char* const prefixes[] = {"d", "a1", "a2", "jd", "ja1", "ja2"};
    // The second text is the motion with one stick position per frame and no blank at its end, so
    // that a button letter can be appended to the last position. The 22 motion has a neutral frame
    // between its two downs, which makes them separate presses.
    static const std::pair<const char*, const char*> motions[] = {
            {"22", "2 5 2"}, {"214", "2 1 4"}, {"236", "2 3 6"}, {"421", "4 2 1"}, {"623", "6 2 3"},
    };

    std::map<std::string, std::vector<VornLib::KeyInput>> table;
    for (const InputPattern& pattern : patterns) {
        std::vector<VornLib::KeyInput> list = frames(pattern.frames);
        for (const char* key : pattern.keys) {
            // emplace leaves an existing key alone, so if a name stood in two rows, the earlier
            // row would win. Each name gets its own copy of the list.
            table.emplace(key, list);
        }
    }
    for (const char* prefix : prefixes) {
        for (const auto& [motion, stick] : motions) {
            // The prefix goes into the name only, never into the frames. For "jd" and 236 the
            // names are jd236b, played as "2 3 6B", and jd236c, played as "2 3 6C"; d236b and
            // a1236b have the same frames as jd236b.
            table.emplace(std::string(prefix) + motion + "b", frames((std::string(stick) + "B").c_str()));
            table.emplace(std::string(prefix) + motion + "c", frames((std::string(stick) + "C").c_str()));
        }
    }
    return table;
}

} // namespace

// A key listed twice keeps its first value.
const std::map<std::string, std::uint16_t> moveNames = {
        // Skills: [j] then d, a1 or a2, "skill", the slot, the button.
        {"dskill1b", 500},
        {"dskill1c", 501},
        {"jdskill1b", 502},
        {"jdskill1c", 503},
        {"a1skill1b", 505},
        {"a1skill1c", 506},
        {"ja1skill1b", 507},
        {"ja1skill1c", 508},
        {"a2skill1b", 510},
        {"a2skill1c", 511},
        {"ja2skill1b", 512},
        {"ja2skill1c", 513},
        {"dskill2b", 520},
        {"dskill2c", 521},
        {"jdskill2b", 522},
        {"jdskill2c", 523},
        {"a1skill2b", 525},
        {"a1skill2c", 526},
        {"ja1skill2b", 527},
        {"ja1skill2c", 528},
        {"a2skill2b", 530},
        {"a2skill2c", 531},
        {"ja2skill2b", 532},
        {"ja2skill2c", 533},
        {"dskill3b", 540},
        {"dskill3c", 541},
        {"jdskill3b", 542},
        {"jdskill3c", 543},
        {"a1skill3b", 545},
        {"a1skill3c", 546},
        {"ja1skill3b", 547},
        {"ja1skill3c", 548},
        {"a2skill3b", 550},
        {"a2skill3c", 551},
        {"ja2skill3b", 552},
        {"ja2skill3c", 553},
        {"dskill4b", 560},
        {"dskill4c", 561},
        {"jdskill4b", 562},
        {"jdskill4c", 563},
        {"a1skill4b", 565},
        {"a1skill4c", 566},
        {"ja1skill4b", 567},
        {"ja1skill4c", 568},
        {"a2skill4b", 570},
        {"a2skill4c", 571},
        {"ja2skill4b", 572},
        {"ja2skill4c", 573},
        {"dskill5b", 580},
        {"dskill5c", 581},
        {"jdskill5b", 582},
        {"jdskill5c", 583},
        {"a1skill5b", 585},
        {"a1skill5c", 586},
        {"ja1skill5b", 587},
        {"ja1skill5c", 588},
        {"a2skill5b", 590},
        {"a2skill5c", 591},
        {"ja2skill5b", 592},
        {"ja2skill5c", 593},
        // Spell cards.
        {"sc200", 600},
        {"sc201", 601},
        {"sc202", 602},
        {"sc203", 603},
        {"sc204", 604},
        {"sc205", 605},
        {"sc206", 606},
        {"sc207", 607},
        {"sc208", 608},
        {"sc209", 609},
        {"sc210", 610},
        {"sc211", 611},
        {"sc212", 612},
        {"sc213", 613},
        {"sc214", 614},
        {"sc215", 615},
        {"sc216", 616},
        {"sc217", 617},
        {"sc218", 618},
        {"sc219", 619},
        {"jsc200", 650},
        {"jsc201", 651},
        {"jsc202", 652},
        {"jsc203", 653},
        {"jsc204", 654},
        {"jsc205", 655},
        {"jsc206", 656},
        {"jsc207", 657},
        {"jsc208", 658},
        {"jsc209", 659},
        {"jsc210", 660},
        {"jsc211", 661},
        {"jsc212", 662},
        {"jsc213", 663},
        {"jsc214", 664},
        {"jsc215", 665},
        {"jsc216", 666},
        {"jsc217", 667},
        {"jsc218", 668},
        {"jsc219", 669},
        // Button A.
        {"5a", 300},
        {"f5a", 301},
        {"6a", 302},
        {"1a", 303},
        {"2a", 303},
        {"3a", 304},
        {"66a", 305},
        {"j5a", 306},
        {"j6a", 307},
        {"j2a", 308},
        {"j8a", 309},
        {"f2a", 311},
        {"5aa", 320},
        {"5aaa", 321},
        {"5aaaa", 322},
        {"5aaaaa", 323},
        {"5aaa3a", 324},
        {"j5aa", 325},
        {"4a", 330},
        {"s3a", 331},
        {"l6a", 332},
        {"5aaa6a", 1000},
        // Button B.
        {"5b", 400},
        {"6b", 401},
        {"2b", 402},
        {"3b", 403},
        {"j5b", 404},
        {"j6b", 405},
        {"j2b", 406},
        {"4b", 407},
        {"66b", 408},
        {"j4b", 409},
        {"ob", 420},
        {"job", 422},
        // Button C.
        {"5c", 410},
        {"6c", 411},
        {"2c", 412},
        {"4c", 413},
        {"j5c", 414},
        {"j6c", 415},
        {"j2c", 416},
        {"j1c", 417},
        {"j4c", 417},
        {"66c", 418},
        {"oc", 430},
        {"joc", 432},
        // Movement.
        {"5", 0},
        {"2", 2},
        {"6", 4},
        {"4", 5},
        {"8", 6},
        {"9", 7},
        {"7", 8},
        {"66", 200},
        {"d6", 200},
        {"hackoruken", 200},
        {"44", 201},
        {"d4", 201},
        {"j66", 202},
        {"j44", 203},
        {"hj8", 208},
        {"hj9", 209},
        {"hj7", 210},
        {"hjd8", 211},
        {"hjd9", 212},
        {"be2", 220},
        {"be1", 222},
        {"be6", 223},
        {"be4", 224},
        // Flight.
        {"j1d", 214},
        {"j2d", 214},
        {"j3d", 214},
        {"j4d", 214},
        {"j6d", 214},
        {"j7d", 214},
        {"j8d", 214},
        {"j9d", 214},
        {"j1d2", 214},
        {"j1d3", 214},
        {"j1d4", 214},
        {"j1d7", 214},
        {"j2d1", 214},
        {"j2d3", 214},
        {"j2d4", 214},
        {"j2d6", 214},
        {"j3d1", 214},
        {"j3d2", 214},
        {"j3d6", 214},
        {"j3d9", 214},
        {"j4d1", 214},
        {"j4d2", 214},
        {"j4d7", 214},
        {"j4d8", 214},
        {"j6d2", 214},
        {"j6d3", 214},
        {"j6d8", 214},
        {"j6d9", 214},
        {"j7d1", 214},
        {"j7d4", 214},
        {"j7d8", 214},
        {"j7d9", 214},
        {"j8d4", 214},
        {"j8d6", 214},
        {"j8d7", 214},
        {"j8d9", 214},
        {"j9d3", 214},
        {"j9d6", 214},
        {"j9d7", 214},
        {"j9d8", 214},
        // System cards.
        {"system", 691},
        {"bomb", 695},
        {"hangeki", 696},
        {"left_h_fan", 697},
        {"drug", 698},
        // Marisa.
        {"osc215", 433},
        // Suika.
        {"mpp5", 435},
        {"mpp4", 436},
        {"mpp6", 436},
        {"mpp7", 437},
        {"mpp8", 437},
        {"mpp9", 437},
        {"mpp5a", 441},
        {"mpp5b", 442},
        {"mpp5c", 443},
        {"mppj5a", 444},
        {"mppj5b", 446},
        {"mpp2x", 449},
        {"mppj5c", 450},
        // Suwako; the jsc entries repeat earlier keys, so they never take effect.
        {"sj1d", 1100},
        {"sj3d", 1101},
        {"lhj8", 1102},
        {"lhj9", 1103},
        {"lhj7", 1104},
        {"l5a", 1105},
        {"l3a", 1106},
        {"l5b", 1107},
        {"l6b", 1108},
        {"l2c", 1109},
        {"ld22b", 1112},
        {"ld22c", 1113},
        {"ua122b", 1114},
        {"ua122c", 1115},
        {"ld623b", 1116},
        {"ud623b", 1117},
        {"ud623c", 1118},
        {"la1623b", 1119},
        {"la1623c", 1120},
        {"ud236b", 1121},
        {"ud236c", 1122},
        {"ua1236b", 1123},
        {"ua1236c", 1124},
        {"ua2236b", 1125},
        {"ua2236c", 1126},
        {"ud214b", 1127},
        {"ud214c", 1128},
        {"la1214b", 1129},
        {"la1214c", 1130},
        {"la2214b", 1131},
        {"la2214c", 1132},
        {"lsc201", 1133},
        {"jsc201", 1134},
        {"usc202", 1135},
        {"jsc203", 1136},
        {"lsc203", 1137},
        {"jsc204", 1138},
        {"lsc205", 1139},
        {"usc205", 1140},
        {"lsc206", 1141},
        {"jsc207", 1142},
        {"lsc209", 1143},
        {"jsc209", 1144},
        {"usc212", 1145},
};

// Filled during static initialization, so the initializer of a static object in another source
// file cannot count on finding it filled.
const std::map<std::string, std::vector<VornLib::KeyInput>> moveInputs = buildMoveInputs();

// Skill motions by character id, in slot order: the first motion belongs to skill1, the second to
// skill2 and so on. For character 19 this order agrees with the action ids: 500 (dskill1b) becomes
// the 214 id 1127, and 540 (dskill3b) the 236 id 1121. Reordering a list therefore changes which
// action a motion stands for. Character 4 has five motions, the others listed have four. Ids from
// 20 up have no list, and looking one up with operator[] would insert an empty one, as the map is
// not const.
std::map<std::int32_t, std::vector<std::string>> characterMotions = {
        {0, {"236", "214", "421", "623"}}, {1, {"214", "623", "22", "236"}},        {2, {"623", "214", "236", "22"}},
        {3, {"236", "623", "214", "22"}},  {4, {"236", "22", "623", "214", "421"}}, {5, {"236", "623", "214", "22"}},
        {6, {"236", "214", "623", "22"}},  {7, {"214", "236", "421", "623"}},       {8, {"236", "623", "214", "421"}},
        {9, {"236", "623", "214", "22"}},  {10, {"236", "214", "623", "22"}},       {11, {"236", "214", "22", "421"}},
        {12, {"236", "623", "22", "214"}}, {13, {"236", "623", "22", "214"}},       {14, {"214", "22", "236", "623"}},
        {15, {"236", "22", "623", "214"}}, {16, {"236", "214", "22", "623"}},       {17, {"214", "623", "22", "236"}},
        {18, {"623", "236", "22", "214"}}, {19, {"214", "623", "236", "22"}},
};

namespace {

// Suwako's pseudo ids; 0 when her action has none.
std::uint16_t suwakoAction(const MoveState& state) {
    // The block separates moves that run inside one raw action. Where a case tests it and answers
    // 0, the raw action is still the right id; cases without a test replace the raw action for its
    // whole length.
    std::uint16_t block = state.actionBlockId;
    switch (state.action) {
        case 208:
            return block == 4 ? 1102 : 0;
        case 209:
            return block == 4 ? 1103 : 0;
        case 210:
            return block == 4 ? 1104 : 0;
        case 219:
            // Movement along the facing direction is 1101 (sj3d), against it 1100 (sj1d). With
            // direction -1, a speed of -3 gives copysign -1, which is equal, so 1101; a speed of 3
            // gives 1100. A speed of positive zero counts as 1. The comparison expects direction
            // to be 1 or -1.
            return std::copysign(1.0f, state.horizontalSpeed) == static_cast<float>(state.direction) ? 1101 : 1100;
        case 303:
            return 1105;
        case 304:
            return 1106;
        case 402:
            return 1107;
        case 403:
            return 1108;
        case 412:
            return 1109;
        case 500:
            return 1127;
        case 501:
            return 1128;
        case 507:
            return 1129;
        case 508:
            return 1130;
        case 512:
            return 1131;
        case 513:
            return 1132;
        case 520:
            return block == 6 ? 1117 : 0;
        case 522:
            // Unlike 520, this action has an id of its own in each block: 1118 (ud623c) in block 6
            // and 1116 (ld623b) in the others.
            return block == 6 ? 1118 : 1116;
        case 525:
            return 1119;
        case 526:
            return 1120;
        case 540:
            return 1121;
        case 541:
            return 1122;
        case 545:
            return 1123;
        case 546:
            return 1124;
        case 550:
            return 1125;
        case 551:
            return 1126;
        case 562:
            return 1112;
        case 563:
            return 1113;
        case 567:
            return 1114;
        case 568:
            return 1115;
        case 601:
            return 1133;
        case 603:
            return 1137;
        case 605:
            return 1139;
        case 609:
            return 1143;
        case 612:
            return 1145;
        case 651:
            return 1134;
        case 652:
            return 1135;
        case 653:
            return 1136;
        case 654:
            return 1138;
        case 655:
            return 1140;
        case 656:
            return 1141;
        case 657:
            return 1142;
        case 659:
            return 1144;
        default:
            return 0;
    }
}

} // namespace

// Gives the id under which moveNames knows the current action. Character cases come first and
// return at once when they apply; anything else falls through to the shared rule for 419 and then
// to the raw action. The result depends on the state at this very frame, so it can change within
// one raw action when the block changes.
std::uint16_t getMoveAction(const MoveState& state, std::int32_t character) {
    std::uint16_t action = state.action;
    std::uint16_t block = state.actionBlockId;

    switch (character) {
        case 1:
            // The same card has a second id while the timer is running: 615 (sc215) becomes 433
            // (osc215). At zero it stays 615.
            if (state.orreriesTimeLeft != 0 && action == 615) {
                return 433;
            }
            break;
        case 13:
            // This character's chain is numbered one higher from its second hit on: 321 becomes
            // 320 (5aa), 322 becomes 321 (5aaa) and 323 becomes 322 (5aaaa). A raw 320 is left as
            // it is, so 320 and 321 both read as 5aa.
            if (action >= 321 && action <= 323) {
                return action - 1;
            }
            break;
        case 17:
            // Gives the finisher the id of 5aaa6a; for other characters 323 stays 5aaaaa.
            if (action == 323) {
                return 1000;
            }
            break;
        case 5:
            // The B version's action reaches the C version through block 6, so from there it is
            // reported as the C id. isMoveAction accepts block 6 as a start of 541 for this
            // reason.
            if (action == 540 && block == 6) {
                return 541;
            }
            break;
        case 6:
        case 24:
            // Block 3 of the B action is reported as the C id, which is why isMoveAction must
            // admit block 3 for 506.
            if (action == 505 && block == 3) {
                return 506;
            }
            break;
        case 9:
            // One raw action holds this whole set of moves, and the block number picks the move:
            // block 1 gives 435 (mpp5), block 3 gives 437 (mpp7, mpp8 and mpp9) and block 16 gives
            // 450 (mppj5c). Block 0 stays 605, the card itself, and so do blocks above 17.
            if (action == 605 && block >= 1 && block <= 17) {
                return 434 + block;
            }
            break;
        case 19:
            // A 0 means that she has no id of her own for this state, and the raw action goes on
            // to the shared rule below.
            if (std::uint16_t pseudo = suwakoAction(state)) {
                return pseudo;
            }
            break;
    }
    // Holds for all characters: 419 counts as 413, the id of 4c. As a consequence, isMoveAction
    // never answers true when asked for 419.
    if (action == 419) {
        return 413;
    }
    return action;
}

// Tells whether the state is at the start of the move `action`, where `action` is an id as
// moveNames gives it, not a raw one. Merely being in the move is not enough: the frame and block
// must also fit. The special cases are tried from top to bottom, and the first one that matches
// the action and character decides alone.
bool isMoveAction(std::uint16_t action, const MoveState& state, std::int32_t character) {
    // Has to come first: the cases below look at `action` and rely on it being the translated id
    // of this state. Asking for 615 while character 1's timer is running fails here, because the
    // state then reads as 433.
    if (getMoveAction(state, character) != action) {
        return false;
    }

    std::uint32_t frame = state.frameCount;
    std::uint16_t block = state.actionBlockId;

    // This id can come from action 615, and its start is block 1 rather than the usual block 0.
    if (action == 433) {
        return frame == 0 && block == 1;
    }
    // These moves are recognized at frame count 1. At frame count 0 the answer is still false, so
    // a caller has to ask again on the following frame.
    if (character == 8 && (action == 330 || action == 300)) {
        return frame == 1 && block == 0;
    }
    if (character == 11 && action == 408) {
        return frame == 1 && block == 0;
    }
    // The start of any of the blocks 0 to 3 counts. For a raw 505 the translation has already
    // split them: blocks 0 to 2 can match only 505, and block 3 only 506.
    if ((character == 6 || character == 24) && (action == 505 || action == 506)) {
        return frame == 0 && block < 4;
    }
    // The start of each of the first three blocks counts, so one run of this action can answer
    // true more than once.
    if (character == 5 && action == 540) {
        return frame == 0 && block < 3;
    }
    // Block 0 is the start of a raw 541; block 6 is where a raw 540 turns into 541.
    if (character == 5 && action == 541) {
        return frame == 0 && (block == 0 || block == 6);
    }
    // Three separate blocks count as a start here, so the move can be recognized again when it
    // enters block 2 or block 7.
    if (character == 0 && (action == 565 || action == 566)) {
        return frame == 0 && (block == 0 || block == 2 || block == 7);
    }
    // No block test, because the block is already part of the id: 435 exists only in block 1 of
    // action 605. The usual demand for block 0 could never be met by ids made from blocks 1 to 17.
    if (character == 9 && action >= 434 && action <= 451) {
        return frame == 0;
    }
    if (character == 19) {
        // Both ids are given out only in block 6, so the rule of block 0 at the end would never
        // let them match. 1116 is not listed and does start in block 0.
        if (action == 1117 || action == 1118) {
            return frame == 0 && block == 6;
        }
        // The same holds for these three, which exist only in block 4 of actions 208 to 210.
        if (action >= 1102 && action <= 1104) {
            return frame == 0 && block == 4;
        }
        // Both ids come from action 219 and differ only in the sign of the horizontal speed, so it
        // is the speed at frame 10 that decides between them. The start of the block is too early
        // to match.
        if (action == 1100 || action == 1101) {
            return frame == 10 && (block == 0 || block == 3);
        }
        if (action == 218) {
            return frame == 0 && (block == 0 || block == 3);
        }
        // Frame and block alone are not enough for this move; the animation counter must be at
        // zero too, or a later pass through frame 0 of block 0 would count as a new start.
        if (action == 415) {
            return frame == 0 && block == 0 && state.animationCounter == 0;
        }
    }
    // The rule for every move without a case above: it begins on frame 0 of block 0. Later frames
    // answer false, so a move that goes on is not taken for a new one.
    return frame == 0 && block == 0;
}
