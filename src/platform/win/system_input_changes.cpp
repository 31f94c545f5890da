// Session input settings clamped and handed to the system.
#include "platform/win/system_input_changes.h"

#include <algorithm>
#include <array>

#include "platform/win/constants.h"
#include "platform/win/input_settings.h"
#include "platform/win/message.h"

namespace win {

BOOL SetSystemKeyboardSpeed(UINT speed) {
    return SystemParametersInfoW(SPI_SETKEYBOARDSPEED, std::min(speed, kMaxKeyboardSpeed), nullptr,
                                 SPIF_UPDATEINIFILE);
}

BOOL SetSystemKeyboardDelay(UINT delay) {
    return SystemParametersInfoW(SPI_SETKEYBOARDDELAY, std::min(delay, kMaxKeyboardDelay), nullptr,
                                 SPIF_UPDATEINIFILE);
}

BOOL SetSystemDoubleClickTime(UINT ms) {
    return SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, std::max<UINT>(ms, 1), nullptr,
                                 SPIF_UPDATEINIFILE);
}

void SetSystemPointerPrecision(int flag) {
    std::array<int, 3> mouse{};
    if (SystemParametersInfoW(SPI_GETMOUSE, 0, mouse.data(), 0) == FALSE)
        return;
    if (flag != 0 && flag != 1)
        return;
    mouse[2] = flag;
    SystemParametersInfoW(SPI_SETMOUSE, 0, mouse.data(), SPIF_SENDCHANGE);
}

BOOL SetSystemMouseSpeed(BYTE speed) {
    const BYTE clamped = std::clamp(speed, kMinMouseSpeed, kMaxMouseSpeed);
    // The speed travels in the pointer argument itself.
    return SystemParametersInfoW(SPI_SETMOUSESPEED, 0,
                                 reinterpret_cast<void*>(static_cast<std::uintptr_t>(clamped)),
                                 SPIF_UPDATEINIFILE);
}

BOOL SetSystemWheelLines(DWORD lines) {
    const BOOL result =
        SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, lines, nullptr, SPIF_UPDATEINIFILE);
    // Posted: a worker must never wait on a window thread that may be waiting for it.
    PostMessage(HWND_BROADCAST, WM_WININICHANGE, SPI_SETWHEELSCROLLLINES, 0);
    return result;
}

}  // namespace win
