/*
 * Keeps a table of 256 key states and turns scripted presses into changes of that table plus
 * WM_KEYDOWN and WM_KEYUP messages. keyDown and keyUp write the table before they send, so a
 * window procedure that asks for the key state while handling the message already gets the new
 * one. typeText is built on those two, and the polling functions answer from the same table.
 */
#include "host/Keyboard.hpp"
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include "host/Host.hpp"
#include "host/SimLog.hpp"
#include "VornLib/Routines.hpp"

namespace Sim::Keyboard {
namespace {

BYTE keys[256] = {};

// Bit 0 is a repeat count of one and bits 16 to 23 hold the scan code; a release also sets bits 30
// and 31 (was down, now going up). Escape, with scan code 1, gives 0x00010001 down and 0xC0010001
// up.
LPARAM keyParam(int vk, bool up) {
    UINT scan = MapVirtualKeyA(static_cast<UINT>(vk), MAPVK_VK_TO_VSC);
    LPARAM param = 1 | static_cast<LPARAM>(scan & 0xFF) << 16;
    if (up) {
        param |= static_cast<LPARAM>(3u << 30);
    }
    return param;
}

void send(UINT message, int vk, bool up) {
    HWND window = VornLib::hostRef<HWND>(VornLib::Address::window);
    if (window != nullptr) {
        SendMessageA(window, message, static_cast<WPARAM>(vk), keyParam(vk, up));
    }
}

// The key of a character: the layout's answer, else the US layout's shifted keys (Wine's layout
// tables under a bare X server miss some of them).
SHORT keyOf(char c) {
    SHORT scan = VkKeyScanA(c);
    if (scan != -1) {
        return scan;
    }
    static const char shifted[] = "~!@#$%^&*()_+{}|:\"<>?";
    static const char bases[] = "`1234567890-=[]\\;',./";
    const char* at = std::strchr(shifted, c);
    // strchr also finds the terminator, so a zero character has to be turned away here.
    if (c == 0 || at == nullptr) {
        return -1;
    }
    // For '!' the index is 1 and bases[1] is '1' (0x31), so the result is 0x131: Shift in the high
    // byte, the key in the low one.
    return static_cast<SHORT>(0x100 | (VkKeyScanA(bases[at - shifted]) & 0xFF));
}

bool __cdecl hostCheckMenuInput(int, int, int, int) {
    return isDown(VK_ESCAPE);
}

} // namespace

void install() {
    installRoutine(VornLib::Routine::checkMenuInput, &hostCheckMenuInput);
}

void keyDown(int vk) {
    vk &= 0xFF;
    keys[vk] = 0x80;
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) {
        keys[VK_SHIFT] = 0x80;
    }
    send(WM_KEYDOWN, vk, false);
}

void keyUp(int vk) {
    vk &= 0xFF;
    keys[vk] = 0;
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) {
        // The generic Shift stays down while the other Shift key is still held.
        keys[VK_SHIFT] = keys[VK_LSHIFT] | keys[VK_RSHIFT];
    }
    send(WM_KEYUP, vk, true);
}

void typeText(const std::string& text) {
    for (char c : text) {
        SHORT scan = keyOf(c);
        // The fallback in keyOf yields 0x1FF when the base character has no key either, hence the
        // test of the low byte.
        if (scan == -1 || (scan & 0xFF) == 0xFF) {
            continue;
        }
        int vk = scan & 0xFF;
        bool shift = (scan >> 8) & 1;
        if (shift) {
            keyDown(VK_SHIFT);
        }
        keyDown(vk);
        keyUp(vk);
        if (shift) {
            keyUp(VK_SHIFT);
        }
    }
}

bool isDown(int vk) {
    return (keys[vk & 0xFF] & 0x80) != 0;
}

void reset() {
    std::memset(keys, 0, sizeof(keys));
}

SHORT WINAPI getAsyncKeyState(int vk) {
    return isDown(vk) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL WINAPI getKeyboardState(PBYTE state) {
    if (state == nullptr) {
        return FALSE;
    }
    std::memcpy(state, keys, sizeof(keys));
    return TRUE;
}

int keyCode(const std::string& name) {
    static const std::map<std::string, int> names = {
            {"enter", VK_RETURN},   {"return", VK_RETURN}, {"escape", VK_ESCAPE}, {"esc", VK_ESCAPE},
            {"backspace", VK_BACK}, {"delete", VK_DELETE}, {"left", VK_LEFT},     {"right", VK_RIGHT},
            {"up", VK_UP},          {"down", VK_DOWN},     {"home", VK_HOME},     {"end", VK_END},
            {"shift", VK_SHIFT},    {"space", VK_SPACE},   {"tab", VK_TAB},
    };
    if (auto it = names.find(name); it != names.end()) {
        return it->second;
    }
    // Comes before the numeric form, so "5" is the digit key (53), while "65" is read as code 65
    // and "256" gives -1.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        return std::toupper(static_cast<unsigned char>(name[0]));
    }
    if (!name.empty() &&
        std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        int code = std::stoi(name);
        return code > 0 && code < 256 ? code : -1;
    }
    return -1;
}

} // namespace Sim::Keyboard
