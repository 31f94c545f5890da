// The input-simulation libraries' interface as the mouse page sees it: the two file names, the
// entry points in the order the program resolves them, and the types of the ones it calls.
#pragma once

#include <array>
#include <cstddef>

namespace ext {

// Keyboard and mouse actions, and the general entry point the mouse's own keys drive.
inline constexpr const char16_t* kInputActionLibraryName = u"DrvInDll.dll";
inline constexpr const char16_t* kInputFunctionLibraryName = u"CommFunc.dll";

inline constexpr std::size_t kInputActionEntryCount = 37;
inline constexpr std::array<const char*, kInputActionEntryCount> kInputActionEntryNames = {
    "Init",
    "End",
    "KeyPress",
    "KeyDown",
    "KeyUp",
    "LeftClick",
    "RightClick",
    "MiddleClick",
    "LeftDoubleClick",
    "LeftDown",
    "LeftUp",
    "RightDown",
    "RightUp",
    "MiddleDown",
    "MiddleUp",
    "Button4Down",
    "Button4Up",
    "Button5Down",
    "Button5Up",
    "MoveTo",
    "MoveR",
    "MouseWheel",
    "RMoveR",
    "KbdVirtualKeySingle",
    "KbdVirtualKeyAsync",
    "KbdVirtualKeySync",
    "KbdAkeysSingle",
    "KbdAkeysAsync",
    "KbdAkeysSync",
    "KbdAkeysSeq",
    "KbdWinMakeCodeSingle",
    "KbdWinMakeCodeAsync",
    "KbdWinMakeCodeSync",
    "KbdSetDelayTime",
    "MouAction",
    "MouSetDelayTime",
    "BackInKbClearStatus"};
inline constexpr std::array<const char*, 2> kInputFunctionEntryNames = {"UniFunc", "UniFunc2"};

// "Init": above 0 when the library can act.
using InputInitFn = int (*)();
// A key entry ("KeyPress", "KeyDown", "KeyUp"): a Windows virtual-key code.
using InputKeyFn = int (*)(int virtualKey);
// A button entry ("LeftClick", "RightDown", ...): no argument.
using InputButtonFn = int (*)();
// "UniFunc": one function number.
using UniFuncFn = int (*)(int function);

}  // namespace ext
