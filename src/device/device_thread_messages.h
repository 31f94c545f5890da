// The window messages and timers with which the device capture and event listener threads hand
// their findings to the main window.
#pragma once

#include "platform/win/types.h"

namespace device {

// Sent by the capture thread; wParam the slot index, lParam 0.
constexpr win::UINT UWM_DEVICE_ARRIVED_MSG = 0xC12;
constexpr win::UINT UWM_DEVICE_REMOVED_MSG = 0xC13;
// Sent by the capture thread; wParam 1 the headset appeared, 0 it is gone. A private number no
// other main-window message uses.
constexpr win::UINT UWM_HEADSET_PRESENCE_MSG = 0xC17;

// From the listener threads.
constexpr win::UINT UM_MOUSE_CORRECT_RESULT = 0xC08;  // sent, 0, 0
constexpr win::UINT UWM_SMARTEYES_MSG = 0xC0C;        // posted, suggestion kind 0..3, 0
constexpr win::UINT UWM_KEY_SYNC_MSG = 0xC0D;         // sent, key index, 1 pressed / 2 released
constexpr win::UINT UM_MOUSE_CORRECT_FAIL = 0xC0E;    // sent, 0, 0

// Timers the listener threads arm on the main window (no timer procedure).
constexpr win::UINT_PTR MOUSE_PROFILE_TIMER_ID = 1012;
constexpr win::UINT_PTR KEYBOARD_PROFILE_TIMER_ID = 1014;

}  // namespace device
