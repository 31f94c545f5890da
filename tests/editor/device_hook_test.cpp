// The key capture: the mode's messages with their records reach the window before its
// controls, keys are withheld but the lock keys, buttons are reported in the recording modes and
// still reach the buttons, and the capture ends with the focus, the stop, or a failed start.
#include "editor/device_hook.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/hook_records.h"
#include "platform/dui/testing/notify_recorder.h"
#include "platform/dui/testing/ui_driver.h"
#include "platform/dui/window_impl_base.h"
#include "platform/win/constants.h"
#include "platform/win/registered_message.h"
#include "platform/win/window.h"

namespace editor {
namespace {

// One hook message as the window got it. The record behind lParam is copied by value, so tests can
// look at it after the message has been handled; of key and mouse only one is filled, the other
// stays zeroed.
struct Received {
    win::UINT message;
    win::WPARAM wParam;
    KBDLLHOOKSTRUCT key;
    MOUSEHOOKSTRUCTEX mouse;
};

class CaptureWnd : public dui::WindowImplBase {
  public:
    [[nodiscard]] dui::LPCTSTR GetWindowClassName() const override { return u"CaptureWnd"; }
    dui::CDuiString GetSkinFile() override {
        return u"<Window size=\"300,200\"><VerticalLayout>"
               u"<Button name=\"btn\" width=\"100\" height=\"40\"/></VerticalLayout></Window>";
    }
    std::vector<Received> hookMessages;
    std::vector<win::UINT> keysSeen;  // virtual keys that reached the window procedure
    int captureLost = 0;

  protected:
    // Sorts messages into three logs without consuming them. The capture-lost message is tested
    // before the registered names, so it is never taken for one whose lParam points to a record.
    win::LRESULT HandleCustomMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                     win::BOOL& bHandled) override {
        if (uMsg == win::WM_KEYDOWN || uMsg == win::WM_KEYUP) {
            keysSeen.push_back(static_cast<win::UINT>(wParam));
        } else if (uMsg == HookCaptureLostMessage()) {
            ++captureLost;
        } else if (!win::GetRegisteredMessageName(uMsg).empty()) {
            Received r{uMsg, wParam, {}, {}};
            // The message number alone decides which record type lParam points to: the current
            // mode's mouse message carries a mouse record, and the rest are read as key records.
            // The cast would read the wrong layout if this test were wrong.
            if (HookMouseMessage(CDeviceHook::GetMode()) == uMsg)
                r.mouse = *reinterpret_cast<const MOUSEHOOKSTRUCTEX*>(lParam);
            else
                r.key = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
            hookMessages.push_back(r);
        }
        // Leaving the message unhandled lets it go on to the controls, so recording does not
        // change what the tests observe.
        bHandled = win::FALSE;
        return 0;
    }
};

// Builds the lParam of a key message: repeat count 1 in the low word, the scan code from bit 16,
// the extended flag in bit 24, and on release bits 30 and 31 (key was down, key goes up). The
// release of right Ctrl, scan 0x1D and extended, gives 0xC11D0001.
win::LPARAM KeyParam(win::UINT scan, bool extended, bool up) {
    unsigned long bits = 1 | (static_cast<unsigned long>(scan) << 16);
    if (extended)
        bits |= 1ul << 24;
    if (up)
        bits |= 3ul << 30;
    return static_cast<win::LPARAM>(bits);
}

class DeviceHookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wnd.Create(nullptr, u"capture", win::WS_POPUP | win::WS_VISIBLE, 0, 40, 30, 300, 200);
        driver.Pump();
    }
    // The hook is stopped while its target window still exists. Tests that stopped it themselves
    // are not disturbed, since a second stop just returns 0.
    void TearDown() override {
        hook.StopHook();
        wnd.Close(0);
        driver.Pump();
    }
    void Key(win::UINT vk, win::UINT scan, bool extended, bool up = false) {
        driver.Deliver(wnd.GetHWND(), up ? win::WM_KEYUP : win::WM_KEYDOWN, vk,
                       KeyParam(scan, extended, up));
        driver.Pump();
    }

    dui::testing::UiDriver driver;
    CaptureWnd wnd;
    CDeviceHook hook;
};

TEST_F(DeviceHookTest, KeysBecomeTheModesMessageAndAreWithheldButLockKeys) {
    // A result of 1 means the capture runs; 0 means it could not start.
    ASSERT_EQ(hook.StartHook(HOOK_KEY_SINGLEKEY, wnd.GetHWND(), true, true), 1);
    Key(0xA3, 0x1D, true);        // right Ctrl
    Key(0xA3, 0x1D, true, true);  // its release
    Key(win::VK_CAPITAL, 0x3A, false);
    ASSERT_EQ(wnd.hookMessages.size(), 3u);
    const win::UINT single = win::RegisterWindowMessageW(u"WM_HOOK_KEY_SINGLEKEY_MSG");
    EXPECT_EQ(wnd.hookMessages[0].message, single);
    EXPECT_EQ(wnd.hookMessages[0].wParam, win::WM_KEYDOWN);
    EXPECT_EQ(wnd.hookMessages[0].key.vkCode, 0xA3u);
    EXPECT_EQ(wnd.hookMessages[0].key.scanCode, 0x1Du);
    // The record's flags follow from the lParam built by KeyParam: bit 24 gives the extended flag,
    // and the release adds the up flag.
    EXPECT_EQ(wnd.hookMessages[0].key.flags, win::LLKHF_EXTENDED);
    EXPECT_EQ(wnd.hookMessages[1].wParam, win::WM_KEYUP);
    EXPECT_EQ(wnd.hookMessages[1].key.flags, win::LLKHF_EXTENDED | win::LLKHF_UP);
    // Caps Lock is reported and still goes on; right Ctrl reached no control.
    EXPECT_EQ(wnd.keysSeen, (std::vector<win::UINT>{win::VK_CAPITAL}));
}

