// The simulated host's battle: moves from keys, hits and combo counters, jumping and crouching,
// cards, timers, the input call site, the pause menu and the weather routine.
#include "BattleSupport.hpp"
#include "VornLib/Patch.hpp"
#include "VornLib/Routines.hpp"

namespace {

using namespace BattleTest;
namespace A = VornLib::Address;
using VornLib::CharacterManager;

// ---- the input call site, observed and fed like the mod's input hook ----

std::vector<VornLib::InputObject*> inputCalls;
// Set this after an InputProbe is built, since its constructor clears the flag. While it is false,
// recordInput only observes and both sides keep their normal keys.
bool feedDummy = false;
VornLib::KeyInput dummyKeys{};
using InputUpdate = void(__thiscall*)(VornLib::InputObject*);
// Kept at namespace scope because recordInput is a plain function and needs original() from it. It
// is assigned in InputProbe's constructor and put back in its destructor.
VornLib::CallRedirect<InputUpdate> inputRedirect;

// Takes the place of the host's input call. The original runs first, so the dummy's keys written
// below replace whatever it left in the object; in the other order the original could overwrite
// them. The object is recorded on each call, fed or not, so inputCalls shows the order of the
// sides.
void __thiscall recordInput(VornLib::InputObject* input) {
    inputRedirect.original()(input);
    inputCalls.push_back(input);
    // Only the right side is fed. The left object keeps the keys that play() and hold() produced,
    // so a test can drive both characters in one frame.
    if (feedDummy && input == VornLib::rightInputObject()) {
        input->keys = dummyKeys;
    }
}

// Redirects the host's input call to recordInput for the lifetime of the object.
class InputProbe {
public:
    // Clears what an earlier test left in the globals before the call is redirected, so inputCalls
    // holds only calls made during this probe's life.
    InputProbe() {
        inputCalls.clear();
        feedDummy = false;
        dummyKeys = {};
        inputRedirect =
                VornLib::CallRedirect<InputUpdate>("input probe", VornLib::Address::inputUpdateCall, &recordInput);
    }
    // Restoring in the destructor also covers a failed ASSERT, which returns from the test body
    // early. Otherwise the next test would still run through recordInput.
    ~InputProbe() {
        inputRedirect.restore();
        feedDummy = false;
    }
    // The probe works on globals, so a copy's destructor would restore the call while the first
    // probe is still in use.
    InputProbe(const InputProbe&) = delete;
    InputProbe& operator=(const InputProbe&) = delete;
};

// Fills the setup column of rows that need no preparation, so the test can call the pointer
// without a null check.
void setupNone(CharacterManager*) {}

} // namespace

// ---- building the battle ----

TEST_F(Battle, BothCharactersComeFromTheBattleSetup) {
    // The deck goes in before start(), because the battle takes it from the player info while it
    // is being built. It has six cards, two more than the opening hand checked below.
    setDeck(VornLib::leftPlayerInfo, {201, 204, 100, 5, 202, 203});
    VornLib::leftPlayerInfo.palette = 3;
    start(VornLib::CHARACTER_ALICE, VornLib::CHARACTER_CIRNO);
    CharacterManager* p = player();
    CharacterManager* d = dummy();
    EXPECT_EQ(p->characterIndex, VornLib::CHARACTER_ALICE);
    EXPECT_EQ(d->characterIndex, VornLib::CHARACTER_CIRNO);
    EXPECT_FALSE(p->isRightPglayer);
    EXPECT_TRUE(d->isRightPglayer);
    EXPECT_EQ(p->hp, 10000);
    EXPECT_EQ(d->hp, 10000);
    EXPECT_EQ(p->currentSpirit, 1000);
    EXPECT_EQ(p->maxSpirit, 1000);
    EXPECT_EQ(p->position.x, 480.0f);
    EXPECT_EQ(p->position.y, 0.0f);
    EXPECT_EQ(p->direction, VornLib::RIGHT);
    EXPECT_EQ(d->direction, VornLib::LEFT);
    EXPECT_EQ(p->action, 0);
    EXPECT_EQ(p->objects->list.count, 0u);
    // The two pointer types differ, so both are compared as plain addresses: each character must
    // point at its own side's input object, not at a copy.
    EXPECT_EQ(reinterpret_cast<void*>(p->keyManager), VornLib::leftInputObject());
    EXPECT_EQ(reinterpret_cast<void*>(d->keyManager), VornLib::rightInputObject());

    // The first four cards of the deck, in deck order, with their entries' costs.
    ASSERT_EQ(p->cardCount, 4);
    auto& hand = VornLib::HostDeque<VornLib::Card, VornLib::GameAllocator<VornLib::Card>>::of(p->hand);
    ASSERT_EQ(hand.size(), 4u);
    const std::uint16_t ids[] = {201, 204, 100, 5};
    const std::uint16_t costs[] = {2, 2, 1, 1};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(hand[i].id, ids[i]);
        EXPECT_EQ(hand[i].cost, costs[i]);
    }
    // No deck was set for the right side, so its hand is empty.
    EXPECT_EQ(d->cardCount, 0);

    // The first variant of every skill slot is chosen, the others unassigned.
    auto* skills = reinterpret_cast<std::uint8_t*>(p->skillMap);
    // The index is variant × 4 + slot. Entries 0 to 3 are the first variant of the four slots and
    // hold 0; entry 4 is the second variant of slot 0, and 0xFF means it is not assigned.
    EXPECT_EQ(skills[0], 0);
    EXPECT_EQ(skills[3], 0);
    EXPECT_EQ(skills[4], 0xFF);
}

