// X11InputSettings: XKB auto-repeat and core pointer control.
#include "platform/dui/x11/x11_input_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/dui/x11/x11_connection.h"
#include "platform/win/trace.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace dui::x11 {

namespace {

::Display* Dpy(void* p) {
    return static_cast<::Display*>(p);
}

}  // namespace

// Steps 0 to 3 map to 250, 500, 750 and 1000 ms; anything larger counts as 3.
unsigned KeyboardDelayMs(win::UINT delay) {
    return 250u * (std::min<win::UINT>(delay, 3) + 1);
}

// Speed 0 to 31 runs linearly from 2.5 to 30 repeats a second, returned as the gap between them: 0
// gives 400 ms, 31 gives 33 ms. Larger values count as 31.
unsigned KeyboardRepeatIntervalMs(win::UINT speed) {
    const double perSecond = 2.5 + std::min<win::UINT>(speed, 31) * (27.5 / 31.0);
    return static_cast<unsigned>(std::lround(1000.0 / perSecond));
}

X11InputSettings::X11InputSettings(const char* displayName) {
    m_dpy = OpenConnection(displayName);
}

X11InputSettings::~X11InputSettings() {
    CloseConnection(Dpy(m_dpy));
}

// XKB takes delay and interval in one request, so both are read back from the stored settings even
// when one changed. Without a connection, keeping the values counts as success.
bool X11InputSettings::ApplyRepeat() {
    if (m_dpy == nullptr)
        return true;
    const bool ok =
        XkbSetAutoRepeatRate(Dpy(m_dpy), XkbUseCoreKbd, KeyboardDelayMs(KeyboardDelay()),
                             KeyboardRepeatIntervalMs(KeyboardSpeed())) != 0;
    // Flushes the request and waits until the server has handled it; False leaves queued events in
    // place.
    XSync(Dpy(m_dpy), False);
    return ok;
}

// The base class must accept the value first, because ApplyRepeat reads it back; a refused value
// never reaches the server.
bool X11InputSettings::SetKeyboardSpeed(win::UINT speed, win::UINT flags) {
    return MemoryInputSettings::SetKeyboardSpeed(speed, flags) && ApplyRepeat();
}

bool X11InputSettings::SetKeyboardDelay(win::UINT delay, win::UINT flags) {
    return MemoryInputSettings::SetKeyboardDelay(delay, flags) && ApplyRepeat();
}

bool X11InputSettings::SetDoubleClickTime(win::UINT ms, win::UINT flags) {
    win::Trace("input settings: X has no double-click time; %u ms kept", ms);
    return MemoryInputSettings::SetDoubleClickTime(ms, flags);
}

bool X11InputSettings::SetMouse(const win::MouseParameters& mouse, win::UINT flags) {
    if (!MemoryInputSettings::SetMouse(mouse, flags))
        return false;
    if (m_dpy == nullptr)
        return true;
    // Acceleration off: 1/1; on: double speed past the first threshold.
    const bool accelerate = mouse[2] != 0;
    // The ratio is 2/1 or 1/1, and mouse[1] is not sent. {6, 10, 1} doubles the speed past 6
    // pixels; {0, 0, 1} uses threshold 1, since max keeps it above 0.
    XChangePointerControl(Dpy(m_dpy), True, True, accelerate ? 2 : 1, 1,
                          accelerate ? std::max(mouse[0], 1) : 0);
    XSync(Dpy(m_dpy), False);
    return true;
}

bool X11InputSettings::SetMouseSpeed(win::UINT speed, win::UINT flags) {
    win::Trace("input settings: X has no pointer speed of its own; %u kept", speed);
    return MemoryInputSettings::SetMouseSpeed(speed, flags);
}

bool X11InputSettings::SetWheelScrollLines(win::UINT lines, win::UINT flags) {
    win::Trace("input settings: X has no wheel line count; %u kept", lines);
    return MemoryInputSettings::SetWheelScrollLines(lines, flags);
}

}  // namespace dui::x11
