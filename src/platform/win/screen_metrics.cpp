// Screen metrics seam and the monitor queries over it.
#include "platform/win/screen_metrics.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/win/constants.h"
#include "platform/win/last_error.h"
#include "platform/win/window.h"

namespace win {

namespace {

// Answers monitor queries from a replaceable source of screen layouts. Each query takes its own
// snapshot of the layout through CurrentMonitors, which copies the installed source under a lock
// and asks it for monitors after releasing the lock. Monitor handles are positions in that list
// plus one, so the rule that the primary monitor comes first carries through the handles, the
// fallbacks and the primary flag. The point, rectangle and window queries look for a direct hit
// first and leave the rest to Fallback, which applies the caller's flags.
struct InstalledScreens {
    std::mutex mutex;
    std::shared_ptr<ScreenMetrics> metrics = std::make_shared<FixedScreenMetrics>();
};

InstalledScreens& TheInstalledScreens() {
    static InstalledScreens* installed = new InstalledScreens;  // never destroyed: used until exit
    return *installed;
}

std::vector<MonitorLayout> CurrentMonitors() {
    std::shared_ptr<ScreenMetrics> metrics;
    {
        InstalledScreens& installed = TheInstalledScreens();
        std::lock_guard lock(installed.mutex);
        // Copying the pointer keeps the source alive if another thread replaces it meanwhile, and
        // calling Monitors outside the lock lets a source take its time or lock its own mutex.
        metrics = installed.metrics;
    }
    std::vector<MonitorLayout> monitors = metrics->Monitors();
    // The callers use front() without a check, so an empty answer is replaced by the default
    // monitor.
    if (monitors.empty()) {
        monitors.push_back(FixedScreenMetrics().Monitors().front());
    }
    return monitors;
}

// The shift by one keeps index 0, the primary, apart from the null handle that means no monitor. A
// handle is a position and not an identity, so it follows the order of the current list.
HMONITOR ToHandle(size_t index) {
    return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(index + 1));
}

// Squared distance from the point to the rectangle (0 inside).
std::int64_t DistanceSquared(const RECT& r, LONG x, LONG y) {
    // Right and bottom edges lie outside the rectangle, hence the + 1: with right = 1920, x = 1919
    // gives 0 and x = 1920 gives 1.
    const std::int64_t dx = x < r.left ? r.left - x : (x >= r.right ? x - r.right + 1 : 0);
    const std::int64_t dy = y < r.top ? r.top - y : (y >= r.bottom ? y - r.bottom + 1 : 0);
    return dx * dx + dy * dy;
}

std::int64_t OverlapArea(const RECT& a, const RECT& b) {
    // Widened before subtracting, because the difference of two LONG values may not fit in a LONG.
    // Spans 0 to 1920 and 1900 to 2500 share 1920 - 1900 = 20.
    const std::int64_t w = std::int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
    const std::int64_t h = std::int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
    // Both sides must be positive: for rectangles apart in both directions two negative numbers
    // would multiply to a positive area.
    return w > 0 && h > 0 ? w * h : 0;
}

// Chooses a monitor when nothing was hit directly. Flags other than the primary and nearest ones
// give null.
HMONITOR Fallback(const std::vector<MonitorLayout>& monitors, DWORD flags, LONG x, LONG y) {
    if (flags == MONITOR_DEFAULTTOPRIMARY) {
        return ToHandle(0);
    }
    if (flags != MONITOR_DEFAULTTONEAREST) {
        return nullptr;
    }
    size_t best = 0;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (size_t i = 0; i < monitors.size(); ++i) {
        const std::int64_t d = DistanceSquared(monitors[i].monitor, x, y);
        // The strict comparison leaves a tie with the earlier monitor, which favours the primary.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return ToHandle(best);
}

}  // namespace

FixedScreenMetrics::FixedScreenMetrics() {
    SetPrimarySize(1920, 1080);
}

void FixedScreenMetrics::SetPrimarySize(LONG width, LONG height) {
    const RECT monitor{0, 0, width, height};
    // A height of 1080 leaves a work area of 1040; below 40 it stops at 0 instead of turning
    // negative.
    const RECT work{0, 0, width, std::max<LONG>(0, height - kPanelHeight)};
    std::lock_guard lock(m_mutex);
    m_monitors = {MonitorLayout{monitor, work}};
}

// Ignoring an empty list keeps the previous layout, and with it the promise that Monitors is never
// empty.
void FixedScreenMetrics::SetMonitors(std::vector<MonitorLayout> monitors) {
    if (monitors.empty()) {
        return;
    }
    std::lock_guard lock(m_mutex);
    m_monitors = std::move(monitors);
}

std::vector<MonitorLayout> FixedScreenMetrics::Monitors() const {
    std::lock_guard lock(m_mutex);
    return m_monitors;
}

std::shared_ptr<ScreenMetrics> InstallScreenMetrics(std::shared_ptr<ScreenMetrics> metrics) {
    if (!metrics) {
        metrics = std::make_shared<FixedScreenMetrics>();
    }
    InstalledScreens& installed = TheInstalledScreens();
    std::lock_guard lock(installed.mutex);
    // The swap leaves the previous source in the parameter, so if the caller drops the result it
    // is destroyed after the lock is released.
    std::swap(installed.metrics, metrics);
    return metrics;
}

int GetSystemMetrics(int index) {
    const RECT primary = CurrentMonitors().front().monitor;
    switch (index) {
        case SM_CXSCREEN:
            return primary.right - primary.left;
        case SM_CYSCREEN:
            return primary.bottom - primary.top;
        default:
            return 0;
    }
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
    const std::vector<MonitorLayout> monitors = CurrentMonitors();
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (DistanceSquared(monitors[i].monitor, point.x, point.y) == 0) {
            return ToHandle(i);
        }
    }
    return Fallback(monitors, flags, point.x, point.y);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::vector<MonitorLayout> monitors = CurrentMonitors();
    size_t best = 0;
    std::int64_t bestArea = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const std::int64_t area = OverlapArea(monitors[i].monitor, *rect);
        // Starting from 0 with a strict comparison means that merely touching a monitor is no hit,
        // and that equal overlaps go to the earlier monitor.
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    if (bestArea > 0) {
        return ToHandle(best);
    }
    // The centre stands in for the rectangle when measuring distance: left 2000 and right 2200
    // give 2100. The sum is formed in 64 bits because two LONG values can exceed a LONG. An empty
    // rectangle overlaps nothing and ends up here too.
    const LONG cx = static_cast<LONG>((std::int64_t{rect->left} + rect->right) / 2);
    const LONG cy = static_cast<LONG>((std::int64_t{rect->top} + rect->bottom) / 2);
    return Fallback(monitors, flags, cx, cy);
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags) {
    RECT rect{};
    if (!GetWindowRect(window, &rect)) {
        // Without a rectangle there is no distance to measure, so the nearest flag also gets the
        // primary monitor.
        return flags == MONITOR_DEFAULTTONULL ? nullptr : ToHandle(0);
    }
    return MonitorFromRect(&rect, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) {
    if (info == nullptr || info->cbSize != sizeof(MONITORINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::vector<MonitorLayout> monitors = CurrentMonitors();
    const auto index = reinterpret_cast<std::uintptr_t>(monitor);
    // Handles are checked against the current list: with two monitors 1 and 2 are valid, and 2
    // reads monitors[1].
    if (index == 0 || index > monitors.size()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    info->rcMonitor = monitors[index - 1].monitor;
    info->rcWork = monitors[index - 1].work;
    info->dwFlags = index == 1 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

RECT PrimaryWorkArea() {
    return CurrentMonitors().front().work;
}

}  // namespace win
