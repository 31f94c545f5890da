// Screen size, monitors and work areas behind a seam. Until the display backend installs the real
// one, the process uses a fixed layout: one 1920x1080 monitor with a 40-pixel panel at the bottom.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/types.h"

namespace win {

struct HMONITOR__;
using HMONITOR = HMONITOR__*;

constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;

struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags = 0;
};

struct MonitorLayout {
    RECT monitor;
    RECT work;  // the monitor minus panels and docks
};

class ScreenMetrics {
  public:
    virtual ~ScreenMetrics() = default;
    // The monitors, the primary one first; never empty.
    virtual std::vector<MonitorLayout> Monitors() const = 0;
};

// A layout set by hand: the default until the display backend exists, and the test fake.
class FixedScreenMetrics final : public ScreenMetrics {
  public:
    static constexpr LONG kPanelHeight = 40;

    FixedScreenMetrics();
    // One monitor of this size at the origin, its work area above a bottom panel.
    void SetPrimarySize(LONG width, LONG height);
    // An empty list is ignored: a machine always has a monitor.
    void SetMonitors(std::vector<MonitorLayout> monitors);
    std::vector<MonitorLayout> Monitors() const override;

  private:
    mutable std::mutex m_mutex;
    std::vector<MonitorLayout> m_monitors;
};

// Installs the process's screen metrics and returns the previous ones; null restores the default.
std::shared_ptr<ScreenMetrics> InstallScreenMetrics(std::shared_ptr<ScreenMetrics> metrics);

// SM_CXSCREEN and SM_CYSCREEN give the primary monitor's size; other indexes give 0.
int GetSystemMetrics(int index);
// The monitor holding the point (or sharing most area with the rectangle); otherwise null, the
// primary or the nearest monitor, as `flags` asks.
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
// By the window's rectangle; for a handle that is not a window, as `flags` asks for no monitor.
HMONITOR MonitorFromWindow(HWND window, DWORD flags);
// FALSE for an unknown monitor, a null info or a wrong cbSize.
BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info);
// The primary monitor's work area (what SPI_GETWORKAREA answers).
RECT PrimaryWorkArea();

}  // namespace win
