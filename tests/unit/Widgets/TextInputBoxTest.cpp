// The text input box against the sim's window and keyboard: key messages go through the window
// procedure that the box put in place, editing keys are polled from the sim's key state.
#include <gtest/gtest.h>
#include <d3d9.h>
#include <atomic>
#include <stdexcept>
#include <thread>
#include "WidgetTestSupport.hpp"
#include "host/DrawRecord.hpp"
#include "host/Textures.hpp"
#include "VornLib/Host.hpp"
#include "Widgets/TextInputBox.hpp"

namespace {

using Sim::Keyboard::keyDown;
using Sim::Keyboard::keyUp;

// Each test gets a reset key state, freshly loaded assets and a callback that stores the confirmed
// text and counts its runs. The count is needed beside the text: an empty _confirmed alone could
// not tell "never confirmed" from "confirmed with nothing typed".
class TextInputBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WidgetTest::ensureHost()) {
            // The skip leaves SetUp here. GoogleTest then passes over the test body but still
            // calls TearDown, so the calls there also run without the loading below.
            GTEST_SKIP() << "no Direct3D device";
        }
        Sim::Keyboard::reset();
        WidgetTest::beginCapture();
        loadInputBoxAssets();
        _confirmed.clear();
        _calls = 0;
        // The lambda captures the fixture, so it is good for this test's lifetime; the next SetUp
        // puts a new one in its place.
        setInputBoxCallback([this](const std::string& text) {
            _confirmed = text;
            _calls++;
        });
    }
    void TearDown() override {
        unloadInputBoxAssets();
        Sim::Keyboard::reset();
        WidgetTest::endCapture();
    }

    void open(const char* initial) {
        openInputBox("Name:", initial);
        // Drops what opening the box logged, so that later reads of the log see what the test's
        // own keys and frames caused.
        Sim::log().clear();
    }
    void frames(int count) {
        for (int i = 0; i < count; i++) {
            updateInputBox();
        }
    }
    // Holds a key for a number of frames, then lets it go (one more frame sees it up).
    void holdKey(int vk, int count) {
        keyDown(vk);
        frames(count);
        // No frame runs after the release. A test that depends on the box noticing it calls
        // frames(1) itself, as the Escape and Enter tests do.
        keyUp(vk);
    }
    // Reads up to the terminator that the buffer keeps at its end: 50 characters make
    // inputBoxText.size() 51, while text().size() is 50.
    std::string text() const { return std::string(inputBoxText.data()); }

    std::string _confirmed;
    int _calls = 0;
};

TEST_F(TextInputBoxTest, ReplacesTheWindowProcedureOnce) {
    HWND window = VornLib::window;
    // The cast works in a 32-bit build, where a function pointer fits a LONG.
    EXPECT_EQ(GetWindowLongA(window, GWL_WNDPROC), reinterpret_cast<LONG>(&inputBoxWndProc));
    WNDPROC original = inputBoxOldWndProc;
    ASSERT_NE(original, nullptr);
    // A second load must find the box's procedure already in place and keep the saved one. Were
    // inputBoxWndProc itself saved as the old procedure, messages handed on to it would come back
    // to the same function.
    unloadInputBoxAssets();
    loadInputBoxAssets();
    EXPECT_EQ(inputBoxOldWndProc, original);
    EXPECT_EQ(GetWindowLongA(window, GWL_WNDPROC), reinterpret_cast<LONG>(&inputBoxWndProc));
}

TEST_F(TextInputBoxTest, LongInitialTextScrollsTheCaretToTheFieldEnd) {
    std::string initial(50, 'x');
    open(initial.c_str());
    EXPECT_EQ(inputBoxCaretIndex, 50u);
    // The caret stands at x 174 for index 0 and moves 6 pixels per character (186 after "hi" in
    // RendersItsParts). Fifty characters would reach 174 + 300 = 474; the text is scrolled by 9,
    // which leaves 465.
    EXPECT_EQ(inputBoxCaret.getPosition().x, 465);
    EXPECT_EQ(inputBoxCaret.getPosition().y, 233);
    EXPECT_EQ(inputBoxTextSprite.rect.left, 9);
    EXPECT_EQ(inputBoxTextSprite.texture.getSize().x, 408u);
    EXPECT_EQ(inputBoxText.size(), 51u);
    EXPECT_EQ(inputBoxText.back(), '\0');

    // Home scrolls back to the start.
    holdKey(VK_HOME, 1);
    EXPECT_EQ(inputBoxCaretIndex, 0u);
    EXPECT_EQ(inputBoxCaret.getPosition().x, 174);
    EXPECT_EQ(inputBoxTextSprite.rect.left, 0);
}