// The heap is measured after the deck is set and before start(), so the deck's own storage is in
// both readings and only the battle's blocks can make a difference. The check that objects exist
// keeps the test from passing on a battle with nothing extra to free.
TEST_F(Battle, LeavingTheBattleFreesWhatItMade) {
    setDeck(VornLib::leftPlayerInfo, {201, 202, 203});
    Sim::HeapStats before = Sim::heapStats();
    start(VornLib::CHARACTER_ALICE);
    play({"c"});
    hold("", 12); // a doll and its spark are out
    ASSERT_GT(player()->objects->list.count, 0u);
    enterScene(VornLib::Scene::titleScreen);
    EXPECT_EQ(VornLib::getBattleManager(), nullptr);
    EXPECT_FALSE(Sim::battleRunning());
    Sim::HeapStats after = Sim::heapStats();
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.foreignFrees, before.foreignFrees);
}

// ---- moves ----

struct MoveCase {
    const char* name;
    VornLib::Character character;
    // The player starts at x 480, so 560 puts the dummy 80 away and 800 puts it 320 away.
    float dummyX;
    // Runs after start() and before the first key, when the character exists and can still be
    // changed.
    void (*setup)(CharacterManager*);
    // One string per frame: the digit is the direction as on a numeric keypad, the letters are
    // buttons, and an empty string releases everything.
    std::vector<const char*> frames;
    // The action expected after the last string, which must be the very frame on which the move
    // begins.
    std::uint16_t action;
};

class BattleMoves : public Battle, public testing::WithParamInterface<MoveCase> {};

// A frame count and block of 0 prove that the action began on the last key frame. A move that had
// started one frame earlier would have the right action but fail on the frame count. When adding a
// row, end its keys on the starting frame.
TEST_P(BattleMoves, KeysStartTheMovesActionOnItsFirstFrame) {
    const MoveCase& c = GetParam();
    start(c.character, VornLib::CHARACTER_MARISA, c.dummyX);
    c.setup(player());
    for (const char* frame : c.frames) {
        play({frame});
    }
    EXPECT_EQ(player()->action, c.action);
    EXPECT_EQ(player()->frameCount, 0u);
    EXPECT_EQ(player()->actionBlockId, 0);
}

namespace {
// Moves slot 0 from its first variant to its second: entry 0 is unassigned and entry 4 gets level
// 1. The motion that gives 500 in the row 236b_slot1 then gives 505.
void secondVariantOfSlot1(CharacterManager* c) {
    auto* skills = reinterpret_cast<std::uint8_t*>(c->skillMap);
    skills[0] = 0xFF;
    skills[4] = 1; // variant 1 × 4 slots + slot 0
}
} // namespace

