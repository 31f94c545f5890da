// The system input settings on an X server: keyboard repeat delay and rate through XKB, pointer
// acceleration through the core pointer control. X has no setting for the double-click time,
// the pointer speed or the wheel lines; those are kept (for the settings file) and logged.
#pragma once

#include <string>

#include "platform/win/input_settings.h"

namespace dui::x11 {

// Milliseconds before a held key repeats, for the 0..3 delay steps.
[[nodiscard]] unsigned KeyboardDelayMs(win::UINT delay);
// Milliseconds between repeats, for the 0..31 speed steps (about 2.5 to 30 per second).
[[nodiscard]] unsigned KeyboardRepeatIntervalMs(win::UINT speed);

class X11InputSettings : public win::MemoryInputSettings {
  public:
    // Its own connection to the server (null name: $DISPLAY); without one, values are kept only.
    explicit X11InputSettings(const char* displayName = nullptr);
    ~X11InputSettings() override;
    X11InputSettings(const X11InputSettings&) = delete;
    X11InputSettings& operator=(const X11InputSettings&) = delete;

    [[nodiscard]] bool Connected() const { return m_dpy != nullptr; }

    bool SetKeyboardSpeed(win::UINT speed, win::UINT flags) override;
    bool SetKeyboardDelay(win::UINT delay, win::UINT flags) override;
    bool SetDoubleClickTime(win::UINT ms, win::UINT flags) override;
    bool SetMouse(const win::MouseParameters& mouse, win::UINT flags) override;
    bool SetMouseSpeed(win::UINT speed, win::UINT flags) override;
    bool SetWheelScrollLines(win::UINT lines, win::UINT flags) override;

  private:
    bool ApplyRepeat();
    void* m_dpy = nullptr;  // the Xlib display, kept out of this header
};

}  // namespace dui::x11
