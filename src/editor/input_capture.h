// IInputCapture: takes the key and mouse button events of one window before its controls see
// them. Events are handed over by value; the sink decides whether a key goes on to the window.
#pragma once

#include "platform/win/types.h"

namespace editor {

struct CapturedKey {
    win::UINT message = 0;  // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP
    win::UINT vk = 0;
    win::UINT scan = 0;  // set-1 make code
    bool extended = false;
    bool up = false;
};

struct CapturedButton {
    win::UINT message = 0;  // WM_LBUTTONDOWN .. WM_XBUTTONUP (double clicks as their down)
    win::POINT screen{};
    win::WORD xButton = 0;  // 1 or 2 for the X buttons, else 0
};

class IInputSink {
  public:
    virtual ~IInputSink() = default;
    // True when the key goes on to the window; false swallows it.
    virtual bool OnCapturedKey(CapturedKey key) = 0;
    // Buttons always go on to the window afterwards: its buttons must stay usable.
    virtual void OnCapturedButton(CapturedButton button) = 0;
    // The window lost the keyboard focus; the capture has already ended.
    virtual void OnCaptureLost() = 0;
};

class IInputCapture {
  public:
    virtual ~IInputCapture() = default;
    // False, with no capture left running, when the window cannot be captured.
    virtual bool Start(win::HWND target, IInputSink* sink) = 0;
    // Safe without a capture and after the target window is gone.
    virtual void Stop() = 0;
    [[nodiscard]] virtual bool IsActive() const = 0;
};

}  // namespace editor
