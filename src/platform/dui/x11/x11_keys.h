// Keys of the X server in the terms of the window messages: virtual-key codes from key symbols,
// and PC set-1 scan codes with the extended flag from the server's (evdev) key codes, as the
// macro recorder's scan table expects them.
#pragma once

#include "platform/win/types.h"

namespace dui::x11 {

struct KeyInfo {
    win::UINT vk = 0;    // 0: no virtual key for this symbol
    win::UINT scan = 0;  // set-1 make code; 0 when unknown
    bool extended = false;
};

// `keysym` is the key's symbol without modifiers (group 0, level 0); `keycode` the X key code
// (evdev code + 8).
[[nodiscard]] KeyInfo TranslateKey(unsigned long keysym, unsigned keycode);

// The lParam of WM_KEYDOWN / WM_KEYUP: repeat count 1, scan code, extended flag, previous
// state (repeat) and transition (key up) bits.
[[nodiscard]] win::LPARAM KeyMessageParam(const KeyInfo& key, bool up, bool repeat);

// The character a key symbol types (Latin-1 and Unicode symbols, and the control keys that
// type one: backspace, tab, return, escape); 0 when it types none.
[[nodiscard]] char32_t KeysymToChar(unsigned long keysym);

}  // namespace dui::x11
