// The editor's frame arithmetic: each case a row with its reason.
#include "TrialEditor/ComboTrialEditor/EditorLoopRules.hpp"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ComboProgress;
using namespace EditorLoop;
using VornLib::KeyInput;

namespace {

// Moves by letters: "o" optional, "m" plain; each move's action is 300 + its index.
ComboMoves movesOf(const std::string& kinds) {
    // "om" gives an optional move with action 300, then a plain one with action 301. A row can
    // thus name a move by its action: 300 plus the index.
    ComboMoves moves;
    for (std::size_t i = 0; i < kinds.size(); i++) {
        auto move = std::make_unique<ComboMove>();
        move->optional = kinds[i] == 'o';
        // The cast is required, since narrowing a size_t inside braces does not compile.
        move->actions = {static_cast<std::uint16_t>(300 + i)};
        moves.push_back(std::move(move));
    }
    return moves;
}

// All but the action keeps MoveState's defaults, which have to count as a move's first frame: the
// tests set frameCount themselves when they want a later one.
MoveState performing(std::uint16_t action) {
    MoveState state;
    state.action = action;
    return state;
}

KeyInput keys(std::int32_t h, std::int32_t v, std::int32_t a = 0, std::int32_t b = 0) {
    return {h, v, a, b, 0, 0, 0, 0};
}

// Compares the exact counters. keyInputEquals, tested below, takes 1 and 5 as the same input, so
// it could not tell a fresh press from a held key.
bool sameKeys(const KeyInput& x, const KeyInput& y) {
    return x.horizontal == y.horizontal && x.vertical == y.vertical && x.a == y.a && x.b == y.b && x.c == y.c &&
           x.d == y.d && x.changeCard == y.changeCard && x.spellcard == y.spellcard;
}

} // namespace

