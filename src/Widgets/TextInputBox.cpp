/*
 * Runs a one-line text box from two sides: the window procedure receives typed characters, and
 * updateInputBox polls the editing keys once per frame. A character waits in inputBoxPendingChar
 * until a frame, the next character or a key release inserts it at the caret. inputBoxMutex guards
 * the text, caret and pending character shared by both sides. Confirming and cancelling are states
 * of an open box that last until Enter or Escape is released; only confirming calls the callback.
 */
#include "Widgets/TextInputBox.hpp"
#include <algorithm>
#include <cstring>
#include "Widgets/MenuTheme.hpp"
#include "VornLib/Host.hpp"
#include "Widgets/KeyRepeat.hpp"

using namespace VornLib::DrawUtils;
using VornLib::Vector2;

bool inputBoxLoaded = false;
bool inputBoxOpen = false;
bool inputBoxConfirming = false;
bool inputBoxCancelling = false;
bool inputBoxTextChanged = false;
bool inputBoxSmallText = false;
// Ends with a zero at all times outside openInputBox's locked rebuild, so the size is at least 1
// and an empty text is a single zero.
std::vector<char> inputBoxText(1, '\0');
std::uint32_t inputBoxCaretIndex = 0;
// Zero means that no character is waiting or held.
char inputBoxPendingChar = 0;
// Frames the pending character has been held; 0 also means that it has not been inserted yet.
std::uint32_t inputBoxPendingFrames = 0;
std::uint8_t inputBoxKeyStates[256] = {};
std::uint32_t inputBoxKeyFrames[256] = {};
std::recursive_mutex inputBoxMutex;
std::function<void(const std::string&)> inputBoxCallback;
// Also marks that the window procedure is installed. Installing it a second time would store
// inputBoxWndProc here and make it call itself without end.
WNDPROC inputBoxOldWndProc = nullptr;

Sprite inputBoxBackground;
RectangleShape inputBoxField;
Sprite inputBoxPrompt;
Sprite inputBoxTextSprite;
RectangleShape inputBoxCaret;

