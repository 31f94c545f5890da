// CDeviceHook: starts and stops the key capture (and the mouse button reports of the recording
// modes) that sends a window its own key and button events as the hook messages of a HookMode.
// The state is the process's, shared by every instance: a start replaces any earlier capture,
// whichever instance made it. Keys are withheld from the window's controls while the capture
// runs, except Caps Lock, Num Lock and Scroll Lock, which go on.
#pragma once

#include "editor/hook_mode.h"
#include "platform/win/types.h"

namespace editor {

class CDeviceHook {
  public:
    CDeviceHook() = default;
    virtual ~CDeviceHook();
    CDeviceHook(const CDeviceHook&) = delete;
    CDeviceHook& operator=(const CDeviceHook&) = delete;

    // Ends any earlier capture, then captures `target`'s keys (keyboardHook) and reports its
    // mouse buttons in the recording modes (libraryHook). 1 on success; 0 when the keys cannot be
    // captured, with no capture left running and mode and target as they were.
    int StartHook(HookMode mode, win::HWND target, bool keyboardHook, bool libraryHook);
    // 1 when a key capture was running, else 0. Tolerates a target that is gone.
    int StopHook();

    // The process-wide state, for the windows that need to know.
    [[nodiscard]] static bool IsKeyCaptureActive();
    [[nodiscard]] static bool IsMouseReportActive();
    [[nodiscard]] static win::HWND GetTarget();
    [[nodiscard]] static HookMode GetMode();
};

}  // namespace editor
