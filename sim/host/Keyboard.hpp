#pragma once
// The keyboard as the simulation has it: a key state of its own that the mod's GetAsyncKeyState and
// GetKeyboardState calls answer from, and key messages sent into the game window's procedure (so a
// procedure that the mod put in place of the window's own sees them).
#include <windows.h>
#include <string>

namespace Sim::Keyboard {

// The host's menu escape check (true while Escape is down). Called while the host range is laid out.
void install();

void keyDown(int vk);
void keyUp(int vk);
// Each character as a key press and release (with Shift around it when the layout needs it).
// Characters the layout has no key for are skipped.
void typeText(const std::string& text);
bool isDown(int vk);
// Every held key up, without messages.
void reset();

// The replacements of the mod's imports.
SHORT WINAPI getAsyncKeyState(int vk);
BOOL WINAPI getKeyboardState(PBYTE state);

// Virtual-key code of a script name ("enter", "escape", "backspace", "a", "65", ...), or -1.
int keyCode(const std::string& name);

} // namespace Sim::Keyboard