TEST_F(TextInputBoxTest, TypedCharactersGoInAtTheCaret) {
    open("ad");
    // The box opens with the caret behind "ad", at 2. Left takes it to 1, between the letters, and
    // the two typed characters move it on to 3.
    holdKey(VK_LEFT, 1);
    frames(1);
    Sim::Keyboard::typeText("bC");
    frames(1);
    EXPECT_EQ(text(), "abCd");
    EXPECT_EQ(inputBoxCaretIndex, 3u);
    // The text texture has to be made again after typing, not just the buffer changed.
    EXPECT_EQ(Sim::lastTextureText(), "abCd");
    // Printable ASCII only: Enter's and Tab's messages type nothing.
    Sim::Keyboard::typeText("\t");
    frames(1);
    EXPECT_EQ(text(), "abCd");
}

TEST_F(TextInputBoxTest, KeyPressedAndReleasedBetweenFramesTypesOnce) {
    open("");
    // Both messages arrive before the first update. A box that only polled the key state would
    // find Q up and miss the character.
    keyDown('Q');
    keyUp('Q');
    frames(3);
    EXPECT_EQ(text(), "q");
    // Two keys down before a frame: the first goes in when the second arrives.
    keyDown('W');
    keyDown('E');
    frames(1);
    EXPECT_EQ(text(), "qwe");
    keyUp('E');
    keyUp('W');
    // Fifty frames go past frame 42, where a held character starts to repeat, so a repetition left
    // running after the releases would show here.
    frames(50);
    EXPECT_EQ(text(), "qwe");
}

TEST_F(TextInputBoxTest, HeldCharacterRepeatsFromFrame42EverySix) {
    open("");
    keyDown('A');
    struct Case {
        int frames;
        std::size_t typed;
    };
    int done = 0;
    for (Case c : {Case{1, 1}, Case{41, 1}, Case{42, 2}, Case{47, 2}, Case{48, 3}, Case{60, 5}}) {
        // The case gives the total of frames since the press, so just the difference is run: 1,
        // 40, 1, 5, 1 and 12. Repeats fall on frames 42, 48, 54 and 60, which with the first
        // character makes 5.
        frames(c.frames - done);
        done = c.frames;
        EXPECT_EQ(text().size(), c.typed) << "after " << c.frames << " frames";
    }
    keyUp('A');
    // Two full periods with the key up must add nothing.
    frames(12);
    EXPECT_EQ(text(), "aaaaa");
}

TEST_F(TextInputBoxTest, AnyKeyReleaseEndsTheRepetition) {
    open("");
    keyDown('A');
    frames(1);
    keyDown('B');
    // B goes up while A is still down. The 60 frames that follow would bring more of "a" from the
    // repetition if B's release had not ended it.
    keyUp('B');
    frames(60);
    EXPECT_EQ(text(), "ab");
    keyUp('A');
}

TEST_F(TextInputBoxTest, EditingKeysRepeatByTheirPeriods) {
    struct Case {
        int vk;
        int held;
        // Worked from 60: Left held for 45 frames steps on frames 1, 39, 42 and 45, so the caret
        // ends at 56 and the length stays 60. Backspace held for 48 acts on frames 1, 42 and 48,
        // so both end at 57.
        std::uint32_t expectedCaret;
        std::size_t expectedLength;
    };
    // 60 characters, caret at the end. Backspace and Delete repeat every 6, the arrows every 3.
    const Case cases[] = {
            {VK_BACK, 1, 59, 59}, {VK_BACK, 41, 59, 59}, {VK_BACK, 42, 58, 58}, {VK_BACK, 48, 57, 57},
            {VK_LEFT, 1, 59, 60}, {VK_LEFT, 38, 59, 60}, {VK_LEFT, 39, 58, 60}, {VK_LEFT, 45, 56, 60},
    };
    std::string initial(60, 'k');
    for (const Case& c : cases) {
        open(initial.c_str());
        holdKey(c.vk, c.held);
        // The frame that sees the key up must add no step, as the expected values count the held
        // frames alone.
        frames(1);
        EXPECT_EQ(inputBoxCaretIndex, c.expectedCaret) << "key " << c.vk << " held " << c.held;
        EXPECT_EQ(text().size(), c.expectedLength) << "key " << c.vk << " held " << c.held;
    }
}

