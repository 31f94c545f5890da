// Key codes of "Assignment" and "DefaultAssignment": type, p1 and p2 packed into 24 bits.
#pragma once

#include "platform/win/types.h"

namespace profile {

// Key-code types in use (bits 16..23).
constexpr win::BYTE KEYTYPE_KEYBOARD = 0;
constexpr win::BYTE KEYTYPE_MOUSE_BUTTON = 16;
constexpr win::BYTE KEYTYPE_WHEEL_TILT = 17;
constexpr win::BYTE KEYTYPE_WHEEL_ROLL = 18;
constexpr win::BYTE KEYTYPE_DPI_STEP = 19;
constexpr win::BYTE KEYTYPE_FIRE = 20;
constexpr win::BYTE KEYTYPE_DPI_SHIFT = 22;
constexpr win::BYTE KEYTYPE_KEY_COMBINATION = 32;
constexpr win::BYTE KEYTYPE_EDIT_COMMAND = 34;
constexpr win::BYTE KEYTYPE_MULTIMEDIA = 48;
constexpr win::BYTE KEYTYPE_SYSTEM = 64;
constexpr win::BYTE KEYTYPE_MACRO = 112;         // p1 macro position, p2 stop mode
constexpr win::BYTE KEYTYPE_MACRO_REPEAT = 113;  // p1 macro position, p2 repeat count
constexpr win::BYTE KEYTYPE_SMART_KEY = 160;
constexpr win::BYTE KEYTYPE_SMART_KEY_2 = 208;

constexpr win::DWORD kKeyCodeMask = 0xFFFFFF;

constexpr win::DWORD MakeKeyCode(win::BYTE type, win::BYTE p1, win::BYTE p2) {
    return (static_cast<win::DWORD>(type) << 16) | (static_cast<win::DWORD>(p1) << 8) | p2;
}
constexpr win::BYTE KeyCodeType(win::DWORD code) {
    return static_cast<win::BYTE>(code >> 16);
}
constexpr win::BYTE KeyCodeP1(win::DWORD code) {
    return static_cast<win::BYTE>(code >> 8);
}
constexpr win::BYTE KeyCodeP2(win::DWORD code) {
    return static_cast<win::BYTE>(code);
}

constexpr bool IsMacroKeyCode(win::DWORD code) {
    return KeyCodeType(code) == KEYTYPE_MACRO || KeyCodeType(code) == KEYTYPE_MACRO_REPEAT;
}

}  // namespace profile
