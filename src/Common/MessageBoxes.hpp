#pragma once
// Message boxes of the pack unit, owned by the game's main window. One function, so that tests can
// take the boxes instead of the system.
#include <cstdint>
#include <string>

inline constexpr std::uint32_t errorBox = 0x10;   // MB_OK | MB_ICONERROR
inline constexpr std::uint32_t warningBox = 0x30; // MB_OK | MB_ICONWARNING
// Yes and No with a warning sign; No is the default, so a stray Enter refuses.
inline constexpr std::uint32_t yesNoWarningBox = 0x134; // MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2
// The same with a question mark.
inline constexpr std::uint32_t yesNoQuestionBox = 0x124; // MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2
inline constexpr int idYes = 6;                          // IDYES

using MessageBoxHandler = int (*)(const std::string& text, const std::string& caption, std::uint32_t type);
// Shows the box with MessageBoxA by default.
extern MessageBoxHandler messageBoxHandler;

int showMessageBox(const std::string& text, const std::string& caption, std::uint32_t type);

// A yes/no question in a yesNoWarningBox; true when the answer is Yes.
bool askYesNo(const std::string& text, const std::string& caption);
// The same in a yesNoQuestionBox.
bool askYesNoQuestion(const std::string& text, const std::string& caption);
