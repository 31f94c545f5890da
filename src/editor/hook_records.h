// The records a hook message's lParam points at while the message is handled: one key event, or
// one mouse button event.
#pragma once

#include "platform/win/types.h"

namespace editor {

// A key event: bit 0 of flags is the extended flag (LLKHF_EXTENDED), bit 7 the release
// (LLKHF_UP).
struct KBDLLHOOKSTRUCT {
    win::DWORD vkCode = 0;
    win::DWORD scanCode = 0;
    win::DWORD flags = 0;
    win::DWORD time = 0;
    win::ULONG_PTR dwExtraInfo = 0;
};

// A mouse button event: pt in screen coordinates; for the X buttons the high word of mouseData
// is the button number (1 or 2).
struct MOUSEHOOKSTRUCTEX {
    win::POINT pt{};
    win::HWND hwnd = nullptr;
    win::UINT wHitTestCode = 0;
    win::ULONG_PTR dwExtraInfo = 0;
    win::DWORD mouseData = 0;
};

}  // namespace editor
