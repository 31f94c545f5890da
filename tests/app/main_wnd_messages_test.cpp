// The main window's messages: first-start seeding by window initialisation, light-control
// requests of other applications, activation, sleep and resume, display changes and the tray icon.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/data/data_folders.h"
#include "app/data/language_settings.h"
#include "app/main_wnd_message_ids.h"
#include "app/main_wnd_timers.h"
#include "main_wnd_test_support.h"
#include "platform/win/constants.h"
#include "platform/win/registered_message.h"
#include "platform/win/registry.h"
#include "platform/win/screen_metrics.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

using testing::MainWndTest;

class MainWndMessageTest : public MainWndTest {
  protected:
    win::LRESULT Send(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
        return win::SendMessage(window->GetHWND(), msg, wParam, lParam);
    }
    bool Armed(win::UINT_PTR id) { return win::KillTimer(window->GetHWND(), id) != win::FALSE; }
};

TEST_F(MainWndMessageTest, WindowInitialisationSeedsTheUserFolderAndOpensTheMessageFilter) {
    StartUp();
    const std::string folder = ui::GetUserDataFolder().ToUtf8();
    ASSERT_FALSE(folder.empty());
    for (const char* name : {"velmo_gm.config", "velmo_special_gm.config", "Default_Game1.json"})
        EXPECT_TRUE(std::filesystem::exists(folder + name)) << name;

    win::HKEY key = nullptr;
    const std::u16string keyName(kLanguageRegistryKey);
    ASSERT_EQ(win::RegOpenKeyExW(win::HKEY_CURRENT_USER, keyName.c_str(), 0, win::KEY_READ, &key),
              static_cast<win::LONG>(win::ERROR_SUCCESS));
    win::RegCloseKey(key);

    EXPECT_TRUE(win::IsMessageFilterAllowed(g_uInstanceMsg));
    EXPECT_TRUE(win::IsMessageFilterAllowed(g_uUpdaterMsg));
    EXPECT_TRUE(win::IsMessageFilterAllowed(g_uLightControlNotifyMsg));
    EXPECT_FALSE(win::IsMessageFilterAllowed(g_uLightControlRequestMsg));
    for (std::size_t i = 0; i < g_uHookMessages.size(); ++i) {
        EXPECT_NE(g_uHookMessages[i], 0u) << i;
        EXPECT_TRUE(win::IsMessageFilterAllowed(g_uHookMessages[i])) << i;
    }
    // The right button's "down" name is registered twice and so is one message.
    EXPECT_EQ(g_uHookMessages[14], g_uHookMessages[18]);
    EXPECT_EQ(std::set<win::UINT>(g_uHookMessages.begin(), g_uHookMessages.end()).size(), 19u);
}

TEST_F(MainWndMessageTest, LightControlRequestsSwitchOnlyForTheirOwnValues) {
    StartUp();
    struct Case {
        win::WPARAM wParam;
        win::LPARAM lParam;
        bool on;
    };
    const Case cases[] = {{1, 0, false}, {1, 7, false}, {2, 1, false}, {1, 1, true}, {0, 0, true}};
    for (const Case& c : cases) {
        Send(g_uLightControlRequestMsg, c.wParam, c.lParam);
        EXPECT_EQ(window->IsLightControlOn(), c.on) << c.wParam << "," << c.lParam;
    }
}

TEST_F(MainWndMessageTest, ABroadcastRequestReachesTheWindow) {
    StartUp();
    win::BroadcastSystemMessageW(win::BSF_POSTMESSAGE, nullptr, g_uLightControlRequestMsg, 1, 0);
    ASSERT_TRUE(PumpUntil([&] { return !window->IsLightControlOn(); }));
}

