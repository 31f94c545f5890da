// The keyboard repeat, pointer, wheel and double-click settings a profile applies to the whole
// desktop session, each clamped to what the system takes before it goes through
// SystemParametersInfoW. Callers on the interface thread queue them on one worker, so changes
// made in quick succession reach the system in the order they were made.
#pragma once

#include "platform/win/types.h"

namespace win {

constexpr UINT kMaxKeyboardSpeed = 31;
constexpr UINT kMaxKeyboardDelay = 3;
constexpr BYTE kMinMouseSpeed = 1;
constexpr BYTE kMaxMouseSpeed = 20;

// Repeat speed 0..31 (higher values as 31); nonzero when the system took it.
BOOL SetSystemKeyboardSpeed(UINT speed);
// Delay index 0..3 (250 ms to 1 s; higher values as 3).
BOOL SetSystemKeyboardDelay(UINT delay);
// Milliseconds; 0 would make every click a single one and is taken as 1.
BOOL SetSystemDoubleClickTime(UINT ms);
// 0 off, 1 on: the acceleration of the mouse values, thresholds kept; any other value changes
// nothing.
void SetSystemPointerPrecision(int flag);
// 1..20 (0 as 1, above 20 as 20).
BOOL SetSystemMouseSpeed(BYTE speed);
// Lines per notch or WHEEL_PAGESCROLL; then every top-level window hears of the change.
BOOL SetSystemWheelLines(DWORD lines);

}  // namespace win
