// The timers (and, through the message table, the window messages) with which the device capture
// and event listener threads hand their findings to the main window.
#pragma once

#include "device/window_messages.h"
#include "platform/win/types.h"

namespace device {

// Timers the listener threads arm on the main window (no timer procedure).
constexpr win::UINT_PTR MOUSE_PROFILE_TIMER_ID = 1012;
constexpr win::UINT_PTR KEYBOARD_PROFILE_TIMER_ID = 1014;

}  // namespace device
