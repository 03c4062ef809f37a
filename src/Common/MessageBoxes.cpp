#include "Common/MessageBoxes.hpp"
#include <windows.h>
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
