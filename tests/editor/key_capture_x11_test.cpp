// The key capture on a real X server (Xvfb): keys typed with xdotool reach the capture with the
// scan codes and extended flags of the scan table, and the capture ends when the focus moves to
// another X client. Skipped when Xvfb or xdotool is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/device_hook.h"
#include "editor/hook_records.h"
#include "platform/dui/window_impl_base.h"
#include "platform/dui/x11/pump_messages.h"
#include "platform/dui/x11/x11_display.h"
#include "platform/win/constants.h"
#include "platform/win/window.h"
#include "support/xvfb_server.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace editor {
namespace {

struct Seen {
    win::UINT scan;
    bool extended;
    bool up;
};

class CaptureWnd : public dui::WindowImplBase {
  public:
    [[nodiscard]] dui::LPCTSTR GetWindowClassName() const override { return u"CaptureWnd"; }
    dui::CDuiString GetSkinFile() override {
        return u"<Window size=\"300,200\"><VerticalLayout bkcolor=\"#FF202020\"/></Window>";
    }
    std::vector<Seen> keys;

  protected:
    win::LRESULT HandleCustomMessage(win::UINT uMsg, win::WPARAM, win::LPARAM lParam,
                                     win::BOOL& bHandled) override {
        if (uMsg == HookKeyMessage(HOOK_KEY_SINGLEKEY) && lParam != 0) {
            const auto& key = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
            keys.push_back({key.scanCode, (key.flags & win::LLKHF_EXTENDED) != 0,
                            (key.flags & win::LLKHF_UP) != 0});
        }
        bHandled = 0;  // FALSE is a macro of Xlib here
        return 0;
    }
};

bool XdotoolInstalled() {
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

TEST(KeyCaptureOnX11, TypedKeysArriveWithTheirScanCodesUntilFocusLeaves) {
    if (!dui::testing::XvfbServer::Installed() || !XdotoolInstalled())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    dui::testing::XvfbServer server;
    ASSERT_TRUE(server.Start());
    auto display = dui::X11Display::Open(server.Name().c_str());
    ASSERT_TRUE(display);
    ::Display* other = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(other, nullptr);
    {
        dui::ScopedDisplay scoped(display);
        win::EnsureMessageQueue();
        CaptureWnd wnd;
        ASSERT_NE(
            wnd.Create(nullptr, u"capture", win::WS_POPUP | win::WS_VISIBLE, 0, 40, 30, 300, 200),
            nullptr);
        const auto xw = static_cast<::Window>(display->XWindowOf(wnd.GetHWND()));
        ASSERT_NE(xw, 0u);
        // The window is created on the display's own connection: the other client may only ask
        // about it once the server has it, or Xlib's default handler ends the test on BadWindow.
        display->Sync();
        ASSERT_TRUE(dui::testing::PumpUntil([&] {
            XWindowAttributes attrs{};
            XGetWindowAttributes(other, xw, &attrs);
            return attrs.map_state == IsViewable;
        }));
        XSetInputFocus(other, xw, RevertToParent, CurrentTime);
        XSync(other, False);
        ASSERT_TRUE(dui::testing::PumpUntil([&] {
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(other, &focus, &revert);
            return focus == xw;
        }));

        CDeviceHook hook;
        ASSERT_EQ(hook.StartHook(HOOK_KEY_SINGLEKEY, wnd.GetHWND(), true, true), 1);
        const std::string command =
            "DISPLAY=" + server.Name() + " xdotool key Control_R Up Left KP_Enter Pause a";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // Each key is pressed and released. xdotool holds left Ctrl around right Ctrl (it sets
        // the Control modifier with the first key that has it): those events are its own.
        const std::vector<Seen> expected = {
            {0x1D, true, false},  {0x1D, true, true},  {0x48, true, false},  {0x48, true, true},
            {0x4B, true, false},  {0x4B, true, true},  {0x1C, true, false},  {0x1C, true, true},
            {0x45, false, false}, {0x45, false, true}, {0x1E, false, false}, {0x1E, false, true}};
        std::vector<Seen> typed;
        ASSERT_TRUE(dui::testing::PumpUntil([&] {
            typed.clear();
            for (const Seen& key : wnd.keys) {
                if (!(key.scan == 0x1D && !key.extended))
                    typed.push_back(key);
            }
            return typed.size() >= expected.size();
        }));
        ASSERT_EQ(typed.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(typed[i].scan, expected[i].scan) << i;
            EXPECT_EQ(typed[i].extended, expected[i].extended) << i;
            EXPECT_EQ(typed[i].up, expected[i].up) << i;
        }

        // Another client takes the focus: the capture ends.
        const ::Window stranger =
            XCreateSimpleWindow(other, DefaultRootWindow(other), 400, 400, 50, 50, 0, 0, 0);
        XMapWindow(other, stranger);
        XSync(other, False);
        ASSERT_TRUE(dui::testing::PumpUntil([&] {
            XWindowAttributes attrs{};
            XGetWindowAttributes(other, stranger, &attrs);
            return attrs.map_state == IsViewable;
        }));
        XSetInputFocus(other, stranger, RevertToParent, CurrentTime);
        XSync(other, False);
        EXPECT_TRUE(dui::testing::PumpUntil([] { return !CDeviceHook::IsKeyCaptureActive(); }));
        hook.StopHook();
        win::DestroyWindow(wnd.GetHWND());
        dui::testing::PumpUntil([] { return true; });
    }
    display->Shutdown();
    XCloseDisplay(other);
}

}  // namespace
}  // namespace editor
