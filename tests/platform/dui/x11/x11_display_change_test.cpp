// A screen size change through XRandR reaches every window as WM_DISPLAYCHANGE with the new
// size, and the monitors the display and the system metrics report follow it. Skipped when Xvfb
// is not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "platform/dui/paint_manager.h"
#include "platform/dui/test_window.h"
#include "platform/dui/x11/display_screen_metrics.h"
#include "platform/dui/x11/pump_messages.h"
#include "platform/dui/x11/x11_display.h"
#include "platform/win/message.h"
#include "support/xvfb_server.h"

// Xlib last: its macros clash with names in the headers above.
#include "platform/dui/x11/xrandr_resize.h"

namespace dui {
namespace {

// Two windows live on one X11Display while a second connection, probe, changes the screen size as
// another program would. A DisplayChanges filter on each window records what PumpUntil dispatches,
// and the monitors are read only after both windows have heard of the change. The windows are
// destroyed while ScopedDisplay is still in place; the display is shut down after that, and probe
// is closed last.
constexpr const char16_t* kSkin = u"<Window size=\"200,120\"><VerticalLayout/></Window>";

using testing::PumpUntil;

struct DisplayChanges : IMessageFilterUI {
    std::vector<MSG> seen;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool&) override {
        if (uMsg == win::WM_DISPLAYCHANGE)
            seen.push_back(MSG{nullptr, uMsg, wParam, lParam, 0, {}});
        return 0;
    }
    // Looks through all the recorded messages and not just the last, so further notices do not
    // matter. The width is in the low word of lParam and the height in the high word: 800 by 600
    // is 0x02580320.
    [[nodiscard]] bool Saw(int width, int height) const {
        for (const MSG& m : seen) {
            if (win::GET_X_LPARAM(m.lParam) == width && win::GET_Y_LPARAM(m.lParam) == height)
                return true;
        }
        return false;
    }
};

TEST(X11DisplayChange, AScreenResizeReachesTheWindowsAndTheMonitors) {
    if (!testing::XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    testing::XvfbServer server;
    // The start size differs from the one asked for later, so a match cannot come from the old
    // state. The depth of 24 is the value expected in wParam.
    ASSERT_TRUE(server.Start("1024x768x24"));
    auto display = X11Display::Open(server.Name().c_str());
    ASSERT_TRUE(display);
    ::Display* probe = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(probe, nullptr);
    {
        ScopedDisplay scoped(display);
        win::EnsureMessageQueue();
        testing::TestWindow first(kSkin, u"FirstWnd");
        testing::TestWindow second(kSkin, u"SecondWnd");
        ASSERT_NE(
            first.Create(nullptr, u"first", win::WS_POPUP | win::WS_VISIBLE, 0, 10, 10, 200, 120),
            nullptr);
        // Created without WS_VISIBLE, to be the hidden window of the check below.
        ASSERT_NE(second.Create(nullptr, u"second", win::WS_POPUP, 0, 300, 10, 200, 120), nullptr);
        DisplayChanges firstSeen;
        DisplayChanges secondSeen;
        first.GetPaintManager().AddPreMessageFilter(&firstSeen);
        second.GetPaintManager().AddPreMessageFilter(&secondSeen);
        display->Sync();

        ASSERT_TRUE(testing::ResizeScreen(probe, 800, 600)) << "the server refused the new size";
        // Hidden windows hear it too: they must lay out for the new screen when shown.
        EXPECT_TRUE(PumpUntil([&] { return firstSeen.Saw(800, 600) && secondSeen.Saw(800, 600); }));
        for (const MSG& m : firstSeen.seen)
            EXPECT_EQ(m.wParam, 24u) << "bits per pixel";

        const auto monitors = display->GetMonitors();
        ASSERT_FALSE(monitors.empty());
        EXPECT_EQ(monitors[0].rcMonitor.right - monitors[0].rcMonitor.left, 800);
        EXPECT_EQ(monitors[0].rcMonitor.bottom - monitors[0].rcMonitor.top, 600);
        // The metrics are a second path to the same monitors. Right and bottom equal the size only
        // because this monitor starts at 0,0.
        const auto layout = DisplayScreenMetrics(display).Monitors();
        ASSERT_FALSE(layout.empty());
        EXPECT_EQ(layout[0].monitor.right, 800);
        EXPECT_EQ(layout[0].monitor.bottom, 600);

        // The filters are local objects, so they are taken out before the windows send their last
        // messages.
        first.GetPaintManager().RemovePreMessageFilter(&firstSeen);
        second.GetPaintManager().RemovePreMessageFilter(&secondSeen);
        win::DestroyWindow(first.GetHWND());
        win::DestroyWindow(second.GetHWND());
        PumpUntil([] { return true; });
    }
    display->Shutdown();
    XCloseDisplay(probe);
}

}  // namespace
}  // namespace dui