namespace {

constexpr int fieldLeft = 174;
constexpr int fieldRight = 465;
constexpr int textY = 233;
constexpr int charWidth = 6;

constexpr int vkBack = 0x08;
constexpr int vkEnter = 0x0D;
constexpr int vkEscape = 0x1B;
constexpr int vkEnd = 0x23;
constexpr int vkHome = 0x24;
constexpr int vkLeft = 0x25;
constexpr int vkRight = 0x27;
constexpr int vkDelete = 0x2E;

// Excludes the closing zero, so it is also the highest valid caret index.
std::uint32_t textLength() {
    return static_cast<std::uint32_t>(inputBoxText.size() - 1);
}

// The replacement affects the picture only; the callback receives the text with its original < and
// >.
std::string inputBoxDisplayText() {
    std::string text(inputBoxText.data(), textLength());
    std::replace(text.begin(), text.end(), '<', '{');
    std::replace(text.begin(), text.end(), '>', '}');
    return text;
}

void renderText() {
    // Grows with the text, but never below 292: 35 characters need 288 and get 292, 36 get 296.
    std::uint32_t width = std::max<std::uint32_t>(292, 8 * (textLength() + 1));
    inputBoxTextSprite.texture.createFromText(inputBoxDisplayText().c_str(), menuFont,
                                              Vector2<unsigned int>{width, 20});
}

// Moves the caret by the distance from its old index, so inputBoxCaretIndex must still hold the
// old value on entry. What does not fit in the field goes into the text's scroll, keeping x +
// rect.left = 174 + 6 * index. For example, going from index 48 to 49 moves x from 462 to 468,
// which becomes x = 465 and rect.left = 3.
void setInputBoxCaret(std::uint32_t index) {
    int x = inputBoxCaret.getPosition().x +
            charWidth * (static_cast<int>(index) - static_cast<int>(inputBoxCaretIndex));
    if (x > fieldRight) {
        inputBoxTextSprite.rect.left += x - fieldRight;
        x = fieldRight;
    } else if (x < fieldLeft) {
        inputBoxTextSprite.rect.left -= fieldLeft - x;
        x = fieldLeft;
    }
    inputBoxCaret.setPosition(Vector2<int>{x, textY});
    inputBoxCaretIndex = index;
}

// Caller holds the lock.
void insertPendingChar() {
    // The caret index is at most textLength(), so the character lands before the closing zero.
    inputBoxText.insert(inputBoxText.begin() + inputBoxCaretIndex, inputBoxPendingChar);
    setInputBoxCaret(inputBoxCaretIndex + 1);
    // The picture is not redrawn here, as the window procedure calls this too; the next editStep
    // does it.
    inputBoxTextChanged = true;
    VornLib::playSE(MenuSound::move);
}

void pollKeys() {
    for (int k = 0; k < 256; k++) {
        auto r = static_cast<std::uint16_t>(GetAsyncKeyState(k));
        // Folds the 16-bit result into a byte: bit 7 says the key is down, bit 0 keeps the
        // result's lowest bit. 0x8001 becomes 0x81.
        inputBoxKeyStates[k] = static_cast<std::uint8_t>((r >> 8) | (r & 1));
        // Counts frames held, so 1 marks the first frame of a press and 0 a key that is up.
        inputBoxKeyFrames[k] = (inputBoxKeyStates[k] & 0x80) ? inputBoxKeyFrames[k] + 1 : 0;
    }
}

void close() {
    inputBoxOpen = false;
    inputBoxConfirming = false;
    inputBoxCancelling = false;
}

// The editing step of a frame; the caller holds the lock.
void editStep() {
    std::uint32_t* h = inputBoxKeyFrames;
    if (h[vkHome] == 1) {
        VornLib::playSE(MenuSound::move);
        setInputBoxCaret(0);
    }
    if (h[vkEnd] == 1) {
        VornLib::playSE(MenuSound::move);
        setInputBoxCaret(textLength());
    }
    // Leaves before the other edits, so a deletion or caret step polled in the same frame is
    // dropped.
    if (h[vkEnter] == 1) {
        inputBoxConfirming = true;
        return;
    }
    // Acts on frames 1, 42, 48 and so on. The caret check keeps the erase from reaching before the
    // first character.
    if (KeyRepeat::repeatsPast36(h[vkBack], 6) && inputBoxCaretIndex != 0) {
        inputBoxText.erase(inputBoxText.begin() + (inputBoxCaretIndex - 1));
        setInputBoxCaret(inputBoxCaretIndex - 1);
        inputBoxTextChanged = true;
        VornLib::playSE(MenuSound::move);
    }
    // The caret stays put, since the text after it moves up. The bound protects the closing zero
    // from being erased.
    if (KeyRepeat::repeatsPast36(h[vkDelete], 6) && inputBoxCaretIndex < textLength()) {
        inputBoxText.erase(inputBoxText.begin() + inputBoxCaretIndex);
        VornLib::playSE(MenuSound::move);
        inputBoxTextChanged = true;
    }
    // A period of 3 makes the caret repeat on frames 39, 42, 45, twice as often as the deleting
    // keys.
    if (KeyRepeat::repeatsPast36(h[vkLeft], 3) && inputBoxCaretIndex != 0) {
        setInputBoxCaret(inputBoxCaretIndex - 1);
        VornLib::playSE(MenuSound::move);
    }
    if (KeyRepeat::repeatsPast36(h[vkRight], 3) && inputBoxCaretIndex != textLength()) {
        setInputBoxCaret(inputBoxCaretIndex + 1);
        VornLib::playSE(MenuSound::move);
    }
    if (inputBoxPendingChar != 0) {
        // A new character goes from 0 to 1 here and is inserted at once; if still held, it repeats
        // from frame 42.
        inputBoxPendingFrames++;
        if (KeyRepeat::repeatsPast36(inputBoxPendingFrames, 6)) {
            insertPendingChar();
        }
    }
    // Comes last, so one redraw covers this frame's edits and any insertion made by the window
    // procedure since the last one.
    if (inputBoxTextChanged) {
        renderText();
        inputBoxTextChanged = false;
    }
}

} // namespace

