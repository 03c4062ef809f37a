/*
 * Sends every box through one replaceable function pointer, the yes/no questions included.
 */
#include "Common/MessageBoxes.hpp"
#include <windows.h>
// The header writes these values as plain numbers, without windows.h; a mismatch with the system's
// own stops the build here.
static_assert(errorBox == (MB_OK | MB_ICONERROR) && warningBox == (MB_OK | MB_ICONWARNING) &&
              yesNoWarningBox == (MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) &&
              yesNoQuestionBox == (MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
#include "VornLib/Host.hpp"

namespace {

int systemMessageBox(const std::string& text, const std::string& caption, std::uint32_t type) {
    return MessageBoxA(VornLib::window, text.c_str(), caption.c_str(), type);
}

} // namespace

MessageBoxHandler messageBoxHandler = systemMessageBox;

int showMessageBox(const std::string& text, const std::string& caption, std::uint32_t type) {
    return messageBoxHandler(text, caption, type);
}

// Only IDYES counts as consent: No, or the 0 that MessageBoxA returns when it fails, gives false.
bool askYesNo(const std::string& text, const std::string& caption) {
    return showMessageBox(text, caption, yesNoWarningBox) == IDYES;
}

bool askYesNoQuestion(const std::string& text, const std::string& caption) {
    return showMessageBox(text, caption, yesNoQuestionBox) == IDYES;
}
