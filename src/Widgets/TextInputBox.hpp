#pragma once
// The one-line text prompt drawn over the game. There is one box; its state is module-level.
// Characters come from the game window's key messages (the box puts its own procedure in place of
// the window's), editing keys, Enter and Escape are polled once per frame. Game thread, apart from
// the window procedure, which takes the box's lock.
#include <windows.h>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>
#include "VornLib/DrawUtils/RenderingElement.hpp"

extern bool inputBoxLoaded;
extern bool inputBoxOpen;
extern bool inputBoxConfirming;
extern bool inputBoxCancelling;
extern bool inputBoxTextChanged;
extern bool inputBoxSmallText;
// The typed text, always followed by one zero character.
extern std::vector<char> inputBoxText;
extern std::uint32_t inputBoxCaretIndex;
extern char inputBoxPendingChar;
extern std::uint32_t inputBoxPendingFrames;
extern std::uint8_t inputBoxKeyStates[256];
extern std::uint32_t inputBoxKeyFrames[256];
extern std::recursive_mutex inputBoxMutex;
extern std::function<void(const std::string&)> inputBoxCallback;
extern WNDPROC inputBoxOldWndProc;

extern VornLib::DrawUtils::Sprite inputBoxBackground;
extern VornLib::DrawUtils::RectangleShape inputBoxField;
extern VornLib::DrawUtils::Sprite inputBoxPrompt;
extern VornLib::DrawUtils::Sprite inputBoxTextSprite;
extern VornLib::DrawUtils::RectangleShape inputBoxCaret;

void loadInputBoxAssets();
// Also closes the box: a caller that unloads while it is open leaves nothing waiting.
void unloadInputBoxAssets();
// initialText may be null.
void openInputBox(const char* prompt, const char* initialText);
void setInputBoxCallback(const std::function<void(const std::string&)>& callback);
void updateInputBox();
void renderInputBox();
LRESULT CALLBACK inputBoxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