void loadInputBoxAssets() {
    if (inputBoxLoaded) {
        return;
    }
    if (inputBoxOldWndProc == nullptr && VornLib::window != nullptr) {
        inputBoxOldWndProc = reinterpret_cast<WNDPROC>(
                SetWindowLongA(VornLib::window, GWL_WNDPROC, reinterpret_cast<LONG>(&inputBoxWndProc)));
    }
    inputBoxLoaded = true;
    inputBoxSmallText = VornLib::hostRef<std::uint32_t>(VornLib::Address::fontScaleSwitch) == 1;
    int s = inputBoxSmallText ? 1 : 0;

    inputBoxBackground.texture.loadFromGame("data/menu/21_Base.bmp");
    Vector2<unsigned int> size = inputBoxBackground.texture.getSize();
    inputBoxBackground.rect = TextureRect{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    inputBoxBackground.setSize(size);
    inputBoxBackground.setPosition(Vector2<int>{160, 192});

    inputBoxField.setSize(Vector2<unsigned int>{300, 18});
    inputBoxField.setPosition(Vector2<int>{170, 231});
    inputBoxField.setFillColor(DxVornColor::White);
    inputBoxField.setBorderColor(DxVornColor::Transparent);

    inputBoxPrompt.rect = TextureRect{0, 0, 292, 32};
    inputBoxPrompt.setSize(Vector2<unsigned int>{292, 32});
    inputBoxPrompt.setPosition(Vector2<int>{174, 202});

    inputBoxTextSprite.rect = TextureRect{0, 0, 292, 18};
    inputBoxTextSprite.setSize(Vector2<unsigned int>{291, 18});
    inputBoxTextSprite.setPosition(Vector2<int>{174 - 2 * s, 233});
    inputBoxTextSprite.fillColors[2] = DxVornColor(128, 128, 255, 255);
    inputBoxTextSprite.fillColors[3] = DxVornColor(128, 128, 255, 255);

    inputBoxCaret.setSize(Vector2<unsigned int>{1, 14});
    inputBoxCaret.setPosition(Vector2<int>{fieldLeft, textY});
    inputBoxCaret.setFillColor(DxVornColor::Black);
    inputBoxCaret.setBorderColor(DxVornColor::Transparent);
}

// The window procedure stays installed; with inputBoxOpen false it just passes messages on. The
// box has to be loaded again before it is next opened, because its textures are gone.
void unloadInputBoxAssets() {
    std::lock_guard lock(inputBoxMutex);
    inputBoxLoaded = false;
    close();
    inputBoxPendingChar = 0;
    inputBoxPendingFrames = 0;
    inputBoxTextSprite.texture.destroy();
    inputBoxPrompt.texture.destroy();
    inputBoxBackground.texture.destroy();
}

void openInputBox(const char* prompt, const char* initialText) {
    VornLib::playSE(MenuSound::confirm);
    std::lock_guard lock(inputBoxMutex);
    // Clears the held counts of an earlier use, which would otherwise carry on from their old
    // values.
    std::memset(inputBoxKeyStates, 0, sizeof(inputBoxKeyStates));
    std::memset(inputBoxKeyFrames, 0, sizeof(inputBoxKeyFrames));
    inputBoxPendingChar = 0;
    inputBoxPendingFrames = 0;
    inputBoxText.clear();
    // A null text opens an empty box, and a null prompt an empty prompt.
    if (initialText != nullptr) {
        inputBoxText.assign(initialText, initialText + std::strlen(initialText));
    }
    inputBoxText.push_back('\0');

    inputBoxPrompt.texture.createFromText(prompt != nullptr ? prompt : "", menuFont, Vector2<unsigned int>{292, 32});
    renderText();
    inputBoxTextChanged = false;

    // The scroll, index and position must describe index 0 together before the caret jumps to the
    // end. With 60 characters the jump gives 174 + 360 = 534, so the caret stands at 465 and the
    // text scrolls by 69.
    inputBoxTextSprite.rect.left = 0;
    inputBoxCaretIndex = 0;
    inputBoxCaret.setPosition(Vector2<int>{fieldLeft, textY});
    setInputBoxCaret(textLength());

    inputBoxOpen = true;
    inputBoxConfirming = false;
    inputBoxCancelling = false;
}

void setInputBoxCallback(const std::function<void(const std::string&)>& callback) {
    inputBoxCallback = callback;
}

void updateInputBox() {
    if (!inputBoxOpen) {
        return;
    }
    pollKeys();
    if (inputBoxCancelling) {
        // The box counts as open until Escape is up, so code that tests inputBoxOpen does not see
        // it close during the press.
        inputBoxOpen = (inputBoxKeyStates[vkEscape] & 0x80) != 0;
        if (!inputBoxOpen) {
            close();
        }
        return;
    }
    if (inputBoxConfirming) {
        // Waits for Enter to be released before closing and reporting the text.
        if (inputBoxKeyFrames[vkEnter] != 0) {
            return;
        }
        std::string text;
        {
            // The lock covers just the closing and the copy. The callback runs after it is
            // released, with the box already closed, so opening it again from there is not undone.
            std::lock_guard lock(inputBoxMutex);
            close();
            text.assign(inputBoxText.data());
        }
        // A copy of the callback: it may set another one or open the box again.
        auto callback = inputBoxCallback;
        if (callback) {
            // An exception from the callback stops here and does not reach the caller of
            // updateInputBox.
            try {
                callback(text);
            } catch (...) {
            }
        }
        return;
    }
    if (inputBoxKeyFrames[vkEscape] == 1) {
        VornLib::playSE(MenuSound::refuse);
        inputBoxCancelling = true;
        return;
    }
    std::lock_guard lock(inputBoxMutex);
    editStep();
}

void renderInputBox() {
    if (!inputBoxOpen) {
        return;
    }
    // Keeps the window procedure from moving the caret or scroll between the drawing of the text
    // and of the caret.
    std::lock_guard lock(inputBoxMutex);
    inputBoxBackground.draw();
    inputBoxField.draw();
    inputBoxPrompt.draw();
    inputBoxTextSprite.draw();
    inputBoxCaret.draw();
}

LRESULT CALLBACK inputBoxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && inputBoxOpen) {
        BYTE state[256];
        GetKeyboardState(state);
        // The top bit marks a dead key, such as an accent. It is skipped because ToAscii would
        // alter the keyboard's stored dead-key state.
        if ((MapVirtualKeyA(static_cast<UINT>(wParam), MAPVK_VK_TO_CHAR) & 0x80000000u) == 0) {
            // ToAscii may write two characters.
            WORD chars = 0;
            int count = ToAscii(static_cast<UINT>(wParam), static_cast<UINT>(lParam), state, &chars, 0);
            char c = static_cast<char>(chars & 0xFF);
            // Takes printable ASCII only. Backspace and Enter also translate to characters, 8 and
            // 13, but are handled through the polled keys.
            if (count == 1 && c >= 32 && c <= 126) {
                std::lock_guard lock(inputBoxMutex);
                // Two keys pressed between two frames: the first is inserted now, before the
                // second overwrites it.
                if (inputBoxPendingChar != 0 && inputBoxPendingFrames == 0) {
                    insertPendingChar();
                }
                inputBoxPendingChar = c;
                // A repeated WM_KEYDOWN from a held key restarts the count too, so the next
                // editing frame inserts the character again.
                inputBoxPendingFrames = 0;
            }
        }
    } else if (message == WM_KEYUP && inputBoxOpen) {
        std::lock_guard lock(inputBoxMutex);
        // A key pressed and released between two frames still gets its character. Release of any
        // key ends the pending character, not just the one that typed it.
        if (inputBoxPendingChar != 0 && inputBoxPendingFrames == 0) {
            insertPendingChar();
        }
        inputBoxPendingChar = 0;
        inputBoxPendingFrames = 0;
    }
    // Every message goes on to the previous procedure, including those the box has used.
    return CallWindowProcA(inputBoxOldWndProc, window, message, wParam, lParam);
}