TEST(EditorLoopKeys, StepsOnTheFirstFrameThenEverySixthPastThirtySix) {
    struct Row {
        std::int32_t counter;
        int expected;
        const char* why;
    };
    // Counters grow with each held frame and carry the direction in their sign. A step falls on 1,
    // then on multiples of six above 36: 42 and 48 step, 43 does not, and 36 itself is excluded
    // although it divides by six.
    const Row rows[] = {
            {0, 0, "not held"},      {1, 1, "first frame"},         {-1, -1, "first frame, backwards"},
            {2, 0, "held"},          {6, 0, "held, early sixth"},   {36, 0, "frame 36 itself waits"},
            {42, 1, "first repeat"}, {-42, -1, "repeat backwards"}, {43, 0, "between repeats"},
            {48, 1, "next repeat"},  {-48, -1, "next repeat back"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(stepPast36(row.counter), row.expected) << row.why;
    }
    EXPECT_TRUE(pressed(1));
    EXPECT_FALSE(pressed(2));
    // A button accepts only 1, while a direction also accepts -1, its first frame the other way. A
    // counter of 2 or -2 is already a hold.
    EXPECT_FALSE(pressed(-1));
    EXPECT_TRUE(directionPressed(-1));
    EXPECT_FALSE(directionPressed(-2));
}

TEST(EditorLoopFrame, SlowMotionRunsSlowerAsTheCountdownFalls) {
    // Frames that run, counted per band of the 120-frame countdown.
    struct Band {
        std::uint32_t from, to;
        int every;
    };
    // The bands cover the countdown from 120 to 1 without gaps. Frames that run are 1, 15, 10, 7
    // and 5 per band, so 38 of the 120.
    const Band bands[] = {{120, 120, 1}, {119, 90, 2}, {89, 60, 3}, {59, 30, 4}, {29, 1, 5}};
    for (const Band& band : bands) {
        // n is unsigned, so a band reaching down to 0 would never end this loop; the last band
        // stops at 1.
        for (std::uint32_t n = band.from; n >= band.to; n--) {
            EXPECT_EQ(slowMotionRuns(n), n % band.every == 0) << n;
        }
    }
}

TEST(EditorLoopFrame, TheWeatherHoldKeepsOursAndEndsOthers) {
    struct Row {
        std::int32_t wanted, active, displayed;
        WeatherHold expected;
        const char* why;
    };
    // The expected pair is a timer value and, only when a weather has to be started, its number.
    // 21 stands for no weather. For 19 the displayed weather decides rather than the active one: 7
    // active with 19 displayed is held, 19 active with 5 displayed runs out.
    const Row rows[] = {
            {3, 3, 3, {750, std::nullopt}, "ours is active: held"},
            {3, 21, 21, {999, 3}, "nothing active: ours starts afresh"},
            {3, 5, 5, {0, std::nullopt}, "another one: let it end"},
            {19, 7, 19, {750, std::nullopt}, "19 shown while some weather runs: held"},
            {19, 21, 21, {999, 19}, "19 with nothing active starts"},
            {19, 19, 5, {0, std::nullopt}, "19 active but another shown: let it end"},
            {21, 21, 21, {0, std::nullopt}, "no weather wanted, none active"},
            {21, 4, 4, {0, std::nullopt}, "no weather wanted: the active one ends"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(holdWeather(row.wanted, row.active, row.displayed), row.expected) << row.why;
    }
}

TEST(EditorLoopFrame, ProgressMaySkipOptionalMoves) {
    struct Row {
        const char* kinds;
        std::size_t current;
        std::uint16_t action;
        std::size_t expected;
        const char* why;
    };
    // The result is the index after the matched move, or the unchanged current index when nothing
    // matches. In "omom" action 303 belongs to move 3, but the walk passes optional move 0 and
    // stops at plain move 1, so progress stays at 0. A current index equal to the move count is
    // valid and stays put.
    const Row rows[] = {
            {"mmm", 0, 300, 1, "the next move"},           {"mmm", 0, 301, 0, "a later move does not count"},
            {"omm", 0, 301, 2, "after an optional move"},  {"oom", 0, 302, 3, "after a run of optional moves"},
            {"oom", 0, 301, 2, "inside the optional run"}, {"omom", 0, 303, 0, "a plain move stops the walk"},
            {"mmm", 3, 300, 3, "every move done"},         {"mom", 1, 302, 3, "optional run from the current move"},
    };
    for (const Row& row : rows) {
        ComboMoves moves = movesOf(row.kinds);
        EXPECT_EQ(advance(moves, row.current, performing(row.action), 0), row.expected) << row.why;
    }
}

TEST(EditorLoopFrame, ProgressAcceptsAnyAlternative) {
    ComboMoves moves = movesOf("mm");
    // The matching action stands second here, so a check of the first alternative alone would
    // fail.
    moves[0]->actions = {400, 300};
    EXPECT_EQ(advance(moves, 0, performing(300), 0), 1u);
    EXPECT_EQ(advance(moves, 0, performing(400), 0), 1u);
    MoveState late = performing(300);
    late.frameCount = 3;
    EXPECT_EQ(advance(moves, 0, late, 0), 0u) << "a move counts on its first frame only";
}

TEST(EditorLoopFrame, TheRestIsOptional) {
    struct Row {
        const char* kinds;
        std::size_t current;
        bool expected;
    };
    // The current move itself counts as part of the rest: "mo" is finishable from 1 but not from
    // 0. With no moves left, as in the empty list or "mm" at 2, the answer is true.
    const Row rows[] = {{"", 0, true}, {"mm", 2, true}, {"mo", 1, true}, {"mo", 0, false}, {"oo", 0, true}};
    for (const Row& row : rows) {
        EXPECT_EQ(restOptional(movesOf(row.kinds), row.current), row.expected) << row.kinds << " " << row.current;
    }
}

TEST(EditorLoopFrame, AScoreCopyOnlyRaisesTheElement) {
    ScoreElement element;
    element.maxAttempts = 7;
    element.minHits = 5;
    element.minDamage = 1000;
    element.minLimit = 10;
    // Each minimum becomes the larger of the two values: hits stay 5 against 3, damage goes from
    // 1000 to 2000, the limit from 10 to 40.
    raiseToCombo(element, VornLib::Combo{1.0f, 3, 2000, 40});
    EXPECT_EQ(element.minHits, 5u);
    EXPECT_EQ(element.minDamage, 2000);
    EXPECT_EQ(element.minLimit, 40u);
    EXPECT_EQ(element.maxAttempts, 7u) << "attempts are not the preview's";
    // Read as unsigned, -5 would be a huge number and would win over 0.
    element.minDamage = -5;
    raiseToCombo(element, VornLib::Combo{1.0f, 0, 0, 0});
    EXPECT_EQ(element.minDamage, 0) << "damage compares signed";
}

TEST(EditorLoopPreview, DemoInputsFollowDelayChargeAndFacing) {
    ComboMoves moves = movesOf("m");
    moves[0]->demoInputs = {keys(1, 0), keys(1, 0, 1)};
    moves[0]->delay = 2;
    // The third argument is the count of frames already waited, the fourth the facing. With a
    // delay of 2, a count of 1 still gives neutral input and a count of 2 gives the first demo
    // frame.
    EXPECT_TRUE(sameKeys(demoInput(moves, 0, 1, 1), KeyInput{})) << "waiting for its delay";
    EXPECT_TRUE(sameKeys(demoInput(moves, 0, 2, 1), keys(1, 0))) << "first demo frame";
    moves[0]->inputStep = 1;
    EXPECT_TRUE(sameKeys(demoInput(moves, 0, 2, -1), keys(-1, 0, 1))) << "turned with the player";
    moves[0]->chargeCounter = 4;
    // Step 1 holds direction 1 and button 1; while charging both come out as 2, the value of a key
    // held rather than newly pressed. The facing is still applied, hence -2.
    EXPECT_TRUE(sameKeys(demoInput(moves, 0, 2, -1), keys(-2, 0, 2))) << "charging holds the last frame";
    EXPECT_TRUE(sameKeys(demoInput(moves, 1, 0, 1), KeyInput{})) << "every move done";
    // The charge is cleared as well, so that the empty demo list alone decides the last check.
    moves[0]->demoInputs.clear();
    moves[0]->chargeCounter = 0;
    EXPECT_TRUE(sameKeys(demoInput(moves, 0, 2, 1), KeyInput{})) << "no demo inputs: nothing";
}

TEST(EditorLoopPreview, TrackingWaitsCyclesAndAdvances) {
    ComboMoves moves = movesOf("mm");
    moves[0]->demoInputs = {keys(0, 0), keys(0, 0), keys(0, 0, 1)};
    moves[0]->delay = 1;
    std::size_t current = 0;
    std::uint32_t delay = 0;
    // Action 0 matches neither move, so these calls only run the delay and the demo frames.
    stepDemo(moves, current, delay, performing(0), 0);
    EXPECT_EQ(delay, 1u) << "the delay runs first";
    EXPECT_EQ(moves[0]->inputStep, 0u);
    // Three calls for three demo frames: the step goes from 0 through the list and is back at 0.
    stepDemo(moves, current, delay, performing(0), 0);
    stepDemo(moves, current, delay, performing(0), 0);
    stepDemo(moves, current, delay, performing(0), 0);
    EXPECT_EQ(moves[0]->inputStep, 0u) << "the demo frames loop";
    // Recognising move 0 goes on to move 1 and clears both the shared delay count and the finished
    // move's step, so the next delay starts from zero and a replay from the first frame.
    stepDemo(moves, current, delay, performing(300), 0);
    EXPECT_EQ(current, 1u);
    EXPECT_EQ(delay, 0u);
    EXPECT_EQ(moves[0]->inputStep, 0u);
}

TEST(EditorLoopPreview, AChargeMoveAdvancesAfterItsChargeTime) {
    ComboMoves moves = movesOf("mm");
    moves[0]->demoInputs = {keys(0, 0, 1)};
    moves[0]->chargeTime = 6;
    std::size_t current = 0;
    std::uint32_t delay = 0;
    // For a move with a charge time, recognition only starts the charge; current stays at 0 until
    // it has run out.
    stepDemo(moves, current, delay, performing(300), 0);
    EXPECT_EQ(moves[0]->chargeCounter, 2u) << "recognised: counted, then counted again as charging";
    // The move counts on its first frame only; the charge then runs on its own.
    MoveState charging = performing(300);
    charging.frameCount = 1;
    // Starts at 1 for the call above. The limit of 20 keeps the test from hanging if the move
    // never advances.
    int frames = 1;
    while (current == 0 && frames < 20) {
        stepDemo(moves, current, delay, charging, 0);
        frames++;
    }
    EXPECT_EQ(current, 1u);
    EXPECT_EQ(frames, 6) << "as many frames as the charge time";
    EXPECT_EQ(moves[0]->chargeCounter, 0u);
}

TEST(EditorLoopPreview, AMacroDrivesThePlayerThenHandsTheInputBack) {
    // Two steps of 0 and 2 extra frames: 1 + 3 frames, then the player's own input.
    const std::vector<MacroItem> macro = {{keys(1, 0), 0}, {keys(0, 0, 1), 2}};
    std::uint32_t index = 0;
    std::uint32_t frame = 0;
    std::vector<KeyInput> seen;
    for (int i = 0; i < 6; i++) {
        // playMacro overwrites the input in place, so the player's own keys are set afresh each
        // frame. Otherwise frames 4 and 5 would still carry the macro's last keys.
        KeyInput input = keys(0, 1, 0, 1);
        playMacro(macro, index, frame, input);
        seen.push_back(input);
    }
    EXPECT_TRUE(sameKeys(seen[0], keys(1, 0)));
    for (int i = 1; i <= 3; i++) {
        EXPECT_TRUE(sameKeys(seen[i], keys(0, 0, 1))) << i;
    }
    EXPECT_TRUE(sameKeys(seen[4], keys(0, 1, 0, 1)));
    EXPECT_TRUE(sameKeys(seen[5], keys(0, 1, 0, 1)));
    // An index equal to the macro's size marks it as finished.
    EXPECT_EQ(index, 2u);
}

TEST(EditorLoopPreview, TheDummyCrouchesAndJumpsButNotWhileRestarting) {
    struct Row {
        bool crouch, jump;
        std::int32_t countdown;
        std::int32_t vertical;
    };
    // Crouching adds 1 and jumping -1, so both together cancel to 0. A running countdown drops
    // only the jump, which is why crouch and jump with a countdown of 30 give 1.
    const Row rows[] = {{false, false, 0, 0}, {true, false, 0, 1}, {false, true, 0, -1},
                        {false, true, 5, 0},  {true, true, 0, 0},  {true, true, 30, 1}};
    for (const Row& row : rows) {
        KeyInput input = dummyInput(row.crouch, row.jump, row.countdown);
        EXPECT_EQ(input.vertical, row.vertical) << row.crouch << row.jump << row.countdown;
        EXPECT_EQ(input.horizontal, 0);
        EXPECT_EQ(input.a, 0);
    }
}

TEST(EditorLoopRecording, InputsAreComparedBySignAndPressedButtons) {
    struct Row {
        KeyInput a, b;
        bool equal;
        const char* why;
    };
    // Directions compare by sign and buttons by being non-zero. Without this a held key, whose
    // counter changes each frame, would look like new input on each frame.
    const Row rows[] = {
            {keys(1, 0, 1), keys(5, 0, 9), true, "held counters are the same input"},
            {keys(-1, 0), keys(1, 0), false, "other direction"},
            {keys(0, -3), keys(0, -1), true, "up held"},
            {keys(0, 0, 1), keys(0, 0, 0), false, "button released"},
            {keys(0, 0, 0, -1), keys(0, 0, 0, 1), true, "any non-zero button is pressed"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(keyInputEquals(row.a, row.b), row.equal) << row.why;
    }
    KeyInput spell{};
    spell.spellcard = 4;
    EXPECT_FALSE(keyInputEquals(spell, KeyInput{})) << "the spell-card key counts";
}

TEST(EditorLoopRecording, HeldInputsBecomeOneStepOfNormalisedValues) {
    std::vector<MacroItem> steps;
    // Six frames fall into three inputs: neutral, right, and right with a. Each is held for two
    // frames, and the stored count of 1 leaves out the first, as playMacro expects. The third step
    // starts at a horizontal counter of 3 but is stored as 1.
    for (const KeyInput& input : {keys(0, 0), keys(0, 0), keys(1, 0), keys(2, 0), keys(3, 0, 1), keys(4, 0, 2)}) {
        recordInput(steps, input);
    }
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].frames, 1u);
    EXPECT_TRUE(sameKeys(steps[1].input, keys(1, 0)));
    EXPECT_EQ(steps[1].frames, 1u);
    EXPECT_TRUE(sameKeys(steps[2].input, keys(1, 0, 1))) << "counters recorded as 1";
    EXPECT_EQ(steps[2].frames, 1u);
}

TEST(EditorLoopRecording, AnIdleStartIsTrimmed) {
    struct Row {
        bool idleFirst, jump, known;
        std::uint32_t period;
        std::size_t steps;
        std::uint32_t firstFrames;
        const char* why;
    };
    // Without a jumping dummy the idle step is dropped, so the step of 5 frames comes first. With
    // one, only whole jump periods may go: 150 less two periods of 64 leaves 22, and the combo
    // still meets the dummy at the same point of its jump. A period of 0 comes with known as false
    // and must not be divided by.
    const Row rows[] = {
            {true, false, false, 0, 1, 5, "no jumping dummy: the idle step goes"},
            {true, true, true, 64, 2, 150 % 64, "a jumping dummy: same phase of its jumps"},
            {true, true, false, 0, 2, 150, "period unknown: kept"},
            {false, false, false, 0, 2, 150, "not idle: kept"},
    };
    for (const Row& row : rows) {
        std::vector<MacroItem> steps = {{row.idleFirst ? KeyInput{} : keys(1, 0), 150}, {keys(0, 0, 1), 5}};
        trimIdleStart(steps, row.jump, row.known, row.period);
        ASSERT_EQ(steps.size(), row.steps) << row.why;
        EXPECT_EQ(steps[0].frames, row.firstFrames) << row.why;
    }
    // A recording without steps has no first step to look at and has to pass through unchanged.
    std::vector<MacroItem> none;
    trimIdleStart(none, false, false, 0);
    EXPECT_TRUE(none.empty());
}

TEST(EditorLoopRecording, ActionsAreRecordedWithTheirDelaysAndHolds) {
    std::vector<RecordedAction> recorded;
    std::uint32_t since = 0;
    // Plays the caller's part for one frame: since persists between calls, and fresh joins the
    // list only when the outcome is added. The pointer to the last action is taken anew each time,
    // because push_back may move the elements.
    auto frame = [&](std::uint16_t action, bool isMove = true, bool named = true, float dx = 0, float dy = 0) {
        RecordedAction fresh;
        RecordedAction* last = recorded.empty() ? nullptr : &recorded.back();
        RecordOutcome outcome = recordFrame(last, {action, isMove, named, dx, dy}, since, fresh);
        if (outcome == RecordOutcome::added) {
            recorded.push_back(fresh);
        }
        return outcome;
    };
    EXPECT_EQ(frame(0, false), RecordOutcome::idle);
    EXPECT_EQ(since, 0u) << "before the first action nothing counts";
    EXPECT_EQ(frame(300), RecordOutcome::added);
    EXPECT_EQ(frame(300, false), RecordOutcome::idle) << "the move goes on";
    EXPECT_EQ(frame(300, false), RecordOutcome::idle);
    EXPECT_EQ(frame(999, true, false), RecordOutcome::unnamed) << "not in the name table";
    EXPECT_EQ(frame(4), RecordOutcome::added);
    // The two idle frames and the unnamed one make 3; the count started again when 300 was added.
    EXPECT_EQ(recorded[1].delay, 3u) << "the unnamed action's frame is part of the delay";
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(frame(4), RecordOutcome::held);
    }
    // The frame that adds the action leaves the hold at 0 and the first repeat makes it 2, so nine
    // repeats end at 10. The value is thus 0 or the full number of frames held.
    EXPECT_EQ(recorded[1].holdFrames, 10u) << "10 frames held: 0, 2, 3, ... 10";
    EXPECT_EQ(frame(0, false), RecordOutcome::idle);
    EXPECT_EQ(frame(4), RecordOutcome::held) << "walking again, nothing recorded in between: the same action";
    EXPECT_EQ(recorded[1].holdFrames, 11u);
    EXPECT_EQ(frame(214), RecordOutcome::added);
    // Held although isMove is false: the frame after 214 starts is still needed, because its speed
    // gives the direction.
    EXPECT_EQ(frame(214, false, true, 3.0f, -4.0f), RecordOutcome::held);
    EXPECT_EQ(recorded.back().horizontalSpeed, 3.0f) << "the flight's direction is the next frame's speed";
    EXPECT_EQ(recorded.back().verticalSpeed, -4.0f);
    // A later speed of 9 must not replace the 3 and -4 already stored.
    EXPECT_EQ(frame(214, false, true, 9.0f, 9.0f), RecordOutcome::held);
    EXPECT_EQ(recorded.back().horizontalSpeed, 3.0f) << "kept once set";
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_EQ(recorded[0].action, 300);
    EXPECT_EQ(recorded[0].holdFrames, 0u) << "a non-holdable move repeats nothing";
}

