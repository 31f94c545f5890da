// DisplayScreenMetrics.
#include "platform/dui/x11/display_screen_metrics.h"

#include <algorithm>

namespace dui {

// Translates the display's monitor list into the layouts the system metrics read, asking the
// display again on each call.
DisplayScreenMetrics::DisplayScreenMetrics(std::shared_ptr<Display> display)
    : m_display(std::move(display)) {}

std::vector<win::MonitorLayout> DisplayScreenMetrics::Monitors() const {
    std::vector<MonitorInfo> monitors = m_display->GetMonitors();
    // Stable, so the other monitors keep the display's order behind the primary one.
    std::stable_partition(monitors.begin(), monitors.end(),
                          [](const MonitorInfo& m) { return m.primary; });
    std::vector<win::MonitorLayout> out;
    for (const MonitorInfo& m : monitors)
        out.push_back(win::MonitorLayout{m.rcMonitor, m.rcWork});
    // Callers get at least one monitor, even from a display that reports none.
    if (out.empty())
        out.push_back(win::MonitorLayout{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}});
    return out;
}

}  // namespace dui