TEST_F(TextInputBoxTest, EditingKeys) {
    struct Case {
        const char* initial;
        std::vector<std::vector<int>> steps; // keys down together for one frame, step by step
        const char* expected;
        std::uint32_t caret;
        // Whether the last step made a sound; sounds of the steps before it do not count.
        bool sound;
    };
    const Case cases[] = {
            {"abc", {{VK_HOME, VK_END}}, "abc", 3, true},
            {"abc", {{VK_HOME}, {VK_BACK}}, "abc", 0, false},
            {"abc", {{VK_DELETE}}, "abc", 3, false},
            {"abc", {{VK_HOME}, {VK_DELETE}}, "bc", 0, true},
            {"abc", {{VK_LEFT}, {VK_BACK}}, "ac", 1, true},
            {"abc", {{VK_RIGHT}}, "abc", 3, false},
            {"", {{VK_LEFT}, {VK_BACK}, {VK_DELETE}, {VK_RIGHT}}, "", 0, false},
    };
    for (const Case& c : cases) {
        open(c.initial);
        std::size_t soundsBeforeLast = 0;
        for (const auto& keys : c.steps) {
            // Taken again before each step, so after the loop it holds the count from before the
            // last one. With Home then Backspace, Home may sound, but Backspace at index 0 deletes
            // nothing and must be silent.
            soundsBeforeLast = WidgetTest::sounds().size();
            for (int vk : keys) {
                keyDown(vk);
            }
            frames(1);
            for (int vk : keys) {
                keyUp(vk);
            }
            frames(1);
        }
        EXPECT_EQ(text(), c.expected) << c.initial;
        EXPECT_EQ(inputBoxCaretIndex, c.caret) << c.initial;
        EXPECT_EQ(WidgetTest::sounds().size() > soundsBeforeLast, c.sound) << c.initial;
    }
}

TEST_F(TextInputBoxTest, EscapeClosesOnReleaseWithoutTheCallback) {
    open("kept");
    keyDown(VK_ESCAPE);
    frames(1);
    EXPECT_TRUE(inputBoxCancelling);
    EXPECT_TRUE(inputBoxOpen);
    // The sound belongs to the press; the box itself stays open until the key is up.
    EXPECT_EQ(WidgetTest::sounds(), std::vector<int>{41});
    frames(10);
    EXPECT_TRUE(inputBoxOpen);
    keyUp(VK_ESCAPE);
    frames(1);
    EXPECT_FALSE(inputBoxOpen);
    frames(2);
    EXPECT_EQ(_calls, 0);
}

TEST_F(TextInputBoxTest, EnterConfirmsOnReleaseWithTheTextAsTyped) {
    open("");
    Sim::Keyboard::typeText("<a>");
    frames(1);
    // The drawn text has braces where the typed text has angle brackets. The replacement must stay
    // out of the buffer, since the callback below has to get "<a>".
    EXPECT_EQ(Sim::lastTextureText(), "{a}");
    keyDown(VK_RETURN);
    frames(5);
    EXPECT_TRUE(inputBoxConfirming);
    EXPECT_TRUE(inputBoxOpen);
    EXPECT_EQ(_calls, 0);
    keyUp(VK_RETURN);
    frames(1);
    EXPECT_FALSE(inputBoxOpen);
    EXPECT_EQ(_calls, 1);
    EXPECT_EQ(_confirmed, "<a>");
    // Further updates of the closed box must not confirm a second time.
    frames(3);
    EXPECT_EQ(_calls, 1);
}