TEST(EditorLoopRecording, NamesFollowTheMoveTable) {
    EXPECT_EQ(recordedName(214, 0), "Flight");
    EXPECT_EQ(recordedName(300, 0), "5a");
    // An action missing from the table yields no name rather than an empty one; recordFrame
    // reports such an action as unnamed.
    EXPECT_EQ(recordedName(9999, 0), std::nullopt);
    for (std::uint16_t action : {4, 5, 200, 201, 214, 435, 436}) {
        EXPECT_TRUE(isHoldable(action)) << action;
    }
    // Neighbours of the holdable actions are included, 6, 202, 434 and 437, so a range drawn too
    // wide would fail.
    for (std::uint16_t action : {0, 6, 202, 300, 434, 437}) {
        EXPECT_FALSE(isHoldable(action)) << action;
    }
}

TEST(EditorLoopVerification, ARecordingIsCheckedByItsPreviewThenByTheMacro) {
    struct Row {
        int state;
        bool met;
        VerificationStep expected;
        const char* why;
    };
    // The states run 1, 2, then 0 on success or 3, 4, 0 through the macro. States 1 and 3 only
    // pass on to the next one and set no other result. The first flag is set just when the macro
    // takes over, the second just when the macro fails too.
    const Row rows[] = {
            {0, false, {0, std::nullopt, false, false}, "no verification"},
            {0, true, {0, std::nullopt, false, false}, "no verification"},
            {1, false, {2, std::nullopt, false, false}, "second reset of the first preview"},
            {2, true, {0, 40, false, false}, "the demo reproduced the combo"},
            {2, false, {3, 41, true, false}, "try the recorded inputs"},
            {3, true, {4, std::nullopt, false, false}, "second reset of the macro preview"},
            {4, true, {0, 40, false, false}, "the macro reproduced it"},
            {4, false, {0, 41, false, true}, "even the macro failed"},
            {7, true, {0, std::nullopt, false, false}, "an unknown state ends the verification"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(verificationStep(row.state, row.met), row.expected) << row.why;
    }
}

TEST(EditorLoopVerification, TheFailureBoxNamesTheErroredCopy) {
    const std::string end = "\n\nYour recorded combo has been saved without the macro inputs so you are free to try "
                            "to fix it using the combo editor.";
    struct Row {
        bool saved;
        // The suffix follows the whole file name, extension included: t.json becomes
        // t.json_errored.json.
        std::string start;
        const char* why;
    };
    const Row rows[] = {
            {true,
             "The dummy couldn't reproduce your combo even with macro inputs.\n\nThis is a bug. The trial has been "
             "saved to packs/a/t.json_errored.json.\n",
             "saved: the copy to send"},
            {false,
             "The dummy couldn't reproduce your combo even with macro inputs.\n\nThis is a bug. The trial could not "
             "be saved to packs/a/t.json_errored.json either.\n\n",
             "not saved: the box does not send the author to a missing file"},
    };
    for (const Row& row : rows) {
        std::string text = macroFailedText("packs/a/t.json", row.saved);
        // rfind with position 0 can match only at the start, so this is a prefix test that does
        // not search the rest of the text.
        EXPECT_EQ(text.rfind(row.start, 0), 0u) << row.why << "\n" << text;
        // Guards the subtraction below: the sizes are unsigned, and a text shorter than the ending
        // would wrap round and make substr throw.
        ASSERT_GT(text.size(), end.size());
        EXPECT_EQ(text.substr(text.size() - end.size()), end) << row.why;
    }
}

TEST(EditorLoopOverlay, MovesAreColouredByProgress) {
    using C = ListColour;
    struct Row {
        const char* kinds;
        std::size_t current;
        bool editing;
        std::vector<C> expected;
        const char* why;
    };
    // Moves before the current one are grey, the current one is green and other optional ones
    // yellow. The plain move behind an optional run turns green only when the current move lies in
    // that run: with "moom", move 3 is green from 1 but white from 0. While editing, progress is
    // ignored.
    const Row rows[] = {
            {"moom", 1, false, {C::grey, C::green, C::yellow, C::green}, "reachable by skipping the optional run"},
            {"moom", 0, false, {C::green, C::yellow, C::yellow, C::white}, "the run does not hold the current move"},
            {"mmm", 3, false, {C::grey, C::grey, C::grey}, "all done"},
            {"moom", 1, true, {C::white, C::yellow, C::yellow, C::white}, "editing shows the optional flags"},
            {"mom", 2, false, {C::grey, C::grey, C::green}, "the current move"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(moveColours(movesOf(row.kinds), row.current, row.editing), row.expected) << row.why;
    }
}

TEST(EditorLoopOverlay, TheDollCursorFollowsTheCamera) {
    struct Row {
        float x, y, cx, cy, scale;
        CursorRect expected;
        const char* why;
    };
    // The rows fit x = (x + cx - 25) * scale and y = (cy - y - 32) * scale; height counts upwards
    // in the game and downwards on the screen. In the last row 615 * 0.5 is 307.5, kept as 307,
    // and 568 * 0.5 is 284.
    const Row rows[] = {
            {400, 0, 0, 0, 1.0f, {375, -32, 64, 64}, "no camera"},
            {400, 100, -320, 420, 1.0f, {55, 288, 64, 64}, "moved by the camera"},
            {640, 0, 0, 600, 0.5f, {307, 284, 32, 32}, "doll mode's half scale"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(dollCursorRect(row.x, row.y, row.cx, row.cy, row.scale), row.expected) << row.why;
    }
}

TEST(EditorLoopModes, TheDollCursorRunsThroughTheDollsAndTheAddSlot) {
    struct Row {
        std::uint32_t cursor;
        std::size_t dolls;
        std::int32_t h, v;
        std::optional<std::uint32_t> expected;
        const char* why;
    };
    // With two dolls the slots are 0 and 1 for the dolls and 2 for adding, so the cursor wraps
    // over three. No value means no direction was pressed, while 0 with no dolls means a press
    // that had nowhere to go.
    const Row rows[] = {
            {0, 2, -1, 0, 2u, "left on the first doll: the add slot"},
            {0, 2, 0, -1, 2u, "up works as left"},
            {2, 2, 1, 0, 0u, "right on the add slot: the first doll"},
            {1, 2, 0, 1, 2u, "down works as right"},
            {0, 0, -1, 0, 0u, "no doll: stays on the add slot"},
            {0, 0, 1, 0, 0u, "no doll: stays on the add slot"},
            {1, 2, -2, 0, std::nullopt, "held, not pressed"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(moveDollCursor(row.cursor, row.dolls, row.h, row.v), row.expected) << row.why;
    }
}

TEST(EditorLoopModes, TheDollCountResetsABoundedNumberOfTimesAndWaitsForVanishingDolls) {
    struct Row {
        std::size_t dolls;
        std::size_t objects;
        bool vanishing;
        std::uint32_t resets;
        bool expected;
        const char* why;
    };
    // A reset is asked for when the objects are not twice the dolls, none is vanishing and fewer
    // than maxDollCountResets have been made. Without the bound, a count that never comes right
    // would restart the trial for ever.
    const Row rows[] = {
            {2, 4, false, 0, false, "two objects per doll"},
            {0, 0, false, 0, false, "no doll, no object"},
            {2, 2, false, 0, true, "a doll missing"},
            {1, 4, false, 1, true, "one more doll than the trial has"},
            {2, 8, true, 0, false, "the last attempt's dolls still vanish"},
            {2, 2, false, maxDollCountResets - 1, true, "the last reset allowed"},
            {2, 2, false, maxDollCountResets, false, "the host does not follow: no more resets"},
            {2, 4, false, maxDollCountResets, false, "matching after the bound"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(dollCountAsksReset(row.dolls, row.objects, row.vanishing, row.resets), row.expected) << row.why;
    }
}

// Allowed on the last move only when it is already optional, so the flag can be removed there but
// not set. An index outside an empty list is refused.
TEST(EditorLoopModes, TheLastMoveNeverGainsTheOptionalFlag) {
    EXPECT_TRUE(canToggleOptional(movesOf("mm"), 0));
    EXPECT_FALSE(canToggleOptional(movesOf("mm"), 1));
    EXPECT_TRUE(canToggleOptional(movesOf("mo"), 1)) << "it may lose it";
    EXPECT_FALSE(canToggleOptional(movesOf(""), 0));
}

TEST(EditorLoopModes, CursorsWrap) {
    EXPECT_EQ(wrapStep(0, 3, -1), 2u) << "up on Record Combo selects Play Combo";
    EXPECT_EQ(wrapStep(2, 3, 1), 0u);
    EXPECT_EQ(wrapStep(1, 3, 0), 1u);
    // An empty list gives 0 instead of a remainder by zero.
    EXPECT_EQ(wrapStep(0, 0, 1), 0u);
}
