// The main window's timer ticks call the operations of the device, lighting and Rozur Eviz
// subsystems: which tick calls which, and light frames only while the light control is ours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_messages.h"
#include "app/main_wnd_timers.h"
#include "device/device_thread_messages.h"
#include "main_wnd_test_support.h"
#include "platform/win/clock.h"
#include "recording_main_wnd.h"

namespace app {
namespace {

using testing::RecordingMainWnd;

// Sends timer messages straight to a recording window and compares the operation names it logged,
// in order, with the expected list. The log keeps growing until a test clears it, so a comparison
// covers everything since the last clear. The light control flag and the local time are set
// through the window message and the manual clock before the ticks that depend on them.
struct TickCase {
    const char* name;
    win::UINT_PTR id;
    // The exact log text, arguments included; an empty list means that the tick must log nothing
    // at all.
    std::vector<std::string> calls;
};

// The rows run in this order against one window, so state left by one tick is still there for the
// next. NoCover expects (0,3), the pair that leaves the special game mode.
const TickCase kTicks[] = {
    // The uploads follow the key-map reads' answers (main_wnd_builtin_devices_test.cpp).
    {"KeyboardReady",
     KEYBOARD_OPEN_TIMER_ID,
     {"ReadKeyboardKeyMap", "LoadSettingPages", "LoadKeyboardLightSettings",
      "RefreshKeyboardKeyTips(0,0)"}},
    {"MouseReady",
     MOUSE_OPEN_TIMER_ID,
     {"ReadMouseKeyMap", "LoadSettingPages", "FillKeyInfoList(0,0)"}},
    {"PadReady", MOUSEPAD_OPEN_TIMER_ID, {}},
    {"HeadsetReady", HEADSET_OPEN_TIMER_ID, {"LoadHeadsetLightSettings"}},
    {"HubReady", HUB_OPEN_TIMER_ID, {}},
    {"Status", BATTERY_TIMER_ID, {"ReadMouseStatus", "ReadMousePadStatus"}},
    {"MouseProfile",
     device::MOUSE_PROFILE_TIMER_ID,
     {"ReadMouseProfile", "OnDeviceProfileSwitched(0,0)"}},
    {"KeyboardProfile",
     device::KEYBOARD_PROFILE_TIMER_ID,
     {"ReadKeyboardProfile", "RefreshDevicePages"}},
    {"NoCover", SPECIAL_GM_TIMER_ID, {"OnSpecialGameMode(0,3)"}},
    {"KeyboardLight", KEYBOARD_LIGHT_TIMER_ID, {"SendKeyboardLightFrame"}},
    {"MouseLight", MOUSE_LIGHT_TIMER_ID, {"SendMouseLightFrame"}},
    {"PadLight", MOUSEPAD_LIGHT_TIMER_ID, {"SendMousePadLightFrame"}},
    {"HeadsetLight", HEADSET_LIGHT_TIMER_ID, {"SendHeadsetLightFrame"}},
    {"HubLight", HUB_LIGHT_TIMER_ID, {"SendHubLightFrame"}},
    {"Unknown", 4242, {}},
};

class TickOperationsTest : public testing::MainWndTest {
  protected:
    // The message is handled before the call returns, so the log can be read at once, with no
    // timer armed and no clock moved.
    void Tick(win::UINT_PTR id) { win::SendMessage(window->GetHWND(), win::WM_TIMER, id, 0); }
};

TEST_F(TickOperationsTest, EachTickCallsItsOperationsInOrder) {
    RecordingMainWnd& recording = testing::StartRecording(window, driver);
    for (const TickCase& c : kTicks) {
        recording.calls.clear();
        Tick(c.id);
        EXPECT_EQ(recording.calls, c.calls) << c.name;
    }
}

TEST_F(TickOperationsTest, WithTheLightControlGivenAwayLightTicksSendNothing) {
    RecordingMainWnd& recording = testing::StartRecording(window, driver);
    win::SendMessage(window->GetHWND(), g_uLightControlRequestMsg, 1, 0);
    for (const LightTimer& light : kLightTimers)
        Tick(light.id);
    // Nothing is cleared before this check, so it also shows that giving the control away logs no
    // operation.
    EXPECT_TRUE(recording.calls.empty());
    win::SendMessage(window->GetHWND(), g_uLightControlRequestMsg, 1, 1);
    Tick(MOUSE_LIGHT_TIMER_ID);
    EXPECT_EQ(recording.calls, std::vector<std::string>{"SendMouseLightFrame"});
}

TEST_F(TickOperationsTest, TheClockRunsTheSenseEventOncePerSenseMinute) {
    RecordingMainWnd& recording = testing::StartRecording(window, driver);
    win::SYSTEMTIME at{};
    at.wYear = 2026;
    at.wMonth = 12;
    at.wDay = 17;
    at.wHour = 14;
    at.wMinute = 5;
    // 14:05 is a minute that raises the sense event; with the default settings 18:05 would not, as
    // the sense hour itself is skipped.
    driver.Clock().SetLocalTime(at);
    Tick(SMARTEYES_CLOCK_TIMER_ID);
    Tick(SMARTEYES_CLOCK_TIMER_ID);  // the same minute: once
    EXPECT_EQ(recording.calls, std::vector<std::string>{"SmartEyeSenseEvent"});
    // KillTimer succeeds only for an existing timer, so this shows that the clock is still armed
    // after its ticks.
    EXPECT_NE(win::KillTimer(window->GetHWND(), SMARTEYES_CLOCK_TIMER_ID), win::FALSE);
}

}  // namespace
}  // namespace app