TEST_F(DeviceHookTest, RecordingModesReportButtonsThatStillReachTheButtons) {
    ASSERT_EQ(hook.StartHook(HOOK_KEY_KBMACRO, wnd.GetHWND(), true, true), 1);
    // Starting another mode replaces the first: one capture, now in mode 8.
    ASSERT_EQ(hook.StartHook(HOOK_KEY_KBMACROPREVIOUS, wnd.GetHWND(), true, true), 1);
    EXPECT_TRUE(CDeviceHook::IsKeyCaptureActive());
    EXPECT_TRUE(CDeviceHook::IsMouseReportActive());
    dui::testing::NotifyRecorder rec(&wnd.GetPaintManager());
    ASSERT_TRUE(driver.Click(wnd.GetHWND(), u"btn"));
    // The high word of wParam names the X button, here the second, and comes back in the high word
    // of mouseData. The point 5, 6 is relative to the window, so the record should hold 40 + 5 and
    // 30 + 6.
    driver.Deliver(wnd.GetHWND(), win::WM_XBUTTONDOWN, static_cast<win::WPARAM>(2) << 16,
                   win::MAKELPARAM(5, 6));
    driver.Pump();

    const win::UINT previous = win::RegisterWindowMessageW(u"WM_HOOK_KEY_MSMACROPREVIOUS_MSG");
    // The click accounts for two messages, down and up, and the X button for the third.
    ASSERT_EQ(wnd.hookMessages.size(), 3u);
    EXPECT_EQ(wnd.hookMessages[0].message, previous);
    EXPECT_EQ(wnd.hookMessages[0].wParam, win::WM_LBUTTONDOWN);
    EXPECT_EQ(wnd.hookMessages[1].wParam, win::WM_LBUTTONUP);
    EXPECT_EQ(wnd.hookMessages[2].wParam, win::WM_XBUTTONDOWN);
    EXPECT_EQ(wnd.hookMessages[2].mouse.mouseData >> 16, 2u);
    // Screen coordinates: the window stands at 40, 30.
    EXPECT_EQ(wnd.hookMessages[2].mouse.pt.x, 45);
    EXPECT_EQ(wnd.hookMessages[2].mouse.pt.y, 36);
    // The report to the window did not swallow the click: the button still raised its own
    // notification.
    EXPECT_EQ(rec.Events({"click"}), (std::vector<std::string>{"click:btn"}));
}

TEST_F(DeviceHookTest, SingleKeyModeReportsNoButtons) {
    ASSERT_EQ(hook.StartHook(HOOK_KEY_SINGLEKEY, wnd.GetHWND(), true, true), 1);
    ASSERT_TRUE(driver.Click(wnd.GetHWND(), u"btn"));
    EXPECT_TRUE(wnd.hookMessages.empty());
}

TEST_F(DeviceHookTest, FocusLeavingForAnotherClientEndsTheCapture) {
    ASSERT_EQ(hook.StartHook(HOOK_KEY_SINGLEKEY, wnd.GetHWND(), true, true), 1);
    // A zero wParam means that no window of this program receives the focus.
    driver.Deliver(wnd.GetHWND(), win::WM_KILLFOCUS, 0, 0);
    driver.Pump();
    EXPECT_FALSE(CDeviceHook::IsKeyCaptureActive());
    EXPECT_FALSE(CDeviceHook::IsMouseReportActive());
    EXPECT_EQ(wnd.captureLost, 1);  // the window hears that its capture ended
    // With the capture gone the key takes the ordinary way: no hook message, and the window
    // procedure sees it.
    Key('A', 0x1E, false);
    EXPECT_TRUE(wnd.hookMessages.empty());
    EXPECT_EQ(wnd.keysSeen, (std::vector<win::UINT>{'A'}));
    // The capture has already ended by itself, so there is nothing left to stop and the result is
    // 0, not 1.
    EXPECT_EQ(hook.StopHook(), 0);
}

TEST_F(DeviceHookTest, StopAndFailedStart) {
    EXPECT_EQ(hook.StopHook(), 0);  // nothing started
    // No window to capture: failure, and no half of the capture left behind.
    EXPECT_EQ(hook.StartHook(HOOK_KEY_KBMACRO, nullptr, true, true), 0);
    EXPECT_FALSE(CDeviceHook::IsKeyCaptureActive());
    EXPECT_FALSE(CDeviceHook::IsMouseReportActive());
    // The failed start must not block the hook: the same object starts normally once it gets a
    // window.
    ASSERT_EQ(hook.StartHook(HOOK_KEY_SINGLEKEY, wnd.GetHWND(), true, true), 1);
    EXPECT_EQ(hook.StopHook(), 1);
    Key('A', 0x1E, false);
    EXPECT_TRUE(wnd.hookMessages.empty());
}

// The driver and the hook are declared outside the inner scope, so both outlive the window. The
// hook then holds a handle to a window that no longer exists, and the stop must still return 1 and
// clear the capture.
TEST(DeviceHookLifetime, AStaleTargetIsToleratedByTheStop) {
    dui::testing::UiDriver driver;
    CDeviceHook hook;
    {
        CaptureWnd wnd;
        wnd.Create(nullptr, u"capture", win::WS_POPUP | win::WS_VISIBLE, 0);
        driver.Pump();
        ASSERT_EQ(hook.StartHook(HOOK_KEY_SINGLEKEY, wnd.GetHWND(), true, false), 1);
    }  // the window and its paint manager are gone
    EXPECT_EQ(hook.StopHook(), 1);
    EXPECT_FALSE(CDeviceHook::IsKeyCaptureActive());
}

}  // namespace
}  // namespace editor
