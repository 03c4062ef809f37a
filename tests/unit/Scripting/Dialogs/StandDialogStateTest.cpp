// The stand dialog's lines and motion without pictures: the line format, the queue, the slides of the
// portraits, their alphas, the text's fade and the box's height, and the console lines.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Scripting/Dialogs/StandDialogState.hpp"

namespace {

using Dialogs::DialogLine;
using Dialogs::StandDialogState;
using Position = StandDialogState::Position;

struct Rendered {
    std::string text;
    bool leftSpeaks;
};

// Wraps the state and records what it asks to have drawn, so tests can check texts without
// pictures.
class Dialog {
public:
    // The callback holds this, so a Dialog must not be copied or moved. The lines are added in the
    // body, when rendered already exists.
    explicit Dialog(const std::vector<std::string>& lines)
            : state([this](const std::string& text, bool left) {
                  rendered.push_back({text, left});
              }) {
        state.addLines(lines);
    }
    // Frames until both portraits have arrived (at most limit); the frames it took.
    int arrive(int limit = 200) {
        int frames = 0;
        // The limit ends the loop if a portrait never arrives. A result equal to limit therefore
        // means it did not finish in fewer frames.
        while (!state.isAnimationFinished() && frames < limit) {
            state.update();
            frames++;
        }
        return frames;
    }
    std::vector<Rendered> rendered;
    StandDialogState state;
};

TEST(StandDialog, ReadsTheLineFormat) {
    struct Case {
        const char* line;
        bool leftSpeaks;
        int left;
        int right;
        const char* text;
    };
    // The first character names the speaker, with L for left and anything else for right. The
    // second and third are the left and right expressions, and the rest is text: "RSCWhat?" means
    // right speaks, S is 2, C is 3, and "What?" is shown.
    const Case cases[] = {
            {"LHEHi", true, 0, 1, "Hi"},
            {"l H", true, -1, 0, ""},
            {"RSCWhat?", false, 2, 3, "What?"},
            {"xADa b c", false, 4, 5, "a b c"},
            {"LWc.", true, 6, 8, "."},
            {"LxC", true, 7, 3, ""},
            {"L  both hidden", true, -1, -1, "both hidden"},
            // Shorter than the three leading characters: blanks, never beyond the string.
            {"", false, -1, -1, ""},
            {"L", true, -1, -1, ""},
            {"LH", true, 0, -1, ""},
    };
    for (const Case& c : cases) {
        const DialogLine line = Dialogs::readDialogLine(c.line);
        EXPECT_EQ(line.leftSpeaks, c.leftSpeaks) << c.line;
        EXPECT_EQ(line.leftExpression, c.left) << c.line;
        EXPECT_EQ(line.rightExpression, c.right) << c.line;
        EXPECT_EQ(line.text, c.text) << c.line;
    }
    // Case matters: C is 3 but c is 8. Both x and h give 7, and a blank gives -1, a portrait that
    // isn't there.
    const std::pair<char, int> letters[] = {{'H', 0}, {'E', 1}, {'S', 2}, {'C', 3}, {'A', 4}, {'D', 5},
                                            {'W', 6}, {'x', 7}, {'h', 7}, {'c', 8}, {' ', -1}};
    for (auto [letter, index] : letters) {
        EXPECT_EQ(Dialogs::expressionIndex(letter), index) << letter;
    }
}

TEST(StandDialog, StartsHiddenOffScreenWithTheFirstLineDrawn) {
    Dialog left({"LHEHi", "RHEYo"});
    EXPECT_TRUE(left.state.isHidden());
    // This counts the lines still queued and is not an index. The first of the two was taken and
    // drawn as soon as it was added.
    EXPECT_EQ(left.state.getCurrentDialog(), 1u);
    ASSERT_EQ(left.rendered.size(), 1u);
    EXPECT_EQ(left.rendered[0].text, "Hi");
    EXPECT_TRUE(left.rendered[0].leftSpeaks);
    // The speaker stands at height -32 with full alpha, the listener 20 lower at -12 with alpha
    // 160.
    EXPECT_EQ(left.state.leftPosition(), (Position{-512, -32}));
    EXPECT_EQ(left.state.rightPosition(), (Position{1152, -12}));
    EXPECT_EQ(left.state.leftAlpha(), 255);
    EXPECT_EQ(left.state.rightAlpha(), 160);
    EXPECT_EQ(left.state.textAlpha(), 0);
    EXPECT_EQ(left.state.boxHeight(), 0u);

    // The same with the right side speaking: heights and alphas change places, the start positions
    // off screen don't.
    Dialog right({"RHEHi"});
    EXPECT_EQ(right.state.leftPosition(), (Position{-512, -12}));
    EXPECT_EQ(right.state.rightPosition(), (Position{1152, -32}));
    EXPECT_EQ(right.state.leftAlpha(), 160);
    EXPECT_EQ(right.state.rightAlpha(), 255);
}

TEST(StandDialog, ShowingSlidesInFadesTheTextAndGrowsTheBox) {
    Dialog dialog({"LHEHi"});
    dialog.state.setHidden(false);
    EXPECT_FALSE(dialog.state.isHidden());
    EXPECT_EQ(dialog.state.leftTarget(), (Position{-96, -32}));
    EXPECT_EQ(dialog.state.rightTarget(), (Position{244, -12}));
    // The text gains 15 a frame and reaches 255 exactly at frame 17. The box gains 5 and is full
    // at frame 16, so the last round also checks that it stops at 80.
    for (int frame = 1; frame <= 17; frame++) {
        dialog.state.update();
        EXPECT_EQ(dialog.state.textAlpha(), frame * 15 > 255 ? 255 : frame * 15) << frame;
        EXPECT_EQ(dialog.state.boxHeight(), static_cast<unsigned>(frame * 5 > 80 ? 80 : frame * 5)) << frame;
    }
    EXPECT_EQ(dialog.state.textAlpha(), 255);
    // A tenth of the way each frame, snapping once past the target.
    EXPECT_LT(dialog.state.leftPosition().x, -96);
    dialog.arrive();
    EXPECT_TRUE(dialog.state.isAnimationFinished());
    // A share of what is left each frame: it closes in without overshooting.
    for (int frame = 0; frame < 300; frame++) {
        dialog.state.update();
        ASSERT_LE(dialog.state.leftPosition().x, -96);
        ASSERT_GE(dialog.state.rightPosition().x, 244);
    }
    // Each step covers only a share of the rest, so x is compared with a tolerance. The height was
    // right from the start and never moved.
    EXPECT_NEAR(dialog.state.leftPosition().x, -96, 0.01);
    EXPECT_NEAR(dialog.state.rightPosition().x, 244, 0.01);
    EXPECT_EQ(dialog.state.leftPosition().y, -32);
    // Hiding: out at the same heights, text and box away.
    dialog.state.setHidden(true);
    EXPECT_EQ(dialog.state.leftTarget(), (Position{-512, -32}));
    EXPECT_EQ(dialog.state.rightTarget(), (Position{1152, -12}));
    // 17 frames take the text from 255 to 0. The box needs only 16, so the last frame checks that
    // it stays at 0.
    for (int frame = 0; frame < 17; frame++) {
        dialog.state.update();
    }
    EXPECT_EQ(dialog.state.textAlpha(), 0);
    EXPECT_EQ(dialog.state.boxHeight(), 0u);
}

TEST(StandDialog, OneLineEndsAtTheFirstPressOnceArrived) {
    Dialog dialog({"LHEOnly"});
    // The only line is already on show, so nothing is queued and a press has nothing to move on
    // to.
    EXPECT_EQ(dialog.state.getCurrentDialog(), 0u);
    dialog.state.setHidden(false);
    dialog.state.update();
    // Still sliding and nothing queued: over anyway.
    EXPECT_FALSE(dialog.state.onKeyPress());
    dialog.arrive();
    EXPECT_FALSE(dialog.state.onKeyPress());
}

TEST(StandDialog, KeyPressesWalkTheQueue) {
    Dialog dialog({"LHEOne", "RSCTwo", "LWAThree"});
    EXPECT_EQ(dialog.state.getCurrentDialog(), 2u);
    // Hidden with lines queued: the press is taken without advancing.
    EXPECT_TRUE(dialog.state.onKeyPress());
    EXPECT_EQ(dialog.state.getCurrentDialog(), 2u);
    dialog.state.setHidden(false);
    dialog.arrive();
    // True means the dialog goes on. The press takes one line from the queue, from 2 to 1, and the
    // speaker, expressions and targets change with it at once.
    EXPECT_TRUE(dialog.state.onKeyPress());
    EXPECT_EQ(dialog.state.getCurrentDialog(), 1u);
    EXPECT_FALSE(dialog.state.leftSpeaks());
    EXPECT_EQ(dialog.state.leftExpression(), 2);
    EXPECT_EQ(dialog.state.rightExpression(), 3);
    // With the right side speaking, both portraits stand 19 nearer to each other than for the
    // first line: -96 becomes -77 and 244 becomes 225.
    EXPECT_EQ(dialog.state.leftTarget(), (Position{-77, -12}));
    EXPECT_EQ(dialog.state.rightTarget(), (Position{225, -32}));
    dialog.arrive();
    EXPECT_TRUE(dialog.state.onKeyPress());
    EXPECT_EQ(dialog.state.getCurrentDialog(), 0u);
    EXPECT_TRUE(dialog.state.leftSpeaks());
    // While the portraits still slide the last press is taken, then it ends.
    dialog.state.update();
    EXPECT_FALSE(dialog.state.isAnimationFinished());
    // With an empty queue the press returns false even in the middle of a slide.
    EXPECT_FALSE(dialog.state.onKeyPress());
    dialog.arrive();
    EXPECT_FALSE(dialog.state.onKeyPress());
    // One drawing for each line: the first when the lines were added, the others on the two
    // presses that advanced. The press taken while hidden drew nothing.
    ASSERT_EQ(dialog.rendered.size(), 3u);
    EXPECT_EQ(dialog.rendered[1].text, "Two");
    EXPECT_FALSE(dialog.rendered[1].leftSpeaks);
    EXPECT_EQ(dialog.rendered[2].text, "Three");
}

TEST(StandDialog, SpeakerChangeStepsTheAlphas) {
    Dialog dialog({"LHEOne", "RHETwo"});
    dialog.state.setHidden(false);
    dialog.arrive();
    ASSERT_TRUE(dialog.state.onKeyPress());
    // Steps (160 - 255) / 15 = -6 and (255 - 160) / 15 = 6, held between 160 and 255.
    for (int frame = 0; frame < 15; frame++) {
        dialog.state.update();
    }
    EXPECT_EQ(dialog.state.leftAlpha(), 165);
    EXPECT_EQ(dialog.state.rightAlpha(), 250);
    // 15 steps of 6 make 90, which leaves 165 and 250. The sixteenth would give 159 and 256, so
    // this frame checks both limits.
    dialog.state.update();
    EXPECT_EQ(dialog.state.leftAlpha(), 160);
    EXPECT_EQ(dialog.state.rightAlpha(), 255);
    // Further frames must not carry the alphas past their limits.
    for (int frame = 0; frame < 10; frame++) {
        dialog.state.update();
    }
    EXPECT_EQ(dialog.state.leftAlpha(), 160);
    EXPECT_EQ(dialog.state.rightAlpha(), 255);
}

TEST(StandDialog, PortraitsComeAndGoWithTheirExpressions) {
    Dialog dialog({"LH Alone", "RHEHere", "L HGone"});
    dialog.state.setHidden(false);
    // No right portrait yet: it stays out.
    EXPECT_EQ(dialog.state.rightTarget().x, 1152);
    // The absent right portrait doesn't hold this up, since its target is the place where it
    // already stands.
    dialog.arrive();
    ASSERT_TRUE(dialog.state.onKeyPress());
    // The right portrait now has an expression: it slides in.
    EXPECT_EQ(dialog.state.rightTarget(), (Position{225, -32}));
    dialog.arrive();
    ASSERT_TRUE(dialog.state.onKeyPress());
    // The blank in "L HGone" takes the left portrait's expression away, and it slides out although
    // its side is speaking.
    EXPECT_EQ(dialog.state.leftTarget().x, -512);
    EXPECT_EQ(dialog.state.leftExpression(), -1);
    EXPECT_LT(dialog.arrive(), 200);
    // Arrival is reported while a small remainder is left, hence the tolerance of 2.
    EXPECT_NEAR(dialog.state.leftPosition().x, -512, 2);
}

TEST(StandDialog, FinishAnimationsJumpsToTheEnd) {
    Dialog dialog({"RHEOne", "LHETwo"});
    dialog.state.setHidden(false);
    // No update() has run yet, so positions, alphas, text and box all come from this one call.
    dialog.state.finishAnimations();
    EXPECT_TRUE(dialog.state.isAnimationFinished());
    // Exact equality holds here, unlike after a slide, because the position is set to the target.
    EXPECT_EQ(dialog.state.leftPosition(), dialog.state.leftTarget());
    EXPECT_EQ(dialog.state.textAlpha(), 255);
    EXPECT_EQ(dialog.state.boxHeight(), 80u);
    EXPECT_EQ(dialog.state.leftAlpha(), 160);
    EXPECT_EQ(dialog.state.rightAlpha(), 255);
    dialog.state.setHidden(true);
    dialog.state.finishAnimations();
    EXPECT_EQ(dialog.state.textAlpha(), 0);
    EXPECT_EQ(dialog.state.boxHeight(), 0u);
}

TEST(StandDialog, ConsoleLines) {
    // Capturing starts before the dialog is made, because adding lines already prints.
    testing::internal::CaptureStdout();
    {
        Dialog dialog({"LHEHi", "RxcYo"});
        dialog.state.setHidden(false);
        dialog.state.setHidden(false);
        dialog.state.finishAnimations();
        dialog.state.onKeyPress();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    // An expression is printed as its letter with the index in brackets, such as 'x'(7). The last
    // line shows the targets for a right speaker, which are also the positions after
    // finishAnimations().
    const char* expected[] = {
            "Process line LHEHi\n", "Current -> Left Hi 'H'(0) 'E'(1)\n",
            "Process line RxcYo\n", "1 -> Right Yo 'x'(7) 'c'(8)\n",
            "Set to not hidden\n",  "Press !\n",
            "Next dialog\n",        "Current -> Right Yo 7(7) 8(8) (-77.000000, -12.000000) (225.000000, -32.000000)\n",
    };
    std::size_t at = 0;
    for (const char* line : expected) {
        const std::size_t found = out.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << " in\n" << out;
        // Searching on from just past the last match makes the order count, while other output may
        // stand in between. After a miss the place is kept, so the remaining lines are still
        // looked for.
        at = found == std::string::npos ? at : found + 1;
    }
    // Shown twice: told once.
    std::size_t count = 0;
    // setHidden(false) was called twice, but the call that changes nothing must print nothing.
    for (std::size_t k = out.find("Set to"); k != std::string::npos; k = out.find("Set to", k + 1)) {
        count++;
    }
    EXPECT_EQ(count, 1u);
}

} // namespace

TEST(StandDialog, HeldBytesGrowWithTheQueuedText) {
    // A script's dialogs count against its memory limit by what their lines hold.
    const std::string big(1 << 20, 'x');
    // Two short lines set the base: with hardly any text, the count must stay under 4096 bytes.
    Dialog small({"RHH a", "LHH b"});
    Dialog large({"RHH " + big, "LHH " + big, "RHH " + big});
    EXPECT_LT(small.state.heldBytes(), 4096u);
    // Of the three 1 MiB texts the first is on show and two are queued, so at least 2 MiB must be
    // counted. Staying under 4 MiB leaves room for the shown line but not for counting each text
    // twice.
    EXPECT_GE(large.state.heldBytes(), 2 * big.size());
    EXPECT_LT(large.state.heldBytes(), 4 * big.size());
}
