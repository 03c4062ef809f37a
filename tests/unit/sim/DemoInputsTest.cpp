// The move tables' demo inputs, fed to the player through the input call the way a trial's demo feeds
// them, make the simulated character perform the move that the tables' recognisers expect.
#include "BattleSupport.hpp"
#include "VornLib/Patch.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"

namespace {

using namespace BattleTest;
namespace A = VornLib::Address;
using VornLib::CharacterManager;

// True only while perform() runs. Outside it feedPlayer changes nothing, so the keys given to
// play() reach the player.
bool feeding = false;
VornLib::KeyInput fed{};
using InputUpdate = void(__thiscall*)(VornLib::InputObject*);
VornLib::CallRedirect<InputUpdate> inputRedirect;

// Lets the original input call run first and then replaces the player's keys, so the fed frame is
// what remains in the object. The right side is left alone, and the dummy gets no keys from here.
void __thiscall feedPlayer(VornLib::InputObject* input) {
    inputRedirect.original()(input);
    if (feeding && input == VornLib::leftInputObject()) {
        input->keys = fed;
    }
}

// Copies the fields of the live character into the form that the recognisers take, so it has to be
// called again after each frame.
MoveState stateOf(const CharacterManager* c) {
    MoveState state;
    state.action = c->action;
    state.actionBlockId = c->actionBlockId;
    state.animationCounter = c->animationCounter;
    state.frameCount = c->frameCount;
    state.horizontalSpeed = c->speed.x;
    state.direction = c->direction;
    state.orreriesTimeLeft = c->orreriesTimeLeft;
    return state;
}

// One row of the single-move table. The two names differ where keys and result are named apart, as
// with d236b, which must give dskill1b.
struct DemoCase {
    const char* inputs;   // key of the demo frames
    const char* expected; // key of the expected action
    VornLib::Character character;
    float dummyX;
    const char* before; // a move performed first ("" for none, "jump" to be in the air)
};

// Plays moves as a trial's demo does: each move's frames in a loop until it is recognised, the dummy
// held in place while it is not hit.
class DemoFeed : public Battle {
protected:
    // The base fixture is set up before the call is redirected, and TearDown undoes the two in the
    // opposite order. The combo flags are cleared here and not in perform(), because they must
    // last over all the moves of one test.
    void SetUp() override {
        Battle::SetUp();
        comboHit = comboDropped = false;
        inputRedirect = VornLib::CallRedirect<InputUpdate>("demo feed", VornLib::Address::inputUpdateCall, &feedPlayer);
    }
    void TearDown() override {
        // Also covers a test that ended while the feed was still on, so the global flag does not
        // reach the next test.
        feeding = false;
        inputRedirect.restore();
        Battle::TearDown();
    }

    // Feeds the move's frames in a loop until it is recognised; the frames it took, or -1.
    int perform(const std::string& inputs, const std::string& expected, VornLib::Character character) {
        // A name missing from the tables throws at once here, so a misspelt row does not pass as a
        // move that was never recognised.
        const std::vector<VornLib::KeyInput>& frames = moveInputs.at(inputs);
        std::uint16_t action = moveNames.at(expected);
        feeding = true;
        // Sixty frames are the limit for one move, and they include the wait until the player is
        // free to act after the move before it.
        for (int frame = 0; frame < 60; frame++) {
            // The table's frames start over when they run out: with 5 entries, frame 5 uses entry
            // 0 again. A press that came too early is therefore repeated until it takes effect.
            fed = frames[frame % frames.size()];
            // The table is written for a character facing right, so the facing turns the
            // horizontal direction. It is read on every frame because the player may turn round
            // during the loop, and fed is a copy, so the table keeps its values.
            fed.horizontal *= player()->direction;
            // Once hit, the dummy moves freely, so the push from the hits counts in the combo.
            // Before that it is put back at pinnedX ahead of each frame.
            if (!hit(dummy())) {
                dummy()->position.x = pinnedX;
            }
            Sim::runFrame();
            comboHit = comboHit || hit(dummy());
            // Uses comboHit as just updated, so frames before the first hit do not count as a
            // drop. Both flags stay set once they are true, so a later hit cannot hide an earlier
            // gap.
            comboDropped = comboDropped || (comboHit && !hit(dummy()));
            MoveState state = stateOf(player());
            // Both recognisers must agree: one names the action for the state, the other confirms
            // that the state is that move. The result is the frame number plus 1, so a success is
            // at least 1 and callers test for more than 0.
            if (getMoveAction(state, character) == action && isMoveAction(action, state, character)) {
                feeding = false;
                return frame + 1;
            }
        }
        feeding = false;
        return -1;
    }

