// The main window's ways in, clicked as a user clicks them (mouse input through the window's
// message loop): the light-control switch of the title bar, the no-device panel's button, each
// built-in device's lighting with one click, and the game-mode page of the device settings window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/device_set_wnd.h"
#include "main_wnd_test_support.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "platform/win/window.h"
#include "support/param_name.h"
#include "ui/control_factories.h"

namespace app {
namespace {

using testing::MainWndTest;

// Runs no device settings window: remembers what it was asked to open.
class WaysInWnd : public testing::TestMainWnd {
  public:
    DeviceSetOutcome RunDeviceSetWnd(const DeviceSetTarget& target) override {
        if (record) {
            targets.push_back(target);
            return {};
        }
        return TestMainWnd::RunDeviceSetWnd(target);
    }
    bool record = true;
    std::vector<DeviceSetTarget> targets;
};

class MainWndWaysInTest : public MainWndTest {
  protected:
    MainWndWaysInTest() { ui::RegisterUiControls(); }

    WaysInWnd& Start() {
        auto owned = std::make_unique<WaysInWnd>();
        WaysInWnd& w = *owned;
        window = std::move(owned);
        window->Create(nullptr, u" ", kMainWindowStyle, 0, 0, 0, kMainWindowWidth,
                       kMainWindowHeight);
        driver.Pump();
        EXPECT_TRUE(DriveUntil([&] { return Visible(); }));
        return w;
    }
    // Shows the built-in device tab `index` (mouse, keyboard, pad, headset, hub).
    void ShowTab(int index) {
        auto* tabs = dynamic_cast<dui::CTabLayoutUI*>(Find(u"velmo_device_switch"));
        ASSERT_NE(tabs, nullptr);
        tabs->SelectItem(index);
        driver.Pump();
    }
};

TEST_F(MainWndWaysInTest, TheTitleBarSwitchHandsLightControlOverAndBack) {
    Start();
    const win::HWND hwnd = window->GetHWND();
    auto* option = dynamic_cast<dui::COptionUI*>(Find(u"control_light_status"));
    ASSERT_NE(option, nullptr);
    ASSERT_TRUE(window->IsLightControlOn());
    ASSERT_TRUE(driver.Click(hwnd, u"control_light_status"));
    EXPECT_FALSE(window->IsLightControlOn());
    EXPECT_TRUE(option->IsSelected()) << "selected shows light control off";
    ASSERT_TRUE(driver.Click(hwnd, u"control_light_status"));
    EXPECT_TRUE(window->IsLightControlOn());
    EXPECT_FALSE(option->IsSelected());
}

TEST_F(MainWndWaysInTest, TheNoDevicePanelsButtonPutsTheWindowAway) {
    Start();
    ASSERT_TRUE(Find(u"No_device_Link")->IsVisible());
    ASSERT_TRUE(driver.Click(window->GetHWND(), u"nodevice_ok_btn"));
    // Hidden to the tray, or minimised where no tray icon could be made.
    EXPECT_TRUE(!Visible() || win::IsIconic(window->GetHWND()) != win::FALSE);
}

struct LightingClick {
    const char* name;
    int tab;
    const char16_t* control;
    int deviceKind;
    int zones;
    int onlyZone;  // -1: every zone is edited
    friend void PrintTo(const LightingClick& c, std::ostream* os) { *os << c.name; }
};

class LightingByClickTest : public MainWndWaysInTest,
                            public ::testing::WithParamInterface<LightingClick> {};

// One click on a visible control opens a built-in device's lighting.
TEST_P(LightingByClickTest, OneClickOpensTheDevicesLighting) {
    const LightingClick& c = GetParam();
    ext::HeadsetAudioStandIn::Instance().SetHeadsetPresent(true);
    WaysInWnd& w = Start();
    for (const char* model : {"keyboard", "mouse", "pad", "hub"})
        Plug(model);
    ASSERT_TRUE(DriveUntil([&] { return !Find(u"No_device_Link")->IsVisible(); }));
    ShowTab(c.tab);
    ASSERT_TRUE(driver.Click(w.GetHWND(), c.control));
    ASSERT_EQ(w.targets.size(), 1u);
    const DeviceSetTarget& target = w.targets.front();
    EXPECT_EQ(target.pageFlags, kDeviceSetLighting);
    EXPECT_EQ(target.deviceKind, c.deviceKind);
    std::vector<win::BYTE> zones(static_cast<std::size_t>(c.zones), c.onlyZone < 0 ? 1 : 0);
    if (c.onlyZone >= 0)
        zones[static_cast<std::size_t>(c.onlyZone)] = 1;
    EXPECT_EQ(target.zones, zones);
}

INSTANTIATE_TEST_SUITE_P(
    BuiltinDevices, LightingByClickTest,
    ::testing::Values(LightingClick{"KeyboardButton", 1, u"velmokb_light_btn", 1, 126, -1},
                      LightingClick{"MouseButton", 0, u"velmoms_light_btn", 2, 26, -1},
                      LightingClick{"MouseLed", 0, u"velmoms_dkey_18", 2, 26, -1},
                      LightingClick{"PadButton", 2, u"velmomp_light_btn", 3, 15, -1},
                      LightingClick{"PadLed", 2, u"mp_dkey_9", 3, 15, -1},
                      LightingClick{"HubButton", 4, u"velmohub_light_btn", 5, 12, -1},
                      LightingClick{"HubZone", 4, u"velmohub_key_3", 5, 12, 3},
                      LightingClick{"HeadsetButton", 3, u"velmoheadset_light_btn", 4, 1, -1},
                      LightingClick{"HeadsetLed", 3, u"velmoheadset_dkey_0", 4, 1, -1}),
    test_support::ParamName());

// The game-mode overview opens the device settings window on its game-mode page alone.
TEST_F(MainWndWaysInTest, TheGameModePageOfTheDeviceSettingsWindowOpensFromTheOverview) {
    WaysInWnd& w = Start();
    w.record = false;
    w.ShowGameModeOverview();
    driver.Pump();
    bool gameModesShown = false;
    bool keysShown = true;
    driver.AnswerModal(u"DeviceSetWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& wnd) {
        auto* option =
            dynamic_cast<dui::COptionUI*>(d.FindControl(wnd.GetHWND(), u"game_select_option"));
        gameModesShown = option != nullptr && option->IsVisible() && option->IsSelected();
        keysShown = d.FindControl(wnd.GetHWND(), u"button_select_option")->IsVisible();
        wnd.Close(0);
    });
    ASSERT_TRUE(driver.Click(w.GetHWND(), u"gm_manage_btn"));
    EXPECT_TRUE(gameModesShown);
    EXPECT_FALSE(keysShown);
    EXPECT_TRUE(driver.UnansweredModals().empty());
}

}  // namespace
}  // namespace app
