// A screen size change on a real X server (Xvfb, through XRandR) refits the main window to the
// new monitor. Skipped when Xvfb is not installed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/main_wnd_timers.h"
#include "main_wnd_test_support.h"
#include "platform/dui/x11/display_screen_metrics.h"
#include "platform/dui/x11/x11_display.h"
#include "platform/win/screen_metrics.h"
#include "support/xvfb_server.h"

// Xlib last: its macros clash with names in the headers above.
#include "platform/dui/x11/xrandr_resize.h"

namespace app {
namespace {

// The display changes the window was told about, as (width, height).
class DisplayChanges : public dui::IMessageFilterUI {
  public:
    win::LRESULT MessageHandler(win::UINT uMsg, win::WPARAM, win::LPARAM lParam,
                                bool& bHandled) override {
        bHandled = false;
        if (uMsg == win::WM_DISPLAYCHANGE && win::GET_X_LPARAM(lParam) == width &&
            win::GET_Y_LPARAM(lParam) == height)
            seen = true;
        return 0;
    }
    int width = 0;
    int height = 0;
    bool seen = false;
};

class MainWndOnX11Test : public testing::MainWndTest {
  protected:
    static void SetUpTestSuite() {
        if (!dui::testing::XvfbServer::Installed())
            return;
        s_server = std::make_unique<dui::testing::XvfbServer>();
        if (s_server->Start("2560x1440x24"))
            s_display = dui::X11Display::Open(s_server->Name().c_str());
    }
    static void TearDownTestSuite() {
        if (s_display)
            s_display->Shutdown();
        s_display.reset();
        s_server.reset();
    }

    MainWndOnX11Test() : MainWndTest(s_display) {}
    void SetUp() override {
        if (!s_display)
            GTEST_SKIP() << "no Xvfb";
        previousMetrics =
            win::InstallScreenMetrics(std::make_shared<dui::DisplayScreenMetrics>(s_display));
        probe = XOpenDisplay(s_server->Name().c_str());
        ASSERT_NE(probe, nullptr);
    }
    void TearDown() override {
        if (window != nullptr)
            window->GetPaintManager().RemoveMessageFilter(&changes);
        window.reset();
        if (probe != nullptr)
            XCloseDisplay(probe);
        if (s_display)
            win::InstallScreenMetrics(previousMetrics);
    }

    static bool PrimaryMonitorIs(int width, int height) {
        const std::vector<dui::MonitorInfo> monitors = s_display->GetMonitors();
        return monitors.size() == 1 &&
               monitors.front().rcWork.right - monitors.front().rcWork.left == width &&
               monitors.front().rcWork.bottom - monitors.front().rcWork.top == height &&
               monitors.front().rcMonitor.right - monitors.front().rcMonitor.left == width;
    }

    static inline std::unique_ptr<dui::testing::XvfbServer> s_server;
    static inline std::shared_ptr<dui::X11Display> s_display;
    std::shared_ptr<win::ScreenMetrics> previousMetrics;
    ::Display* probe = nullptr;
    DisplayChanges changes;
};

TEST_F(MainWndOnX11Test, AScreenResizeRefitsTheWindowToTheNewMonitor) {
    StartUp();
    window->GetPaintManager().AddMessageFilter(&changes);
    driver.AdvanceClock(kFitWindowTimerMs);
    ASSERT_EQ(window->GetDpi(), 144);

    changes.width = 1280;
    changes.height = 720;
    ASSERT_TRUE(dui::testing::ResizeScreen(probe, 1280, 720)) << "the server refused the size";
    ASSERT_TRUE(PumpUntil([&] { return changes.seen; }));
    // The server may still pass through the mode switch's in-between monitors; the fit reads the
    // monitors as they are when it runs.
    ASSERT_TRUE(PumpUntil([&] { return PrimaryMonitorIs(1280, 720); }));
    driver.AdvanceClock(kFitWindowTimerMs);
    EXPECT_EQ(window->GetDpi(), 96);
    // The server reports each move and size of the fit back; the last report is the centred one.
    win::RECT rc{};
    PumpUntil([&] {
        win::GetWindowRect(window->GetHWND(), &rc);
        return rc.left + (rc.right - rc.left) / 2 == 640;
    });
    EXPECT_EQ(rc.right - rc.left, kMainWindowWidth);
    EXPECT_EQ(rc.left + (rc.right - rc.left) / 2, 640) << "centred on the smaller monitor";
}

}  // namespace
}  // namespace app