    // The range covers the states of a character that was hit, with both ends included.
    static bool hit(const CharacterManager* c) { return c->action >= 50 && c->action <= 200; }

    // Set this to the dummy's start position before calling perform(); with the default of 0 the
    // dummy would be moved to the edge coordinate on the first frame.
    float pinnedX = 0.0f;
    bool comboHit = false;
    bool comboDropped = false;
};

class DemoInputs : public DemoFeed, public testing::WithParamInterface<DemoCase> {};

TEST_P(DemoInputs, TheDemoFramesPerformTheExpectedMove) {
    const DemoCase& c = GetParam();
    setDeck(VornLib::leftPlayerInfo, {201, 204});
    start(c.character, VornLib::CHARACTER_MARISA, c.dummyX);
    pinnedX = c.dummyX;
    std::string before = c.before;
    if (before == "jump") {
        // Three frames are enough to leave the ground, and the check on the height makes sure that
        // the air moves really start in the air.
        play({"8", "", ""});
        ASSERT_GT(player()->position.y, 0.0f);
    } else if (!before.empty()) {
        // The first move uses one name for both its keys and its result. It has to be recognised
        // first, since a follow-up such as 5aa only exists after 5a.
        ASSERT_GT(perform(before, before, c.character), 0) << before;
    }
    int frames = perform(c.inputs, c.expected, c.character);
    EXPECT_GT(frames, 0) << "last action " << player()->action;
}

// Close moves and chains have the dummy at 560, and the others have it at 800 or 900. The test
// names come from the inputs column, so a set of inputs can appear only once in this table.
INSTANTIATE_TEST_SUITE_P(Table, DemoInputs,
                         testing::Values(DemoCase{"5a", "5a", VornLib::CHARACTER_REIMU, 560, ""},
                                         DemoCase{"2a", "2a", VornLib::CHARACTER_REIMU, 560, ""},
                                         DemoCase{"3a", "3a", VornLib::CHARACTER_REIMU, 560, ""},
                                         DemoCase{"6a", "6a", VornLib::CHARACTER_REIMU, 560, ""},
                                         DemoCase{"4a", "4a", VornLib::CHARACTER_REIMU, 560, ""},
                                         DemoCase{"5aa", "5aa", VornLib::CHARACTER_REIMU, 560, "5a"},
                                         DemoCase{"5aaa", "5aaa", VornLib::CHARACTER_REIMU, 560, "5aa"},
                                         DemoCase{"5b", "5b", VornLib::CHARACTER_REIMU, 800, ""},
                                         DemoCase{"6b", "6b", VornLib::CHARACTER_REIMU, 800, ""},
                                         DemoCase{"2b", "2b", VornLib::CHARACTER_REIMU, 800, ""},
                                         DemoCase{"3b", "3b", VornLib::CHARACTER_REIMU, 800, ""},
                                         DemoCase{"4b", "4b", VornLib::CHARACTER_REIMU, 800, ""},
                                         DemoCase{"5c", "5c", VornLib::CHARACTER_REIMU, 800, ""},
                                         DemoCase{"6c", "6c", VornLib::CHARACTER_REIMU, 800, ""},
                                         DemoCase{"2c", "2c", VornLib::CHARACTER_REIMU, 800, ""},
                                         DemoCase{"4c", "4c", VornLib::CHARACTER_REIMU, 800, ""},
                                         DemoCase{"66", "66", VornLib::CHARACTER_REIMU, 900, ""},
                                         DemoCase{"44", "44", VornLib::CHARACTER_REIMU, 900, ""},
                                         DemoCase{"d6", "d6", VornLib::CHARACTER_REIMU, 900, ""},
                                         DemoCase{"d4", "d4", VornLib::CHARACTER_REIMU, 900, ""},
                                         DemoCase{"66a", "66a", VornLib::CHARACTER_REIMU, 900, ""},
                                         DemoCase{"66b", "66b", VornLib::CHARACTER_REIMU, 900, ""},
                                         DemoCase{"66c", "66c", VornLib::CHARACTER_REIMU, 900, ""},
                                         DemoCase{"2", "2", VornLib::CHARACTER_REIMU, 900, ""},
                                         DemoCase{"6", "6", VornLib::CHARACTER_REIMU, 900, ""},
                                         DemoCase{"4", "4", VornLib::CHARACTER_REIMU, 900, ""},
                                         DemoCase{"8", "8", VornLib::CHARACTER_REIMU, 900, ""},
                                         DemoCase{"9", "9", VornLib::CHARACTER_REIMU, 900, ""},
                                         DemoCase{"7", "7", VornLib::CHARACTER_REIMU, 900, ""},
                                         DemoCase{"hj8", "hj8", VornLib::CHARACTER_REIMU, 900, ""},
                                         DemoCase{"hj9", "hj9", VornLib::CHARACTER_REIMU, 900, ""},
                                         DemoCase{"hj7", "hj7", VornLib::CHARACTER_REIMU, 900, ""},
                                         DemoCase{"d236b", "dskill1b", VornLib::CHARACTER_REIMU, 800, ""},
                                         DemoCase{"d214c", "dskill2c", VornLib::CHARACTER_REIMU, 800, ""},
                                         DemoCase{"d421b", "dskill3b", VornLib::CHARACTER_REIMU, 800, ""},
                                         DemoCase{"d623c", "dskill4c", VornLib::CHARACTER_REIMU, 800, ""},
                                         DemoCase{"d22b", "dskill3b", VornLib::CHARACTER_MARISA, 800, ""},
                                         DemoCase{"sc201", "sc201", VornLib::CHARACTER_REIMU, 800, ""},
                                         DemoCase{"j5a", "j5a", VornLib::CHARACTER_REIMU, 900, "jump"},
                                         DemoCase{"j6a", "j6a", VornLib::CHARACTER_REIMU, 900, "jump"},
                                         DemoCase{"j2a", "j2a", VornLib::CHARACTER_REIMU, 900, "jump"},
                                         DemoCase{"j8a", "j8a", VornLib::CHARACTER_REIMU, 900, "jump"},
                                         DemoCase{"j5b", "j5b", VornLib::CHARACTER_REIMU, 900, "jump"},
                                         DemoCase{"j6b", "j6b", VornLib::CHARACTER_REIMU, 900, "jump"},
                                         DemoCase{"j2b", "j2b", VornLib::CHARACTER_REIMU, 900, "jump"},
                                         DemoCase{"j4b", "j4b", VornLib::CHARACTER_REIMU, 900, "jump"},
                                         DemoCase{"j5c", "j5c", VornLib::CHARACTER_REIMU, 900, "jump"},
                                         DemoCase{"j6c", "j6c", VornLib::CHARACTER_REIMU, 900, "jump"},
                                         DemoCase{"j2c", "j2c", VornLib::CHARACTER_REIMU, 900, "jump"},
                                         DemoCase{"j1c", "j1c", VornLib::CHARACTER_REIMU, 900, "jump"},
                                         DemoCase{"j66", "j66", VornLib::CHARACTER_REIMU, 900, "jump"},
                                         DemoCase{"j44", "j44", VornLib::CHARACTER_REIMU, 900, "jump"},
                                         DemoCase{"j6d", "j6d", VornLib::CHARACTER_REIMU, 900, "jump"},
                                         DemoCase{"j8d9", "j8d9", VornLib::CHARACTER_REIMU, 900, "jump"},
                                         DemoCase{"jd236b", "jdskill1b", VornLib::CHARACTER_REIMU, 900, "jump"}),
                         [](const testing::TestParamInfo<DemoCase>& info) { return std::string(info.param.inputs); });

// A combo is a list of moves performed one after the other in the same battle, each fed until it
// is recognised.
struct ComboCase {
    const char* name;
    VornLib::Character character;
    std::vector<std::pair<const char*, const char*>> moves; // demo frames, expected move
    // Mirroring turns 400 into 880 and 700 into 580, so the player stands to the right of the
    // dummy.
    bool mirrored = false;                                  // both start positions at 1280 - x
};

class DemoCombos : public DemoFeed, public testing::WithParamInterface<ComboCase> {};

// Trials start the player at 400 and the dummy at 700; their combos, played by the demo, keep the
// dummy in its hit states from the first hit to the last move.
TEST_P(DemoCombos, TheComboIsPerformedWithoutADrop) {
    const ComboCase& c = GetParam();
    setDeck(VornLib::leftPlayerInfo, {201, 204});
    // Offset and sign give both cases one formula: 0 + 700 = 700 normally and 1280 - 700 = 580
    // when mirrored.
    float offset = c.mirrored ? 1280.0f : 0.0f;
    float sign = c.mirrored ? -1.0f : 1.0f;
    start(c.character, VornLib::CHARACTER_MARISA, offset + sign * 700.0f);
    // start() takes only the dummy's position, so the player is moved from its default place
    // afterwards.
    player()->position.x = offset + sign * 400.0f;
    pinnedX = offset + sign * 700.0f;
    // The sides are swapped by hand, so the facings must be swapped too. perform() depends on the
    // player's direction to turn the table's keys.
    if (c.mirrored) {
        player()->direction = VornLib::LEFT;
        dummy()->direction = VornLib::RIGHT;
    }
    // An ASSERT stops at the first move that fails, because those after it depend on the state it
    // should have left.
    for (auto [inputs, expected] : c.moves) {
        ASSERT_GT(perform(inputs, expected, c.character), 0) << expected << ", last action " << player()->action;
    }
    // Without a first hit comboDropped could never become true, so this check gives the next one
    // its meaning.
    EXPECT_TRUE(comboHit);
    EXPECT_FALSE(comboDropped);
    // Feeding is off by now, so these frames carry no keys. They let the last move finish its hits
    // before the count is read, and the bound of 200 ends the wait if the dummy never recovers.
    for (int frame = 0; frame < 200 && hit(dummy()); frame++) {
        play({""});
    }
    EXPECT_FALSE(hit(dummy())) << "the combo ends";
    // The opener has three moves, for example, so it needs at least three hits; moves that hit
    // more than once may raise the count further.
    EXPECT_GE(player()->combo.nbHits, c.moves.size()) << "every move hit";
}

// Where the expected name is longer than the inputs, as with 5a and 5aaa, the same key frames are
// repeated until the chain has reached that stage. The mirrored row repeats the moves of the row
// named loop, so a failure in it alone points to the handling of sides.
INSTANTIATE_TEST_SUITE_P(
        Samples, DemoCombos,
        testing::Values(
                ComboCase{"opener", VornLib::CHARACTER_REIMU, {{"5a", "5a"}, {"5a", "5a"}, {"2b", "2b"}}},
                ComboCase{"loop",
                          VornLib::CHARACTER_REIMU,
                          {{"5a", "5aaa"}, {"6a", "6a"}, {"2b", "2b"}, {"d236b", "dskill1b"}}},
                ComboCase{"follow_up", VornLib::CHARACTER_REIMU, {{"2a", "2a"}, {"5b", "5b"}, {"d623b", "dskill4b"}}},
                ComboCase{"finisher",
                          VornLib::CHARACTER_REIMU,
                          {{"5a", "5a"}, {"5b", "5b"}, {"6b", "6b"}, {"d236b", "dskill1b"}, {"d214b", "dskill2b"}}},
                ComboCase{"long",
                          VornLib::CHARACTER_REIMU,
                          {{"5a", "5aaaa"}, {"2b", "2b"}, {"6c", "6c"}, {"d236c", "dskill1c"}}},
                ComboCase{"carry",
                          VornLib::CHARACTER_MARISA,
                          {{"5a", "5a"}, {"6a", "6a"}, {"2b", "2b"}, {"d214b", "dskill1b"}}},
                ComboCase{"spell_ender", VornLib::CHARACTER_REIMU, {{"5a", "5a"}, {"2b", "2b"}, {"sc201", "sc201"}}},
                ComboCase{"loop_mirrored",
                          VornLib::CHARACTER_REIMU,
                          {{"5a", "5aaa"}, {"6a", "6a"}, {"2b", "2b"}, {"d236b", "dskill1b"}},
                          true}),
        [](const testing::TestParamInfo<ComboCase>& info) { return std::string(info.param.name); });

} // namespace
