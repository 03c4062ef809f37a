// The sim's script steps for the widgets: typing and keyboard keys reach the input box through the
// game window, and file answers reach the open-file dialog.
#include <gtest/gtest.h>
#include <stdexcept>
#include "WidgetTestSupport.hpp"
#include "Script.hpp"
#include "Widgets/AssetPicker.hpp"
#include "Widgets/TextInputBox.hpp"

namespace {

using Sim::ScriptStep;

TEST(ScriptSteps, ParseIntoKeyboardAndDialogSteps) {
    auto steps = Sim::parseScript(
            "type Hello, world  # greeting\nkey enter 3\nkey 65\nfile C:\\pics\\a b.png\nfile cancel\n");
    // A type line yields two steps (Type, Wait), a key line three (KeyDown, Wait, KeyUp) and a
    // file line one. ASSERT stops the test on a wrong total, because the checks below index up to
    // steps[9].
    ASSERT_EQ(steps.size(), 2u + 3u + 3u + 2u);
    EXPECT_EQ(steps[0].kind, ScriptStep::Type);
    // The trailing # comment and the spaces before it are dropped, while the comma and inner space
    // stay.
    EXPECT_EQ(steps[0].name, "Hello, world");
    EXPECT_EQ(steps[1].kind, ScriptStep::Wait);
    EXPECT_EQ(steps[1].count, 1);
    EXPECT_EQ(steps[2].kind, ScriptStep::KeyDown);
    EXPECT_EQ(steps[2].count, VK_RETURN);
    // The optional number after the key name lands in the middle step, between press and release.
    EXPECT_EQ(steps[3].count, 3);
    EXPECT_EQ(steps[4].kind, ScriptStep::KeyUp);
    EXPECT_EQ(steps[5].count, 65);
    EXPECT_EQ(steps[8].kind, ScriptStep::FileAnswer);
    EXPECT_EQ(steps[8].name, "C:\\pics\\a b.png");
    // Cancel is carried as an empty path.
    EXPECT_EQ(steps[9].name, "");
    for (const char* bad : {"type", "key", "key nowhere", "key enter -1", "file"}) {
        EXPECT_THROW(Sim::parseScript(bad), std::runtime_error) << bad;
    }
}

TEST(ScriptSteps, TypedTextAndKeysReachTheInputBox) {
    if (!WidgetTest::ensureHost()) {
        GTEST_SKIP() << "no Direct3D device";
    }
    Sim::Keyboard::reset();
    WidgetTest::beginCapture();
    loadInputBoxAssets();
    std::string confirmed;
    openInputBox("Name:", nullptr);
    setInputBoxCallback([&](const std::string& text) { confirmed = text; });
    for (const ScriptStep& step : Sim::parseScript("type Combo (A+B)!\nkey backspace\nkey enter\n")) {
        // Wait counts become box updates, so the box gets to run between a key's press and its
        // release. Backspace removes the "!" before enter confirms, leaving "Combo (A+B)".
        if (step.kind == ScriptStep::Wait) {
            for (int i = 0; i < step.count; i++) {
                updateInputBox();
            }
        } else {
            Sim::performStep(step);
        }
    }
    updateInputBox();
    EXPECT_FALSE(inputBoxOpen);
    EXPECT_EQ(confirmed, "Combo (A+B)");
    unloadInputBoxAssets();
    WidgetTest::endCapture();
}

TEST(ScriptSteps, FileStepAnswersTheNextDialog) {
    if (!WidgetTest::ensureHost()) {
        GTEST_SKIP() << "no Direct3D device";
    }
    std::vector<std::string> chosen;
    // Both answers are given before any dialog opens, and are used in order.
    for (const ScriptStep& step : Sim::parseScript("file C:\\pack\\icon.png\nfile cancel\n")) {
        Sim::performStep(step);
    }
    openFileDialog("All\0*.*\0", ".", [&](const std::string& path) { chosen.push_back(path); });
    openFileDialog("All\0*.*\0", ".", [&](const std::string& path) { chosen.push_back(path); });
    // The cancelled second dialog must not run its callback, or chosen would hold two entries.
    EXPECT_EQ(chosen, std::vector<std::string>{"C:\\pack\\icon.png"});
}

} // namespace