// The rows come in groups that differ in one thing. An A press gives 300 from standing, but 305
// two frames after a dash starts. A double tap needs an empty frame between its two presses, and a
// motion carries its button on the last direction, as in 2, 3, 6b. The row names become test
// names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
        Table, BattleMoves,
        testing::Values(
                MoveCase{"close_5a", VornLib::CHARACTER_REIMU, 560, setupNone, {"a"}, 300},
                MoveCase{"far_5a_is_5a", VornLib::CHARACTER_REIMU, 800, setupNone, {"a"}, 300},
                MoveCase{"2a_from_crouch", VornLib::CHARACTER_REIMU, 560, setupNone, {"2", "2a"}, 303},
                MoveCase{"6a", VornLib::CHARACTER_REIMU, 560, setupNone, {"6a"}, 302},
                MoveCase{"3a", VornLib::CHARACTER_REIMU, 560, setupNone, {"3a"}, 304},
                MoveCase{"4a", VornLib::CHARACTER_REIMU, 560, setupNone, {"4a"}, 330},
                MoveCase{"5b", VornLib::CHARACTER_REIMU, 560, setupNone, {"b"}, 400},
                MoveCase{"2b", VornLib::CHARACTER_REIMU, 560, setupNone, {"2b"}, 402},
                MoveCase{"5c", VornLib::CHARACTER_REIMU, 560, setupNone, {"c"}, 410},
                MoveCase{"5aa_chain", VornLib::CHARACTER_REIMU, 560, setupNone, {"a", "", "", "", "a"}, 320},
                MoveCase{"66a_from_dash", VornLib::CHARACTER_REIMU, 800, setupNone, {"6d", "", "a"}, 305},
                MoveCase{"66a_held_d", VornLib::CHARACTER_REIMU, 800, setupNone, {"6d", "6ad"}, 305},
                MoveCase{"66b", VornLib::CHARACTER_REIMU, 800, setupNone, {"6d", "6bd"}, 408},
                MoveCase{"66c", VornLib::CHARACTER_REIMU, 800, setupNone, {"6d", "", "c"}, 418},
                MoveCase{"high_jump_from_dash", VornLib::CHARACTER_REIMU, 800, setupNone, {"6d", "", "9d"}, 212},
                MoveCase{"dash_6d", VornLib::CHARACTER_REIMU, 800, setupNone, {"6d"}, 200},
                MoveCase{"backdash_4d", VornLib::CHARACTER_REIMU, 800, setupNone, {"4d"}, 201},
                MoveCase{"dash_66", VornLib::CHARACTER_REIMU, 800, setupNone, {"6", "", "6"}, 200},
                MoveCase{"backdash_44", VornLib::CHARACTER_REIMU, 800, setupNone, {"4", "", "4"}, 201},
                MoveCase{"neutral_jump", VornLib::CHARACTER_REIMU, 800, setupNone, {"8"}, 6},
                MoveCase{"forward_jump", VornLib::CHARACTER_REIMU, 800, setupNone, {"9"}, 7},
                MoveCase{"backward_jump", VornLib::CHARACTER_REIMU, 800, setupNone, {"7"}, 8},
                MoveCase{"high_jump", VornLib::CHARACTER_REIMU, 800, setupNone, {"8d"}, 208},
                MoveCase{"forward_high_jump", VornLib::CHARACTER_REIMU, 800, setupNone, {"9d"}, 209},
                MoveCase{"j5a", VornLib::CHARACTER_REIMU, 800, setupNone, {"8", "", "", "", "a"}, 306},
                MoveCase{"j2c", VornLib::CHARACTER_REIMU, 800, setupNone, {"8", "", "", "", "2c"}, 416},
                MoveCase{"flight", VornLib::CHARACTER_REIMU, 800, setupNone, {"8", "", "", "", "9d"}, 214},
                MoveCase{"236b_slot1", VornLib::CHARACTER_REIMU, 800, setupNone, {"2", "3", "6b"}, 500},
                MoveCase{"214c_slot2", VornLib::CHARACTER_REIMU, 800, setupNone, {"2", "1", "4c"}, 521},
                MoveCase{"421b_slot3", VornLib::CHARACTER_REIMU, 800, setupNone, {"4", "2", "1b"}, 540},
                MoveCase{"623b_slot4", VornLib::CHARACTER_REIMU, 800, setupNone, {"6", "2", "3b"}, 560},
                MoveCase{"22b_marisa_slot3", VornLib::CHARACTER_MARISA, 800, setupNone, {"2", "", "2b"}, 540},
                MoveCase{"236b_second_variant",
                         VornLib::CHARACTER_REIMU,
                         800,
                         secondVariantOfSlot1,
                         {"2", "3", "6b"},
                         505},
                MoveCase{"j236c_air_skill", VornLib::CHARACTER_REIMU, 800, setupNone, {"8", "", "2", "3", "6c"}, 503}),
        [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// Follows one bit over single frames: clear after 2 and 1, set on the frame of 4 with A, and clear
// again one frame later. Code that reads the flag has to look at it on each frame.
TEST_F(Battle, TwoOneFourAIsFlaggedInTheKeyCombination) {
    start();
    play({"2", "1"});
    EXPECT_EQ(player()->keyCombination[0] & 0x10, 0);
    play({"4a"});
    EXPECT_EQ(player()->keyCombination[0] & 0x10, 0x10);
    play({""});
    EXPECT_EQ(player()->keyCombination[0] & 0x10, 0) << "only on the frame of the command";
    play({"4", "a"});
    EXPECT_EQ(player()->keyCombination[0] & 0x10, 0) << "A without the motion";
}

TEST_F(Battle, SkillsNeedSpirit) {
    start();
    player()->currentSpirit = 50;
    // The long delay stops spirit from coming back while the motion is entered, so it stays at 50
    // for all three frames.
    player()->spiritRegenDelay = 100;
    play({"2", "3", "6b"});
    EXPECT_NE(player()->action, 500);
    EXPECT_NE(player()->action, 401) << "nor a bullet, which costs 100";
    player()->currentSpirit = 1000;
    // The empty frame releases the B held since the refused attempt, so the motion ends in a fresh
    // press. The skill then takes 200, from 1000 to 800.
    play({"", "2", "3", "6b"});
    ASSERT_EQ(player()->action, 500);
    EXPECT_EQ(player()->currentSpirit, 800);
}

// ---- hits ----

TEST_F(Battle, AHitRaisesTheComboAndPutsTheDummyInAHitState) {
    start();
    // Three frames pass without a hit and the fourth lands it. Other tests rely on this timing
    // when they play A followed by three empty frames.
    play({"a", "", ""});
    EXPECT_EQ(dummy()->action, 0) << "still in its start-up";
    play({""});
    EXPECT_EQ(dummy()->action, 50);
    EXPECT_EQ(player()->combo.nbHits, 1);
    // Damage and health must agree: 10000 - 300 = 9700. The limit grows by 10 for this hit and by
    // another 10 for the next one.
    EXPECT_EQ(player()->combo.damage, 300);
    EXPECT_EQ(player()->combo.limit, 10);
    EXPECT_EQ(player()->realLimit, 10);
    EXPECT_EQ(dummy()->hp, 9700);
    ASSERT_EQ(events("hit").size(), 1u);
    EXPECT_EQ(events("hit")[0]["hits"], 1);

    // The chain's second hit is scaled by the combo rate.
    play({"a", "", "", ""});
    EXPECT_EQ(player()->action, 320);
    EXPECT_EQ(player()->combo.nbHits, 2);
    // The second hit adds 270 to the first one's 300.
    EXPECT_EQ(player()->combo.damage, 570);
    EXPECT_EQ(player()->combo.limit, 20);
    EXPECT_EQ(dummy()->hp, 10000 - 570);

    // The dummy recovers; the counters stay until the next combo's first hit.
    hold("", 40);
    EXPECT_EQ(dummy()->action, 0);
    // Recovery alone does not clear the counters, so a finished combo can still be read. The next
    // first hit starts them again: damage is 300 afterwards, not 570 + 300.
    EXPECT_EQ(player()->combo.nbHits, 2);
    play({"a", "", "", ""});
    EXPECT_EQ(player()->combo.nbHits, 1);
    EXPECT_EQ(player()->combo.damage, 300);
}

TEST_F(Battle, AMoveOutOfRangeMisses) {
    start(VornLib::CHARACTER_REIMU, VornLib::CHARACTER_MARISA, 1100);
    play({"6a"}); // reach 340, the dummy is 620 away
    // Thirty frames without keys give the attack time to reach its hitting frames, so the missing
    // hit comes from the distance and not from stopping too early.
    hold("", 30);
    EXPECT_EQ(dummy()->action, 0);
    EXPECT_EQ(player()->combo.nbHits, 0);
    EXPECT_TRUE(events("hit").empty());
}

// Goes through two stances in one battle. A crouching dummy is hit into 62 and returns to
// crouching, while an airborne one is hit into 70, falls, is knocked down and stands up. A
// standing dummy gets 50 from the same attack.
TEST_F(Battle, TheHitStateFollowsTheDummysStance) {
    // The probe must come before feedDummy is set, since its constructor switches the feeding off.
    InputProbe probe;
    feedDummy = true;
    dummyKeys.vertical = 1; // crouching, as a trial's dummy may be
    start();
    hold("", 5);
    ASSERT_EQ(dummy()->action, 2);
    play({"a", "", "", ""});
    EXPECT_EQ(dummy()->action, 62);
    hold("", 25);
    EXPECT_EQ(dummy()->action, 2) << "back to crouching while down is held";

    feedDummy = false;
    hold("", 10);
    // The air state is written straight into the character instead of being reached by a jump, so
    // the height at the moment of the hit is known.
    dummy()->action = 9;
    dummy()->position.y = 120.0f;
    play({"a", "", ""});
    // The dummy has been moving for three frames since it was lifted, so its height is set again
    // just before the fourth frame, on which the attack connects.
    dummy()->position.y = 120.0f;
    play({""});
    EXPECT_EQ(dummy()->action, 70) << "hit in the air";
    bool knockedDown = false;
    // Ends as soon as the dummy stands, or after 120 frames if it never does; the checks after the
    // loop then fail instead of the test hanging. In between, each action must lie from 50 to 200,
    // so no neutral or jumping action may slip into the fall.
    for (int i = 0; i < 120 && dummy()->action != 0; i++) {
        play({""});
        knockedDown = knockedDown || dummy()->action == 97;
        if (dummy()->action != 0) {
            EXPECT_TRUE(dummy()->action >= 50 && dummy()->action <= 200) << dummy()->action;
        }
    }
    EXPECT_TRUE(knockedDown);
    EXPECT_EQ(dummy()->action, 0);
    EXPECT_EQ(dummy()->position.y, 0.0f);
}

TEST_F(Battle, AtTheLimitTheDummyIsLaunchedAndNoLongerHit) {
    start();
    play({"a", "", "", ""});
    ASSERT_EQ(player()->combo.nbHits, 1);
    // Written only after the first hit, because a combo's first hit starts the counters again.
    // From 95, one more hit of 10 passes 100, which saves playing a long combo.
    player()->combo.limit = 95;
    play({"a", "", "", ""});
    EXPECT_EQ(player()->combo.nbHits, 2);
    EXPECT_GE(player()->combo.limit, 100);
    EXPECT_GE(dummy()->action, 70);
    EXPECT_LE(dummy()->action, 72);
    // The third attack of the chain still comes out, as action 321 shows, but the hit count stays
    // at 2: the dummy is what can no longer be hit, not the player that is stopped.
    play({"a", "", "", "", "", ""});
    EXPECT_EQ(player()->action, 321);
    EXPECT_EQ(player()->combo.nbHits, 2);
}

TEST_F(Battle, MultiHitMovesSpreadTheirHitsOverTheActiveFrames) {
    start(VornLib::CHARACTER_REIMU, VornLib::CHARACTER_MARISA, 700);
    play({"c"}); // two hits
    hold("", 40);
    EXPECT_EQ(player()->combo.nbHits, 2);
    EXPECT_EQ(events("hit").size(), 2u);
    // Two events alone could come from one frame, so the differing frame numbers show that the
    // hits are spread out.
    EXPECT_NE(events("hit")[0]["frame"], events("hit")[1]["frame"]);
    EXPECT_EQ(events("sfx").size(), 2u) << "the attacker's hit sound through the host routine";
}

// ---- jumping, crouching, walking ----

TEST_F(Battle, AJumpRisesFallsAndLands) {
    start(VornLib::CHARACTER_REIMU, VornLib::CHARACTER_MARISA, 900);
    play({"8"});
    ASSERT_EQ(player()->action, 6);
    float top = 0.0f;
    int airFrames = 0;
    // The bound of 200 frames keeps a jump that never lands from hanging the test; the landing
    // check below would then fail.
    while (player()->action == 6 && airFrames < 200) {
        play({""});
        top = std::max(top, player()->position.y);
        airFrames++;
    }
    EXPECT_GT(top, 100.0f);
    EXPECT_GT(airFrames, 30);
    // The loop stops on the first frame with another action, so landing has to follow the jump
    // directly, with the height already back at exactly 0.
    EXPECT_EQ(player()->action, 10) << "landing";
    EXPECT_EQ(player()->position.y, 0.0f);
    hold("", 3);
    EXPECT_EQ(player()->action, 0);

    play({"9"});
    EXPECT_EQ(player()->action, 7);
    // Read after the jump has begun and compared five frames later. The player faces right here,
    // so moving forward raises x.
    float x = player()->position.x;
    hold("", 5);
    EXPECT_GT(player()->position.x, x) << "a forward jump moves towards the facing";
}

// Crouching passes through 1 while going down, 2 while held and 3 while rising, then returns to 0.
// Walking has no such phases: it starts at 4 and is back at 0 on the first frame without the key.
TEST_F(Battle, CrouchingHoldsWhileDownIsHeld) {
    start();
    play({"2"});
    EXPECT_EQ(player()->action, 1);
    hold("2", 3);
    EXPECT_EQ(player()->action, 2);
    hold("2", 20);
    EXPECT_EQ(player()->action, 2);
    play({""});
    EXPECT_EQ(player()->action, 3);
    hold("", 3);
    EXPECT_EQ(player()->action, 0);

    play({"6"});
    EXPECT_EQ(player()->action, 4);
    float x = player()->position.x;
    hold("6", 2);
    // Two more frames of walking at 4 units each. The position was read after the first walking
    // frame, so that one is not counted.
    EXPECT_EQ(player()->position.x, x + 8.0f);
    play({""});
    EXPECT_EQ(player()->action, 0);
}

// ---- cards ----

TEST_F(Battle, TheSpellCardKeyPlaysTheFrontCardPaidWithItsCost) {
    setDeck(VornLib::leftPlayerInfo, {201, 204, 100, 5, 202});
    start();
    // The reference is taken once and shows the hand as it changes, so the checks below need no
    // new lookup.
    auto& hand = VornLib::HostDeque<VornLib::Card, VornLib::GameAllocator<VornLib::Card>>::of(player()->hand);
    play({"s"});
    EXPECT_EQ(player()->action, 601);
    ASSERT_EQ(hand.size(), 2u) << "201 costs two cards";
    EXPECT_EQ(player()->cardCount, 2);
    // The opening hand is 201, 204, 100, 5. The cost of 2 takes the played card and the one behind
    // it, so 100 is now in front.
    EXPECT_EQ(hand[0].id, 100);
    hold("", 90);
    ASSERT_EQ(player()->action, 0);

    play({"w"}); // the change key puts the front card at the back
    EXPECT_EQ(hand[0].id, 5);
    EXPECT_EQ(hand[1].id, 100);
    // Card 5 is in front after the swap and costs one card, which leaves only 100 in the hand. The
    // empty frame comes before the press so that the key starts from released.
    play({"", "s"});
    EXPECT_EQ(player()->action, 691) << "a system card";
    EXPECT_EQ(hand.size(), 1u);
    hold("", 50);

    // A skill card chooses its skill's variant and raises its level.
    play({"s"});
    auto* skills = reinterpret_cast<std::uint8_t*>(player()->skillMap);
    // The entry was 0 at the start of the battle, so the value in the map is the level, and 0xFF
    // is what marks a variant as not assigned.
    EXPECT_EQ(skills[0], 1);
    EXPECT_EQ(player()->cardCount, 0);
}

// Each card gets a battle of its own with a deck of just that card, so it is sure to be in front.
// An empty hand afterwards shows that the single card was enough to pay for it.
TEST_F(Battle, SystemCardsHaveTheirActions) {
    const std::pair<std::uint16_t, std::uint16_t> cases[] = {{0, 691}, {1, 695}, {2, 696},
                                                             {3, 697}, {4, 698}, {7, 691}};
    for (auto [id, action] : cases) {
        SCOPED_TRACE(id);
        setDeck(VornLib::leftPlayerInfo, {id});
        start();
        play({"s"});
        EXPECT_EQ(player()->action, action);
        EXPECT_EQ(player()->cardCount, 0);
        // Leaves the battle so that the next round builds a new one from the next deck.
        enterScene(VornLib::Scene::titleScreen);
    }
}

// With a single card in hand, a card that costs more cannot be paid for. The card stays, no action
// starts, and the log gives the reason.
TEST_F(Battle, ACardCostingMoreThanTheHandIsRefused) {
    setDeck(VornLib::leftPlayerInfo, {203});
    start();
    play({"s"});
    EXPECT_EQ(player()->action, 0);
    EXPECT_EQ(player()->cardCount, 1);
    ASSERT_EQ(events("card").size(), 1u);
    EXPECT_EQ(events("card")[0]["refused"], "cost");
}

TEST_F(Battle, HitsFillTheCardGaugeWhichDrawsTheNextCard) {
    setDeck(VornLib::leftPlayerInfo, {201, 204, 100, 5, 202});
    start();
    player()->cardGauge = 480;
    play({"a", "", "", ""});
    // The gauge goes from 480 to 30, not to 0: what the hit adds beyond the draw is kept for the
    // next card.
    EXPECT_EQ(player()->cardGauge, 30);
    ASSERT_EQ(player()->cardCount, 5);
    auto& hand = VornLib::HostDeque<VornLib::Card, VornLib::GameAllocator<VornLib::Card>>::of(player()->hand);
    // The fifth card of the deck joins at the back of the hand, so the front card does not change.
    EXPECT_EQ(hand[4].id, 202);
}

// ---- timers ----

TEST_F(Battle, SpecialTimersRunDownEachFrame) {
    struct Case {
        const char* name;
        VornLib::Character character;
        // Byte offset from the start of the character. Several characters use 0x892 for different
        // things, so an offset has a meaning only together with the character in the same row.
        std::uint32_t offset;
        // True for a 32-bit field, false for a 16-bit one. With the wrong width, the write or the
        // read would take in neighbouring bytes.
        bool wide;
        bool runsDown;
    } cases[] = {
            {"timeStop", VornLib::CHARACTER_REIMU, 0x4A8, false, true},
            {"swordOfRapture", VornLib::CHARACTER_REIMU, 0x526, false, true},
            {"philosophersStone", VornLib::CHARACTER_PATCHOULI, 0x890, false, true},
            {"orreries", VornLib::CHARACTER_MARISA, 0x892, false, true},
            {"missingPurplePower", VornLib::CHARACTER_SUIKA, 0x892, false, true},
            {"privateSquare", VornLib::CHARACTER_SAKUYA, 0x892, false, true},
            {"aliceDollCount", VornLib::CHARACTER_ALICE, 0x892, false, false},
            {"youmuClones", VornLib::CHARACTER_YOUMU, 0x8D6, false, true},
            {"kanako", VornLib::CHARACTER_SANAE, 0x89C, true, true},
            {"suwako", VornLib::CHARACTER_SANAE, 0x8A0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.character);
        // Taken anew in each round, because start() builds a new battle and the round before ended
        // by leaving its own.
        auto* base = reinterpret_cast<std::uint8_t*>(player());
        auto read = [&] {
            return c.wide ? *reinterpret_cast<std::int32_t*>(base + c.offset)
                          : *reinterpret_cast<std::uint16_t*>(base + c.offset);
        };
        if (c.wide) {
            *reinterpret_cast<std::int32_t*>(base + c.offset) = 50;
        } else {
            *reinterpret_cast<std::uint16_t*>(base + c.offset) = 50;
        }
        hold("", 10);
        // Ten frames take a timer from 50 to 40. Alice's value is a count and not a time, so it
        // must still be 50.
        EXPECT_EQ(read(), c.runsDown ? 40 : 50);
        enterScene(VornLib::Scene::titleScreen);
    }
}

// The press made during the stop is not kept for later: the frame with A and two empty ones bring
// 3 down to 0 with the action still at 0, and only a new press attacks.
TEST_F(Battle, TimeStopFreezesTheCharacter) {
    start();
    player()->timeStop = 3;
    play({"a"});
    EXPECT_EQ(player()->action, 0);
    hold("", 2);
    EXPECT_EQ(player()->timeStop, 0);
    play({"a"});
    EXPECT_EQ(player()->action, 300);
}

TEST_F(Battle, SpiritComesBackAfterItsDelay) {
    start();
    player()->currentSpirit = 500;
    player()->spiritRegenDelay = 2;
    hold("", 2);
    // The delay of 2 uses up both frames, so nothing is gained yet. The next four frames add 5
    // each, from 500 to 520.
    EXPECT_EQ(player()->currentSpirit, 500);
    hold("", 4);
    EXPECT_EQ(player()->currentSpirit, 520);
}

TEST_F(Battle, SpellCardsStartTheirCharactersSpecialTimers) {
    struct Case {
        const char* name;
        VornLib::Character character;
        std::uint16_t action;
        // The animation frame on which the card starts its timer.
        std::uint32_t frame;
        std::uint32_t offset;
        std::uint16_t value;
    } cases[] = {
            {"missingPurplePower", VornLib::CHARACTER_SUIKA, 605, 80, 0x892, 480},
            {"philosophersStone", VornLib::CHARACTER_PATCHOULI, 605, 20, 0x890, 900},
            {"orreries", VornLib::CHARACTER_MARISA, 615, 20, 0x892, 600},
            {"privateSquare", VornLib::CHARACTER_SAKUYA, 601, 20, 0x892, 300},
            {"clones", VornLib::CHARACTER_YOUMU, 605, 20, 0x8D6, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.character);
        CharacterManager* p = player();
        auto& timer = *reinterpret_cast<std::uint16_t*>(reinterpret_cast<std::uint8_t*>(p) + c.offset);
        // As a trial's reset starts them: the action, its animation, then animation steps.
        p->action = c.action;
        p->object().initAnimation();
        // Stops one step before the frame of interest. For frame 80 it leaves the count at 79,
        // where the timer must still be 0, and the single step after the loop must both reach 80
        // and set the timer.
        while (p->frameCount + 1 < c.frame) {
            p->object().updateAnimation();
        }
        EXPECT_EQ(timer, 0);
        p->object().updateAnimation();
        EXPECT_EQ(p->frameCount, c.frame);
        // The exact start value can be seen because the animation was stepped directly. A whole
        // battle frame would also run the timer down.
        EXPECT_EQ(timer, c.value);
        hold("", 90);
        EXPECT_EQ(player()->combo.nbHits, 0) << "these cards do not hit";
        enterScene(VornLib::Scene::titleScreen);
    }
}

// ---- the input call site ----

TEST_F(Battle, EveryBattleFrameRunsTheInputCallForBothSides) {
    InputProbe probe;
    start();
    hold("", 3);
    // For each frame the left side comes first and then the right, so three frames give six calls.
    // Comparing the whole list also shows that start() itself makes no input call.
    std::vector<VornLib::InputObject*> expected;
    for (int i = 0; i < 3; i++) {
        expected.push_back(VornLib::leftInputObject());
        expected.push_back(VornLib::rightInputObject());
    }
    EXPECT_EQ(inputCalls, expected);
    EXPECT_EQ(Sim::battleSceneFrames(), 3u);
}

TEST_F(Battle, TheCharactersReadTheirSidesInputObjects) {
    InputProbe probe;
    feedDummy = true;
    // Up is -1 and down is 1. The fed key takes effect within the same frame, which shows that the
    // input call runs before the characters read their objects.
    dummyKeys.vertical = -1; // the dummy jumps
    start();
    play({"a"});
    EXPECT_EQ(player()->keyMap.a, 1);
    EXPECT_EQ(player()->action, 300);
    EXPECT_EQ(dummy()->keyMap.vertical, -1);
    EXPECT_EQ(dummy()->action, 6);
}

TEST_F(Battle, TheBattleManagersSlot15AdvancesBothCharacters) {
    start();
    std::uint32_t frames = Sim::battleFrames();
    // No scene frame runs here, so no input call fills the object. The keys are cleared first so
    // that A is the only one set.
    VornLib::leftInputObject()->keys = {};
    VornLib::leftInputObject()->keys.a = 1;
    VornLib::getBattleManager()->updateCharacters();
    EXPECT_EQ(Sim::battleFrames(), frames + 1);
    EXPECT_EQ(player()->action, 300) << "from the keys already in the input object";
    // The call advances the battle count without going through the scene, so the two counters are
    // separate.
    EXPECT_EQ(Sim::battleSceneFrames(), 0u);
}

// ---- the pause menu ----

namespace {
int replacedProcessCalls = 0;
// Takes the menu's object pointer as its only argument and ignores it. The result of 1 leaves the
// menu open, since the test below counts one call on each of four frames in a row.
int __thiscall replacedProcess(void*) {
    replacedProcessCalls++;
    return 1;
}
} // namespace

TEST_F(Battle, ThePauseKeyOpensTheHostPauseMenuWhichFreezesTheBattle) {
    start();
    hold("", 2);
    // Taken before the pause key, so the later comparison also shows that the frame which opens
    // the menu does not advance the battle.
    std::uint32_t frames = Sim::battleFrames();
    play({"p"});
    ASSERT_EQ(VornLib::menuManager.count, 1u);
    // The list closes on its sentinel, so the node before the sentinel is the last one, which
    // holds the newest menu. The first word of that object is its vtable address, and this tells
    // which kind of menu it is.
    void* menu = VornLib::menuManager.sentinel->previous->value;
    EXPECT_EQ(*static_cast<VornLib::HostAddress*>(menu), A::pauseMenuVtable);
    hold("p", 3); // held: the menu stays
    hold("", 5);
    EXPECT_EQ(VornLib::menuManager.count, 1u);
    EXPECT_EQ(Sim::battleFrames(), frames);
    play({"b"}); // cancel closes it, and the battle goes on in the same frame
    EXPECT_EQ(VornLib::menuManager.count, 0u);
    EXPECT_EQ(Sim::battleFrames(), frames + 1);
    hold("", 2);
    // One frame from the closing press and two more from here.
    EXPECT_EQ(Sim::battleFrames(), frames + 3);

    play({"p"});
    ASSERT_EQ(VornLib::menuManager.count, 1u);
    play({"", "p"}); // a fresh press closes it as well, without opening it again
    EXPECT_EQ(VornLib::menuManager.count, 0u);
    hold("", 2);
    // Two more frames make sure that the press which closed the menu does not open another one
    // later.
    EXPECT_EQ(VornLib::menuManager.count, 0u);
}

TEST_F(Battle, ThePauseMenusProcessSlotRunsOncePerFrame) {
    VornLib::VtableSlot<decltype(&replacedProcess)> process("pause process", A::pauseMenuVtable, 2, &replacedProcess);

    start();
    replacedProcessCalls = 0;
    play({"p"});
    hold("", 4);
    // Five frames run but only four calls are counted: the menu is created on the first and
    // processed from the next one on.
    EXPECT_EQ(replacedProcessCalls, 4);
}

TEST_F(Battle, MenusFromBeforeTheBattleAreLeftAlone) {
    Sim::pushMenu(Sim::createHostMenu(Sim::HostMenu::Result)); // as the trial menu stays open
    start();
    // The battle remembers how many menus were open when it began. Those below this mark neither
    // pause it nor react to its cancel key.
    EXPECT_EQ(Sim::battleMenuBase(), 1u);
    hold("b", 1);
    // The release between the two presses makes the second B a fresh one, so cancel is tried
    // twice.
    hold("", 1);
    hold("b", 1);
    EXPECT_EQ(VornLib::menuManager.count, 1u) << "the host's cancel would have closed it";
    std::uint32_t frames = Sim::battleFrames();
    hold("", 2);
    EXPECT_EQ(Sim::battleFrames(), frames + 2) << "the battle is not paused by it";
    play({"p"});
    EXPECT_EQ(VornLib::menuManager.count, 2u);
    enterScene(VornLib::Scene::titleScreen);
    EXPECT_EQ(VornLib::menuManager.count, 1u) << "the battle's own menus go with it";
}

// ---- weather ----

namespace {
// Does nothing, so a weather change made while it is in place leaves no event in the log.
void __cdecl quietAnnouncement() {}
} // namespace

TEST_F(Battle, TheWeatherRoutineSetsTheWeatherAndAnnouncesIt) {
    start();
    const auto& setWeather = VornLib::Routine::setWeather;
    setWeather(5, 1);
    EXPECT_EQ(VornLib::activeWeather, 5);
    EXPECT_EQ(VornLib::displayedWeather, 5);
    EXPECT_EQ(VornLib::weatherTimer, 500);
    ASSERT_EQ(events("weather").size(), 1u);
    EXPECT_EQ(events("weather")[0]["id"], 5);

    // The announcement call inside the routine can be pointed elsewhere, as a trial's intro does.
    {
        // The inner block limits the redirect to one call of the routine. The weather and its
        // timer still change while the event count stays at 1.
        VornLib::CallRedirect<void(__cdecl*)()> quiet("quiet weather", VornLib::Address::weatherAnnounceCall,
                                                      &quietAnnouncement);
        setWeather(13, 1);
    }
    EXPECT_EQ(VornLib::activeWeather, 13);
    EXPECT_EQ(VornLib::weatherTimer, 750);
    EXPECT_EQ(events("weather").size(), 1u);

    // The id lies beyond the table, whose last entry is 21. The routine reports the error and
    // leaves the weather as it was.
    setWeather(30, 1);
    EXPECT_EQ(VornLib::activeWeather, 13) << "an unknown id changes nothing";
    EXPECT_EQ(events("battle-error").size(), 1u);
}

TEST_F(Battle, TheWeatherEndsWhenItsTimerRunsOut) {
    start();
    VornLib::Routine::setWeather(2, 1);
    EXPECT_EQ(VornLib::weatherTimer, 999);
    // Shortens the wait: two frames bring the timer to 1 with the weather still active, and the
    // third ends it and switches to 21.
    VornLib::weatherTimer = 3;
    hold("", 2);
    EXPECT_EQ(VornLib::activeWeather, 2);
    EXPECT_EQ(VornLib::weatherTimer, 1);
    hold("", 1);
    EXPECT_EQ(VornLib::activeWeather, 21);
    EXPECT_EQ(VornLib::displayedWeather, 21);
    hold("", 3);
    // Weather 21 has a duration of 0, and its timer stays there instead of counting on below zero.
    EXPECT_EQ(VornLib::weatherTimer, 0);
}

TEST_F(Battle, WeatherDurationsFollowTheHostTable) {
    for (int id = 0; id <= 21; id++) {
        // Read from left to right: 5 lasts 500, then 13, 15 and 18 last 750, 21 lasts 0, and the
        // remaining ids last 999.
        std::uint16_t expected = id == 5 ? 500 : id == 13 || id == 15 || id == 18 ? 750 : id == 21 ? 0 : 999;
        EXPECT_EQ(Sim::weatherDuration(id), expected) << id;
    }
}

// ---- determinism ----

TEST_F(Battle, TheSameKeysGiveTheSameBattle) {
    // Plays one fixed script in a new battle and returns what can be compared: the logged events
    // without their times, then the final state as one last entry.
    auto run = [this] {
        setDeck(VornLib::leftPlayerInfo, {201, 204, 205});
        start();
        // Cleared after start(), so the events of building the battle are not part of the
        // comparison.
        Sim::log().clear();
        play({"a", "", "", "", "a", "", "", "", "a", "", "", "", "", "2", "3", "6b"});
        hold("", 20);
        play({"9", "", "", "", "", "a"});
        hold("", 60);
        std::vector<nlohmann::json> kinds;
        // Each event is copied, so erasing its fields leaves the log itself unchanged. Frame
        // number and milliseconds may differ between two equal battles, so they are removed.
        for (auto event : Sim::log().events()) {
            event.erase("frame");
            event.erase("ms");
            kinds.push_back(event);
        }
        kinds.push_back({{"x", player()->position.x},
                         {"dx", dummy()->position.x},
                         {"hp", dummy()->hp},
                         {"damage", player()->combo.damage}});
        // Comes after the final state is read, because the characters belong to the battle that
        // ends here.
        enterScene(VornLib::Scene::titleScreen);
        return kinds;
    };
    auto first = run();
    auto second = run();
    EXPECT_EQ(first, second);
    // Two empty logs would also be equal. One entry is the final state, so more than 5 means that
    // at least five events were compared.
    EXPECT_GT(first.size(), 5u);
}
