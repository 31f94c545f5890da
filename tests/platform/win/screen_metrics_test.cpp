// Screen metrics: the default layout, configured layouts and the monitor queries.
#include "platform/win/screen_metrics.h"

#include <gtest/gtest.h>

#include "platform/win/constants.h"
#include "platform/win/window.h"

namespace win {
namespace {

// Checks what the screen-size, monitor-lookup and monitor-info calls answer when a configurable
// fake supplies the layout. The fixture installs the fake before each test body and puts the
// previous metrics back in its destructor, so a layout set by one test does not reach the next.
// Tests change the layout through m_fake, look up a monitor handle, and pass it to Info to compare
// rectangles and flags.
class Screens : public testing::Test {
  protected:
    std::shared_ptr<FixedScreenMetrics> m_fake = std::make_shared<FixedScreenMetrics>();
    // Must stay declared after m_fake: members are initialised in declaration order, and the
    // install needs the fake to exist.
    std::shared_ptr<ScreenMetrics> m_previous = InstallScreenMetrics(m_fake);
    ~Screens() override { InstallScreenMetrics(m_previous); }

    // Sets no cbSize, so it relies on MONITORINFO starting with a valid one. A failed query is
    // recorded but does not end the test.
    static MONITORINFO Info(HMONITOR monitor) {
        MONITORINFO info;
        EXPECT_TRUE(GetMonitorInfoW(monitor, &info));
        return info;
    }
};

TEST_F(Screens, DefaultIsFullHdWithABottomPanel) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    const MONITORINFO info = Info(MonitorFromPoint({100, 100}, MONITOR_DEFAULTTONULL));
    EXPECT_EQ(info.rcMonitor, (RECT{0, 0, 1920, 1080}));
    EXPECT_EQ(info.rcWork, (RECT{0, 0, 1920, 1040}));
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
}

TEST_F(Screens, PrimarySizeFollowsTheFake) {
    for (const SIZE size : {SIZE{2176, 1350}, SIZE{2560, 1440}, SIZE{3840, 2160}}) {
        m_fake->SetPrimarySize(size.cx, size.cy);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), size.cx);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), size.cy);
        // The bottom panel keeps its 40 pixels at every size: a 1350 high screen leaves a work
        // area of 1310.
        EXPECT_EQ(PrimaryWorkArea(), (RECT{0, 0, size.cx, size.cy - 40}));
    }
}

TEST_F(Screens, PointsAndRectanglesFindTheirMonitor) {
    const MonitorLayout primary{{0, 0, 2560, 1440}, {0, 0, 2560, 1400}};
    const MonitorLayout second{{2560, 0, 4480, 1080}, {2560, 0, 4480, 1080}};
    m_fake->SetMonitors({primary, second});

    const HMONITOR right = MonitorFromPoint({3000, 500}, MONITOR_DEFAULTTONULL);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(Info(right).rcMonitor, second.monitor);
    EXPECT_EQ(Info(right).dwFlags, 0u);

    // x 3000 is past the primary's right edge at 2560, and y 1300 is below the second's bottom at
    // 1080.
    const POINT below{3000, 1300};  // under the shorter second monitor
    EXPECT_EQ(MonitorFromPoint(below, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(Info(MonitorFromPoint(below, MONITOR_DEFAULTTOPRIMARY)).rcMonitor, primary.monitor);
    // The second monitor is about 220 pixels above the point, the primary about 440 to its left.
    EXPECT_EQ(Info(MonitorFromPoint(below, MONITOR_DEFAULTTONEAREST)).rcMonitor, second.monitor);

    // 160 columns (2400 to 2560) lie on the primary and 640 (2560 to 3200) on the second.
    const RECT mostlyRight{2400, 100, 3200, 600};
    EXPECT_EQ(Info(MonitorFromRect(&mostlyRight, MONITOR_DEFAULTTONULL)).rcMonitor, second.monitor);
    const RECT offscreen{-900, -900, -800, -800};
    EXPECT_EQ(MonitorFromRect(&offscreen, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(Info(MonitorFromRect(&offscreen, MONITOR_DEFAULTTONEAREST)).rcMonitor,
              primary.monitor);
}

TEST_F(Screens, WindowsAreOnTheMonitorHoldingMostOfThem) {
    const MonitorLayout primary{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};
    const MonitorLayout second{{1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}};
    m_fake->SetMonitors({primary, second});
    WindowCreateInfo create;
    create.style = WS_POPUP;
    // 120 columns lie on the primary and 680 on the second, so the second holds most of the
    // window.
    create.rect = RECT{1800, 100, 2600, 700};
    create.proc = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        return TRUE;
    };  // accepts WM_NCCREATE
    const HWND window = CreateWindowHandle(create);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Info(MonitorFromWindow(window, MONITOR_DEFAULTTONULL)).rcMonitor, second.monitor);
    DestroyWindow(window);
    // A destroyed window has no monitor of its own, so the flag alone decides the answer.
    EXPECT_EQ(MonitorFromWindow(window, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(Info(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY)).rcMonitor, primary.monitor);
}

TEST_F(Screens, MonitorInfoRejectsBadArguments) {
    MONITORINFO info;
    info.cbSize = 1;
    EXPECT_FALSE(GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info));
    // With the size valid again, the next two failures can only come from the handle.
    info.cbSize = sizeof info;
    EXPECT_FALSE(GetMonitorInfoW(reinterpret_cast<HMONITOR>(7), &info));
    EXPECT_FALSE(GetMonitorInfoW(nullptr, &info));
}

}  // namespace
}  // namespace win
