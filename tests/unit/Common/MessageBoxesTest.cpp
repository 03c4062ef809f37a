/*
 * Replaces the message box handler with one that records the box and returns a preset answer, so
 * no window opens and no one has to press a button. The tests then check both what the caller gets
 * back and which text, caption and style reached the handler.
 */
#include "Common/MessageBoxes.hpp"
#include <windows.h>
#include <gtest/gtest.h>
#include "RecordedBoxes.hpp"

namespace {

// Shared by the tests and not reset by the fixture, so a test sets it before opening a box.
int answer = IDNO;

int answerBox(const std::string& text, const std::string& caption, std::uint32_t type) {
    TestBoxes::recordBox(text, caption, type);
    return answer;
}

class MessageBoxesTest : public testing::Test {
protected:
    void SetUp() override {
        // Kept so that TearDown can put the earlier handler back for tests outside this fixture.
        saved = messageBoxHandler;
        messageBoxHandler = answerBox;
        TestBoxes::boxes().clear();
    }
    void TearDown() override { messageBoxHandler = saved; }

    MessageBoxHandler saved = nullptr;
};

} // namespace

TEST_F(MessageBoxesTest, AQuestionIsAYesNoWarningThatDefaultsToNo) {
    const struct {
        int pressed;
        bool yes;
    } cases[] = {{IDYES, true}, {IDNO, false}, {0, false} /* the box could not be shown */};
    for (const auto& c : cases) {
        // Only IDYES counts as consent; 0, the result of a box that failed to open, must read as
        // no.
        answer = c.pressed;
        EXPECT_EQ(askYesNo("Run this plug-in?", "Trial pack plug-in"), c.yes) << c.pressed;
    }
    ASSERT_EQ(TestBoxes::boxes().size(), 3u);
    for (const TestBoxes::Box& box : TestBoxes::boxes()) {
        EXPECT_EQ(box.text, "Run this plug-in?");
        EXPECT_EQ(box.caption, "Trial pack plug-in");
        EXPECT_EQ(box.type, static_cast<std::uint32_t>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    }
}

TEST_F(MessageBoxesTest, ShowMessageBoxHandsTheBoxToTheHandler) {
    answer = IDOK;
    EXPECT_EQ(showMessageBox("Cannot write ranks.json", "Saving error", errorBox), IDOK);
    ASSERT_EQ(TestBoxes::boxes().size(), 1u);
    EXPECT_EQ(TestBoxes::boxes()[0].type, static_cast<std::uint32_t>(MB_OK | MB_ICONERROR));
}