TEST_F(MainWndMessageTest, ActivationAndHoverDecideWhetherTheWindowCountsAsActive) {
    StartUp();
    Send(win::WM_MOUSEHOVER, 0, 0);
    EXPECT_TRUE(window->IsWindowActive());
    Send(win::WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(window->IsWindowActive());
    Send(win::WM_ACTIVATE, 1, 0);
    Send(win::WM_MOUSELEAVE, 0, 0);  // activated: leaving does not matter
    EXPECT_TRUE(window->IsWindowActive());
    Send(win::WM_ACTIVATE, 0, 0);
    EXPECT_FALSE(window->IsWindowActive());
}

TEST_F(MainWndMessageTest, WhileAsleepTimersWaitButAnUnpluggedDeviceIsStillReleased) {
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    ASSERT_TRUE(WaitForCaptureRest());
    Plug("mouse");
    ASSERT_TRUE(DriveUntil([&] { return window->GetChannel(2)->IsConnected(); }));

    Send(win::WM_POWERBROADCAST, win::PBT_APMSUSPEND, 0);
    EXPECT_FALSE(window->IsSystemAwake());
    Send(win::WM_TIMER, BATTERY_TIMER_ID, 0);
    EXPECT_FALSE(Armed(BATTERY_TIMER_ID));  // the tick did not run

    ASSERT_TRUE(WaitForCaptureRest());
    Unplug("mouse");
    ASSERT_TRUE(DriveUntil([&] { return !window->GetChannel(2)->IsConnected(); }));

    Send(win::WM_POWERBROADCAST, win::PBT_APMRESUMEAUTOMATIC, 0);
    EXPECT_TRUE(window->IsSystemAwake());
    Send(win::WM_TIMER, BATTERY_TIMER_ID, 0);
    EXPECT_TRUE(Armed(BATTERY_TIMER_ID));
}

TEST_F(MainWndMessageTest, ADisplayChangeRefitsTheWindowToTheNewMonitor) {
    auto metrics = std::make_shared<win::FixedScreenMetrics>();
    auto previous = win::InstallScreenMetrics(metrics);
    StartUp();
    driver.AdvanceClock(kFitWindowTimerMs);
    EXPECT_EQ(window->GetDpi(), 96);

    // The display backend reports the new mode to both views of the monitors.
    metrics->SetPrimarySize(2560, 1440);
    driver.Display().SetMonitors(
        {dui::MonitorInfo{{0, 0, 2560, 1440}, {0, 0, 2560, 1400}, 96, true}});
    Send(win::WM_DISPLAYCHANGE, 32, 0);
    driver.AdvanceClock(kFitWindowTimerMs);
    EXPECT_EQ(window->GetDpi(), 144);
    win::RECT rc{};
    win::GetWindowRect(window->GetHWND(), &rc);
    EXPECT_EQ(rc.right - rc.left, kMainWindowWidth * 144 / 96);
    // Centred on the monitor.
    EXPECT_EQ(rc.left + (rc.right - rc.left) / 2, 1280);
    win::InstallScreenMetrics(previous);
}

TEST_F(MainWndMessageTest, TrayClicksToggleTheWindowAndTheRightButtonAsksForTheMenu) {
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    Send(dui::CTrayIcon::kDefaultMessage, 0, win::WM_LBUTTONUP);
    EXPECT_FALSE(Visible());
    Send(dui::CTrayIcon::kDefaultMessage, 0, win::WM_LBUTTONUP);
    EXPECT_TRUE(Visible());
    Send(dui::CTrayIcon::kDefaultMessage, 0, win::WM_RBUTTONUP);
    EXPECT_TRUE(Armed(TRAY_MENU_TIMER_ID));
    // Opening again closes the previous menu first; a menu that cannot open takes itself away.
    Send(win::WM_TIMER, TRAY_MENU_TIMER_ID, 0);
    Send(win::WM_TIMER, TRAY_MENU_TIMER_ID, 0);
    driver.Pump();
    EXPECT_LE(dui::CMenuWnd::GetOpenMenus().size(), 1u);
}

TEST_F(MainWndMessageTest, TheTrayMenusExitEndsTheProgramWhileTheWindowIsInTheTray) {
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    // The icon's clicks arrive posted, as from the desktop's tray.
    ASSERT_TRUE(driver.Display().ClickTrayIcon(kAppIconResource, win::WM_LBUTTONUP));
    driver.Pump();
    ASSERT_FALSE(Visible());
    Send(UM_MOUSE_CORRECT_START, 0, 0);  // a calibration runs: no reason to stay
    ASSERT_TRUE(window->IsCalibrating());

    ASSERT_TRUE(driver.Display().ClickTrayIcon(kAppIconResource, win::WM_RBUTTONUP));
    driver.Pump();
    driver.AdvanceClock(kTrayMenuTimerMs);
    const auto menus = dui::CMenuWnd::GetOpenMenus();
    ASSERT_EQ(menus.size(), 1u);
    dui::CPaintManagerUI& menu = menus[0]->GetPaintManager();
    // The texts come from the language in use (English on a first start); the language entry
    // only shows it.
    dui::CControlUI* language = menu.FindControl(u"lan");
    ASSERT_NE(language, nullptr);
    EXPECT_FALSE(language->IsEnabled());
    EXPECT_EQ(language->GetText(), dui::CDuiString(u"Language: English"));
    dui::CControlUI* exit = menu.FindControl(u"exit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->GetText(), dui::CDuiString(u"Exit"));

    const win::HWND hwnd = window->GetHWND();
    ASSERT_TRUE(driver.ClickAt(menus[0]->GetHWND(), dui::testing::UiDriver::CenterOf(exit)));
    driver.Pump();
    EXPECT_FALSE(win::IsWindow(hwnd));
    EXPECT_FALSE(window->AreWorkersRunning());
    EXPECT_FALSE(window->IsTrayIconShown());
    EXPECT_TRUE(dui::CMenuWnd::GetOpenMenus().empty());
    int code = -1;
    EXPECT_TRUE(driver.QuitPosted(&code));
    EXPECT_EQ(code, 0);
    driver.TakeQuit();
}

TEST_F(MainWndMessageTest, ALanguageChangeSwitchesTextsAndFontsAndIsRemembered) {
    StartUp();
    dui::CResourceManager& resources = *dui::CResourceManager::GetInstance();
    const std::u16string defaultFolder =
        DefaultDataFolderOf(dui::CPaintManagerUI::GetInstancePath().str());
    struct Case {
        int index;
        const char16_t* name;
    };
    // Ends in the default language, so later tests of this process start as on a first start.
    for (const Case& c : {Case{0, u"cn"}, Case{1, u"en"}}) {
        Send(UWM_LANGUAGE_CHANGED_MSG, static_cast<win::WPARAM>(c.index), 0);
        EXPECT_EQ(window->GetLanguageIndex(), c.index);
        EXPECT_EQ(resources.GetLanguage(), dui::CDuiString(c.name));
        EXPECT_EQ(window->GetPaintManager().GetFontInfo(kDefaultFontId).sFontName,
                  dui::CDuiString(std::u16string(LanguageFontFace(c.index))));
        // Remembered for the next start.
        EXPECT_EQ(ReadLanguageIndex(profile::CJsonFile{}, defaultFolder), c.index);
        // The window answers two fixed texts by language itself; other ids stay with the file.
        const bool english = c.index == 1;
        EXPECT_EQ(resources.GetText(u"TitleText"),
                  dui::CDuiString(english ? u"Duilib Demo v1.1" : u"mouse"));
        EXPECT_EQ(resources.GetText(u"hometext"),
                  dui::CDuiString(english ? u"{a}Home Page{/a}" : u"{a}演示官网{/a}"));
        // The title a task bar shows follows the language.
        EXPECT_EQ(win::GetWindowText(window->GetHWND()),
                  english ? u"DrennockTessaloom gaming devices" : u"DrennockTessaloom 游戏外设");
    }
}

TEST_F(MainWndMessageTest, CalibrationHoldsTheMouseChannelsAndAppliesToTheSelectedGameMode) {
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    ASSERT_TRUE(WaitForCaptureRest());
    Plug("mouse");
    device::CHidReportChannel& mouse = *window->GetChannel(2);
    ASSERT_TRUE(DriveUntil([&] { return mouse.IsConnected(); }));

    Send(UM_MOUSE_CORRECT_START, 0, 0);
    EXPECT_TRUE(window->IsCalibrating());
    EXPECT_TRUE(mouse.m_bSuspended);
    // The start goes out on the calibration worker.
    ASSERT_TRUE(DriveUntil([&] { return set.Model("mouse")->CalibrationCount() == 1u; }));
    Send(device::UM_MOUSE_CORRECT_FAIL, 0, 0);
    EXPECT_FALSE(window->IsCalibrating());
    EXPECT_FALSE(mouse.m_bSuspended);

    window->gameModeSlot = 0;
    Send(UM_MOUSE_CORRECT_APPLY, 0x1A5, 0x3C);  // low bytes only
    ASSERT_TRUE(DriveUntil([&] {
        const auto memory = set.Model("mouse")->SettingsMemory();
        return memory.size() >= 68u && memory[66] == 0xA5 && memory[67] == 0x3C;
    }));
}

}  // namespace
}  // namespace app