TEST_F(TextInputBoxTest, CallbackThatThrowsLeavesTheBoxClosed) {
    bool reopened = false;
    setInputBoxCallback([&](const std::string& text) {
        // The box is closed when the callback runs, so it may open the next prompt.
        EXPECT_FALSE(inputBoxOpen);
        openInputBox("Next:", text.c_str());
        reopened = true;
        // The exception has to end inside updateInputBox: if it came out of frames(1) below, the
        // test would fail. The prompt opened just before the throw stays open with its text.
        throw std::runtime_error("bad value");
    });
    open("7");
    holdKey(VK_RETURN, 1);
    frames(1);
    EXPECT_TRUE(reopened);
    EXPECT_TRUE(inputBoxOpen);
    // The new prompt must not inherit the confirming state of the one that opened it.
    EXPECT_FALSE(inputBoxConfirming);
    EXPECT_EQ(text(), "7");
}

// Tries the lock from a second thread, because try_lock by a thread that already owns the mutex is
// undefined for a plain mutex and succeeds for a recursive one. The join comes before the result
// is read, so the answer is final.
bool lockFreeForOtherThreads() {
    std::atomic<bool> taken{false};
    std::thread other([&] {
        if (inputBoxMutex.try_lock()) {
            taken = true;
            inputBoxMutex.unlock();
        }
    });
    other.join();
    return taken;
}

TEST_F(TextInputBoxTest, LockIsNotHeldWhileEnterIsDown) {
    open("abc");
    keyDown(VK_RETURN);
    frames(1);
    ASSERT_TRUE(inputBoxConfirming);
    EXPECT_TRUE(lockFreeForOtherThreads());
    // The caller stops updating the box and unloads it with Enter still down.
    unloadInputBoxAssets();
    EXPECT_FALSE(inputBoxOpen);
    EXPECT_FALSE(inputBoxConfirming);
    EXPECT_TRUE(lockFreeForOtherThreads());
    keyUp(VK_RETURN);
    // Enter is seen up here, but the unload has dropped the confirmation, so the callback must not
    // run.
    frames(2);
    EXPECT_EQ(_calls, 0);
    // Typing after the unload changes nothing.
    Sim::Keyboard::typeText("z");
    EXPECT_EQ(text(), "abc");
}

TEST_F(TextInputBoxTest, RendersItsParts) {
    open("hi");
    Sim::DrawRecord::setLogging(false);
    Sim::DrawRecord::clear();
    renderInputBox();
    auto calls = Sim::DrawRecord::calls();
    // Background, field (fill and outline), prompt, text, caret (fill and outline); sprites are drawn
    // half a pixel up and left, on the pixel centres.
    ASSERT_EQ(calls.size(), 7u);
    const std::pair<float, float> corners[] = {{160, 192}, {170, 231}, {174, 202}, {174, 233}, {186, 233}};
    // Indexes of the filled shapes among the seven calls. Calls 2 and 6 are the outlines of the
    // field and the caret and are not checked as fans.
    const std::size_t fans[] = {0, 1, 3, 4, 5};
    // Sprites get the half pixel, the plain rectangles do not: the background's corner is expected
    // at 159.5, 191.5, the field's at exactly 170, 231.
    const float shift[] = {0.5f, 0, 0.5f, 0.5f, 0};
    for (std::size_t i = 0; i < 5; i++) {
        const auto& call = calls[fans[i]];
        ASSERT_FALSE(call.vertices.empty());
        EXPECT_EQ(call.primitive, D3DPT_TRIANGLEFAN);
        EXPECT_FLOAT_EQ(call.vertices[0].x, corners[i].first - shift[i]) << "part " << i;
        EXPECT_FLOAT_EQ(call.vertices[0].y, corners[i].second - shift[i]) << "part " << i;
    }
    EXPECT_EQ(calls[0].texture, inputBoxBackground.texture.getHandle());
    EXPECT_EQ(calls[3].texture, inputBoxPrompt.texture.getHandle());
    EXPECT_EQ(calls[4].texture, inputBoxTextSprite.texture.getHandle());
    EXPECT_EQ(calls[5].vertices[0].color, static_cast<std::uint32_t>(VornLib::DrawUtils::DxVornColor::Black));
    EXPECT_EQ(calls[4].vertices[2].color, 0xFF8080FFu);
    Sim::DrawRecord::clear();
    // Escape down for a frame, then a frame that sees it up, closes the box; rendering it must
    // then draw nothing.
    holdKey(VK_ESCAPE, 1);
    frames(1);
    renderInputBox();
    EXPECT_TRUE(Sim::DrawRecord::calls().empty());
    Sim::DrawRecord::setLogging(true);
}

} // namespace
