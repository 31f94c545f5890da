// Installing the display seam and the platform calls routed to it.
#include "platform/dui/display.h"

#include <mutex>

#include "platform/dui/headless_display.h"
#include "platform/dui/ui_defs.h"

namespace dui {

namespace {

struct DisplaySlot {
    std::mutex mutex;
    std::shared_ptr<Display> display;
};

// A local static is constructed on first use and C++ makes that thread-safe, so the slot is ready
// even when static initialisers elsewhere ask for it.
DisplaySlot& TheSlot() {
    static DisplaySlot slot;
    return slot;
}

// Installed displays stay alive for the process, so a caller holding a reference never sees a
// dead one (the same rule as the clock).
std::vector<std::shared_ptr<Display>>& Graveyard() {
    static std::vector<std::shared_ptr<Display>> keep;
    return keep;
}

}  // namespace

MonitorInfo Display::MonitorFromRect(const RECT& rc) const {
    const auto monitors = GetMonitors();
    MonitorInfo best;
    long bestArea = -1;
    // Overlaps of 20000 and 10000 pixels pick the first; equal overlaps go to the primary monitor.
    // Starting at -1 lets a monitor without overlap become the candidate, and an empty list
    // returns a default MonitorInfo.
    for (const auto& m : monitors) {
        CDuiRect overlap(m.rcMonitor);
        const long area =
            overlap.Intersect(rc) ? static_cast<long>(overlap.GetWidth()) * overlap.GetHeight() : 0;
        if (area > bestArea || (area == bestArea && m.primary)) {
            best = m;
            bestArea = area;
        }
    }
    if (bestArea <= 0) {
        for (const auto& m : monitors) {
            if (m.primary)
                return m;
        }
    }
    return best;
}

std::shared_ptr<Display> InstallDisplay(std::shared_ptr<Display> display) {
    std::shared_ptr<Display> previous;
    {
        std::lock_guard lock(TheSlot().mutex);
        previous = TheSlot().display;
        TheSlot().display = display;
        if (display)
            Graveyard().push_back(display);
    }
    // Called after the lock is released: std::mutex is not recursive, so code reached from here
    // could not call CurrentDisplay while it was held.
    win::SetWindowObserver(display);
    return previous;
}

// The first lock has its own scope because InstallDisplay takes the same mutex.
Display& CurrentDisplay() {
    {
        std::lock_guard lock(TheSlot().mutex);
        if (TheSlot().display)
            return *TheSlot().display;
    }
    InstallDisplay(std::make_shared<HeadlessDisplay>());
    std::lock_guard lock(TheSlot().mutex);
    return *TheSlot().display;
}

ScopedDisplay::ScopedDisplay(std::shared_ptr<Display> display)
    : m_previous(InstallDisplay(std::move(display))) {}

// The previous display may be null; the slot is then empty again and the next CurrentDisplay
// installs a new headless one.
ScopedDisplay::~ScopedDisplay() {
    InstallDisplay(m_previous);
}

win::BOOL InvalidateRect(HWND hWnd, const RECT* rc, win::BOOL) {
    if (!win::IsWindow(hWnd))
        return FALSE;
    CurrentDisplay().InvalidateRect(hWnd, rc);
    return TRUE;
}

win::BOOL GetCursorPos(POINT* pt) {
    if (pt == nullptr)
        return FALSE;
    *pt = CurrentDisplay().GetCursorPos();
    return TRUE;
}

RECT GetMonitorWorkArea(HWND hWnd) {
    RECT rc{};
    win::GetWindowRect(hWnd, &rc);
    return CurrentDisplay().MonitorFromRect(rc).rcWork;
}

}  // namespace dui
