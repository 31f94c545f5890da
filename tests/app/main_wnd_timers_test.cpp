// The main window's timers: which ids repeat, which are killed, what the ready and light ticks
// arm, the key-cover message and the Rozur Eviz clock.
#include <gtest/gtest.h>

#include "app/app_messages.h"
#include "app/main_wnd_message_ids.h"
#include "app/main_wnd_timers.h"
#include "main_wnd_test_support.h"
#include "platform/dui/container.h"
#include "platform/dui/option.h"
#include "platform/dui/resource_manager.h"
#include "platform/win/clock.h"

namespace app {
namespace {

using testing::MainWndTest;

TEST(SpecialGmMessage, NoCoverLeavesAndEveryOtherCoverEnters) {
    struct Case {
        int cover;
        win::WPARAM wParam;
        win::LPARAM lParam;
    };
    const Case cases[] = {{1, 2, 1}, {2, 2, 2}, {3, 2, 3}, {4, 0, 3},
                          {0, 2, 3}, {5, 2, 3}, {-1, 2, 3}};
    for (const Case& c : cases) {
        const auto [wParam, lParam] = SpecialGmMessageForCover(c.cover);
        EXPECT_EQ(wParam, c.wParam) << c.cover;
        EXPECT_EQ(lParam, c.lParam) << c.cover;
    }
}

TEST(SmartEyesClock, ReportsEachSwitchOncePerMinuteAndSkipsTheSenseHour) {
    using Action = SmartEyesClock::Action;
    const SettingUsageStats stats;  // night 22:00 to 8:00, sense time 18:00
    struct Step {
        int hour;
        int minute;
        Action expected;
    };
    const Step steps[] = {
        {22, 0, Action::kNightStarts}, {22, 0, Action::kNone},  // once within the minute
        {22, 1, Action::kNone},        {22, 0, Action::kNightStarts},
        {22, 1, Action::kNone},        {8, 0, Action::kNightEnds},
        {8, 0, Action::kNone},         {18, 5, Action::kNone},  // the sense hour itself
        {10, 5, Action::kSenseEvent},  {10, 5, Action::kNone},
        {10, 6, Action::kNone},        {10, 10, Action::kNone},  // an even minute keeps the latch
        {10, 11, Action::kNone},       {10, 15, Action::kSenseEvent},
        {10, 17, Action::kNone},       {10, 30, Action::kNone},  // half hours are not sensed
        {11, 0, Action::kNone},
    };
    SmartEyesClock clock;
    for (const Step& step : steps) {
        EXPECT_EQ(clock.Tick(step.hour, step.minute, stats), step.expected)
            << step.hour << ":" << step.minute;
    }
}

// Records what the main window sends itself.
class SentRecorder : public dui::IMessageFilterUI {
  public:
    win::LRESULT MessageHandler(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                bool& bHandled) override {
        bHandled = false;
        if (uMsg == UWM_MOUSE_PROFILE_MSG || uMsg == UWM_KEYBOARD_PROFILE_MSG ||
            uMsg == UWM_SPECIAL_GM_MSG || uMsg == UWM_SETTING_CHANGED_MSG)
            sent.push_back({uMsg, wParam, lParam});
        return 0;
    }
    struct Sent {
        win::UINT msg;
        win::WPARAM wParam;
        win::LPARAM lParam;
        friend bool operator==(const Sent&, const Sent&) = default;
    };
    std::vector<Sent> sent;
};

class MainWndTimerTest : public MainWndTest {
  protected:
    void SetUp() override {
        StartUp();
        window->GetPaintManager().AddMessageFilter(&sent);
    }
    // The recorder goes before the base class ends the window, which still handles messages.
    ~MainWndTimerTest() override {
        if (window)
            window->GetPaintManager().RemoveMessageFilter(&sent);
    }
    void Tick(win::UINT_PTR id) { win::SendMessage(window->GetHWND(), win::WM_TIMER, id, 0); }
    // True when the timer was armed; disarms it.
    bool Armed(win::UINT_PTR id) { return win::KillTimer(window->GetHWND(), id) != win::FALSE; }

