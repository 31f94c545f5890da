// The close button clicked through X events on a real X server (Xvfb), with a session bus of the
// test's own on which a panel's status notifier watcher comes and goes: while a tray shows the
// icon the window hides in it, and once the panel has gone the click ends the program. Skipped
// without Xvfb or dbus-daemon.
#include <gtest/gtest.h>

#include <memory>

#include "main_wnd_test_support.h"
#include "platform/dui/x11/fake_status_watcher.h"
#include "platform/dui/x11/x11_display.h"
#include "platform/win/private_session_bus.h"
#include "support/xvfb_server.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace app {
namespace {

class TrayOnX11Test : public testing::MainWndTest {
  protected:
    static void SetUpTestSuite() {
        if (!dui::testing::XvfbServer::Installed())
            return;
        s_server = std::make_unique<dui::testing::XvfbServer>();
        if (!s_server->Start())
            s_server.reset();
    }
    static void TearDownTestSuite() { s_server.reset(); }
    // A display of the test's own: its tray follows the bus this test starts.
    static std::shared_ptr<dui::X11Display> OpenDisplay() {
        return s_server ? dui::X11Display::Open(s_server->Name().c_str()) : nullptr;
    }

    TrayOnX11Test() : TrayOnX11Test(OpenDisplay()) {}
    explicit TrayOnX11Test(std::shared_ptr<dui::X11Display> display)
        : MainWndTest(display), x11(std::move(display)) {}
    ~TrayOnX11Test() override {
        window.reset();
        if (probe != nullptr)
            XCloseDisplay(probe);
        if (x11)
            x11->Shutdown();
    }
    void SetUp() override {
        if (!x11)
            GTEST_SKIP() << "no Xvfb";
        if (bus.state() != win::testing_support::PrivateSessionBus::State::kRunning)
            GTEST_SKIP() << "no dbus-daemon";
        probe = XOpenDisplay(s_server->Name().c_str());
        ASSERT_NE(probe, nullptr);
    }

    // A left click on the control as the X server delivers one: press and release at its middle.
    void ClickThroughX(const char16_t* name) {
        dui::CControlUI* control = Find(name);
        ASSERT_NE(control, nullptr);
        const win::RECT pos = control->GetPos();
        const auto target = static_cast<::Window>(x11->XWindowOf(window->GetHWND()));
        ASSERT_NE(target, 0u);
        win::RECT frame{};
        win::GetWindowRect(window->GetHWND(), &frame);
        for (const int type : {ButtonPress, ButtonRelease}) {
            XEvent event{};
            event.xbutton.type = type;
            event.xbutton.window = target;
            event.xbutton.root = DefaultRootWindow(probe);
            event.xbutton.x = (pos.left + pos.right) / 2;
            event.xbutton.y = (pos.top + pos.bottom) / 2;
            event.xbutton.x_root = frame.left + event.xbutton.x;
            event.xbutton.y_root = frame.top + event.xbutton.y;
            event.xbutton.button = Button1;
            event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            event.xbutton.same_screen = True;
            XSendEvent(probe, target, False,
                       type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        }
        XFlush(probe);
    }
    [[nodiscard]] bool TrayShown() const {
        return x11->IsTrayIconShown(window->GetHWND(), kAppIconResource);
    }

    static inline std::unique_ptr<dui::testing::XvfbServer> s_server;
    win::testing_support::PrivateSessionBus bus;
    std::shared_ptr<dui::X11Display> x11;
    ::Display* probe = nullptr;
};

TEST_F(TrayOnX11Test, TheCloseButtonHidesInAPanelsTrayAndEndsTheProgramWithoutOne) {
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    const win::HWND hwnd = window->GetHWND();
    EXPECT_FALSE(TrayShown());  // no panel yet: the icon waits for one

    {
        // A panel starts: it takes the icon, and the window hides in its tray.
        dui::testing::FakeWatcher panel(bus.address());
        ASSERT_TRUE(PumpUntil([&] { return TrayShown(); }));
        ClickThroughX(u"closebtn");
        ASSERT_TRUE(PumpUntil([&] { return !Visible(); }));
        EXPECT_TRUE(win::IsWindow(hwnd));
        EXPECT_FALSE(driver.QuitPosted());
        window->BringToFront(0);
        ASSERT_TRUE(PumpUntil([&] { return Visible(); }));
    }

    // The panel has gone: there is no tray to go on in, so the click ends the program.
    ASSERT_TRUE(PumpUntil([&] { return !TrayShown(); }));
    ClickThroughX(u"closebtn");
    ASSERT_TRUE(PumpUntil([&] { return !win::IsWindow(hwnd); }));
    EXPECT_FALSE(window->AreWorkersRunning());
    int code = -1;
    EXPECT_TRUE(driver.QuitPosted(&code));
    EXPECT_EQ(code, 0);
    driver.TakeQuit();
}

}  // namespace
}  // namespace app