    SentRecorder sent;
};

TEST_F(MainWndTimerTest, WindowInitialisationArmsTheFitAndTheClockTimers) {
    EXPECT_TRUE(Armed(FIT_WINDOW_TIMER_ID));
    EXPECT_TRUE(Armed(SMARTEYES_CLOCK_TIMER_ID));
}

TEST_F(MainWndTimerTest, TheFitRestoresAWindowHiddenInTheTrayAndLeavesItHidden) {
    const win::HWND hwnd = window->GetHWND();
    struct Case {
        win::WPARAM before;  // system command before the window is hidden; 0: none
        const char* name;
    };
    const Case cases[] = {
        {0, "normal"}, {win::SC_MAXIMIZE, "maximised"}, {win::SC_MINIMIZE, "minimised"}};
    for (const Case& c : cases) {
        win::ShowWindow(hwnd, win::SW_SHOW);
        if (c.before != 0)
            win::SendMessage(hwnd, win::WM_SYSCOMMAND, c.before, 0);
        win::ShowWindow(hwnd, win::SW_HIDE);
        Tick(FIT_WINDOW_TIMER_ID);
        EXPECT_FALSE(win::IsWindowVisible(hwnd)) << c.name;
        EXPECT_FALSE(win::IsZoomed(hwnd)) << c.name;
        EXPECT_FALSE(win::IsIconic(hwnd)) << c.name;
    }
}

TEST_F(MainWndTimerTest, UnknownIdsAreKilledButTheIdleTimerKeepsTicking) {
    const win::HWND hwnd = window->GetHWND();
    win::SetTimer(hwnd, 4242, 10, nullptr);
    win::SetTimer(hwnd, kIdleTimerId, kIdleTimerMs, nullptr);
    Tick(4242);
    Tick(kIdleTimerId);
    EXPECT_FALSE(Armed(4242));
    EXPECT_TRUE(Armed(kIdleTimerId));
}

TEST_F(MainWndTimerTest, ReadyTicksStartTheLightOutputAndTheStatusReads) {
    struct Case {
        win::UINT_PTR ready;
        win::UINT_PTR light;
        bool statusReads;
    };
    const Case cases[] = {
        {KEYBOARD_OPEN_TIMER_ID, KEYBOARD_LIGHT_TIMER_ID, false},
        {MOUSE_OPEN_TIMER_ID, MOUSE_LIGHT_TIMER_ID, true},
        {MOUSEPAD_OPEN_TIMER_ID, MOUSEPAD_LIGHT_TIMER_ID, true},
        {HEADSET_OPEN_TIMER_ID, HEADSET_LIGHT_TIMER_ID, false},
        {HUB_OPEN_TIMER_ID, HUB_LIGHT_TIMER_ID, false},
    };
    for (const Case& c : cases) {
        Armed(BATTERY_TIMER_ID);
        Tick(c.ready);
        EXPECT_TRUE(Armed(c.light)) << c.ready;
        EXPECT_EQ(Armed(BATTERY_TIMER_ID), c.statusReads) << c.ready;
    }
}

TEST_F(MainWndTimerTest, LightTimersStopWithoutTheirDeviceAndStatusReadsRepeat) {
    for (const LightTimer& light : kLightTimers) {
        Tick(light.id);
        EXPECT_FALSE(Armed(light.id)) << light.id;
    }
    Tick(BATTERY_TIMER_ID);
    EXPECT_TRUE(Armed(BATTERY_TIMER_ID));
}

// The ready tick arms the light timer; it then repeats through its ticks.
TEST_F(MainWndTimerTest, LightTimerRunsWhileItsDeviceIsPlugged) {
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    Plug("mouse");
    ASSERT_TRUE(DriveUntil([&] { return window->GetChannel(2)->IsConnected(); }));
    Tick(MOUSE_OPEN_TIMER_ID);
    Tick(MOUSE_LIGHT_TIMER_ID);
    Tick(MOUSE_LIGHT_TIMER_ID);
    EXPECT_TRUE(Armed(MOUSE_LIGHT_TIMER_ID));
}

// A preview is painted only while it can be seen; it then shows the frame of that moment.
TEST_F(MainWndTimerTest, APreviewIsPaintedOnlyWhileItCanBeSeen) {
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    Plug("mouse");
    ASSERT_TRUE(DriveUntil([&] { return window->GetChannel(2)->IsConnected(); }));
    const win::HWND hwnd = window->GetHWND();
    dui::CControlUI* led = nullptr;
    for (dui::CControlUI* control : window->GetLightPreview(PreviewDevice::kMouse).leds)
        led = led != nullptr ? led : control;
    ASSERT_NE(led, nullptr);
    ASSERT_EQ(window->GetSelectedOption(), 0) << "the mouse's entry";
    win::SendMessage(hwnd, win::WM_ACTIVATE, 0, 0);
    Tick(MOUSE_OPEN_TIMER_ID);
    // A colour no frame paints with that alpha: it stays until the preview is painted.
    led->SetChangerColor(0x123456);
    led->SetChangerAlpha(77);
    Tick(MOUSE_LIGHT_TIMER_ID);
    EXPECT_EQ(led->GetChangerColor(), 0x123456u) << "not painted in an inactive window";

    win::SendMessage(hwnd, win::WM_ACTIVATE, 1, 0);
    driver.Pump();
    Tick(MOUSE_LIGHT_TIMER_ID);
    EXPECT_FALSE(led->GetChangerColor() == 0x123456u && led->GetChangerAlpha() == 77);
    // The next pass draws the preview's controls again, not the whole window.
    driver.Pump();
    const win::RECT area = driver.Display().PaintArea(hwnd);
    const win::RECT pos = led->GetPos();
    EXPECT_NE(area, win::RECT{});
    EXPECT_TRUE(area.left <= pos.left && area.top <= pos.top && area.right >= pos.right &&
                area.bottom >= pos.bottom);
}

// With light control handed to another application and the window inactive a light tick would
// neither send nor repaint: the timer rests, and comes back with either.
TEST_F(MainWndTimerTest, LightTimersRestWhileTheirTickWouldDoNothing) {
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    Plug("mouse");
    ASSERT_TRUE(DriveUntil([&] { return window->GetChannel(2)->IsConnected(); }));
    const win::HWND hwnd = window->GetHWND();
    win::SendMessage(hwnd, win::WM_ACTIVATE, 0, 0);
    win::SendMessage(hwnd, g_uLightControlRequestMsg, 1, 0);
    Tick(MOUSE_OPEN_TIMER_ID);
    EXPECT_FALSE(Armed(MOUSE_LIGHT_TIMER_ID)) << "ready, but nothing to send or repaint";

    win::SendMessage(hwnd, win::WM_ACTIVATE, 1, 0);
    EXPECT_TRUE(Armed(MOUSE_LIGHT_TIMER_ID)) << "the preview repaints in an active window";
    win::SendMessage(hwnd, win::WM_ACTIVATE, 0, 0);
    Tick(MOUSE_LIGHT_TIMER_ID);
    EXPECT_FALSE(Armed(MOUSE_LIGHT_TIMER_ID));
    win::SendMessage(hwnd, g_uLightControlRequestMsg, 1, 1);
    EXPECT_TRUE(Armed(MOUSE_LIGHT_TIMER_ID)) << "frames go out again";

    Unplug("mouse");
    ASSERT_TRUE(DriveUntil([&] { return !window->GetChannel(2)->IsConnected(); }));
    Tick(MOUSE_LIGHT_TIMER_ID);
    win::SendMessage(hwnd, win::WM_ACTIVATE, 1, 0);
    EXPECT_FALSE(Armed(MOUSE_LIGHT_TIMER_ID)) << "gone with its device until the next ready tick";
}

// The user's light switch toggles the flag whatever state the switch shows, shows it, and when it
// gives light control back the resting light timer runs again.
TEST_F(MainWndTimerTest, TheLightSwitchTogglesControlAndWakesTheRestingTimers) {
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    Plug("mouse");
    ASSERT_TRUE(DriveUntil([&] { return window->GetChannel(2)->IsConnected(); }));
    auto* option = dynamic_cast<dui::COptionUI*>(Find(u"control_light_status"));
    ASSERT_NE(option, nullptr);
    auto toggle = [&] {
        dui::TNotifyUI msg;
        msg.sType = u"selectchanged";
        msg.pSender = option;
        window->Notify(msg);
    };
    auto Text = [](const char16_t* key) {
        return dui::CResourceManager::GetInstance()->GetText(key);
    };
    const win::HWND hwnd = window->GetHWND();
    win::SendMessage(hwnd, win::WM_ACTIVATE, 0, 0);
    Tick(MOUSE_OPEN_TIMER_ID);
    ASSERT_TRUE(Armed(MOUSE_LIGHT_TIMER_ID));

    toggle();
    EXPECT_FALSE(window->IsLightControlOn());
    EXPECT_TRUE(option->IsSelected());
    EXPECT_EQ(option->GetToolTip(), Text(u"no_control_light_text"));
    Tick(MOUSE_LIGHT_TIMER_ID);
    EXPECT_FALSE(Armed(MOUSE_LIGHT_TIMER_ID)) << "nothing to send in an inactive window";

    option->Selected(false, false);  // the switch's own state does not decide
    toggle();
    EXPECT_TRUE(window->IsLightControlOn());
    EXPECT_FALSE(option->IsSelected());
    EXPECT_EQ(option->GetToolTip(), Text(u"control_light_text"));
    EXPECT_TRUE(Armed(MOUSE_LIGHT_TIMER_ID)) << "frames go out again";
}

TEST_F(MainWndTimerTest, ProfileAndCoverTicksSendTheirMessages) {
    Tick(device::MOUSE_PROFILE_TIMER_ID);
    Tick(device::KEYBOARD_PROFILE_TIMER_ID);
    Tick(SPECIAL_GM_TIMER_ID);  // no cover: leave the special game mode
    const std::vector<SentRecorder::Sent> expected = {
        {UWM_MOUSE_PROFILE_MSG, 0, 0},
        {UWM_KEYBOARD_PROFILE_MSG, 0, 0},
        {UWM_SPECIAL_GM_MSG, 0, 3},
    };
    EXPECT_EQ(sent.sent, expected);
}

TEST_F(MainWndTimerTest, TheClockReportsTheNightStartOnceAndRearms) {
    win::SYSTEMTIME night{};
    night.wYear = 2026;
    night.wMonth = 12;
    night.wDay = 17;
    night.wHour = 22;
    driver.Clock().SetLocalTime(night);
    Tick(SMARTEYES_CLOCK_TIMER_ID);
    Tick(SMARTEYES_CLOCK_TIMER_ID);
    const std::vector<SentRecorder::Sent> expected = {
        {UWM_SETTING_CHANGED_MSG, kNightSettingChange, 0}};
    EXPECT_EQ(sent.sent, expected);
    EXPECT_TRUE(Armed(SMARTEYES_CLOCK_TIMER_ID));
}

}  // namespace
}  // namespace app
