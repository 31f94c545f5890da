// The device page editors of the main window over simulated page devices: the key editor on a
// page's key with the real device settings window, the logo editor's guard, restoring a page's
// defaults, and the macro names.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/device_catalogue.h"
#include "device/device_slot_list.h"
#include "editor/device_set_wnd.h"
#include "main_wnd_test_support.h"
#include "pages/sorvanel_usb_device.h"
#include "platform/win/constants.h"
#include "platform/win/input_settings.h"
#include "profile/json_file.h"
#include "sim/command_interface.h"
#include "ui/control_factories.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

using testing::MainWndTest;

constexpr int Code(int type, int p1, int p2) {
    return type << 16 | p1 << 8 | p2;
}

class PageEditorsTest : public MainWndTest {
  protected:
    PageEditorsTest() {
        ui::RegisterUiControls();
        set = sim::DeviceSet::FromList("mouse350,keyboard-r58");
    }
    ~PageEditorsTest() override { window.reset(); }

    // Starts the window with `model` plugged in and its page selected.
    pages::CSorvanelUSBDevice* StartWith(std::string_view model) {
        StartUp();
        EXPECT_TRUE(DriveUntil([&] { return Visible(); }));
        // The current profile starts as the shipped default game.
        EXPECT_EQ(file.WriteJson(ProfilePath().view(), DefaultProfile()), 0);
        PlugAndWait(model, [&] {
            pages::CSorvanelUSBDevice* page = window->GetSelectedDevicePage();
            return page != nullptr && page->GetChannel()->IsConnected();
        });
        return window->GetSelectedDevicePage();
    }
    [[nodiscard]] dui::CDuiString ProfilePath() const {
        return ui::GetUserDataFolder() + window->GetProfileName() + u".json";
    }
    static int ProfileIndex(pages::CSorvanelUSBDevice& page) {
        const device::DeviceSlotRecord slot = page.GetSlotRecord();
        const int row = device::FindDeviceDescRow(slot.wVendorId, slot.wProductId,
                                                  page.GetDeviceType(), page.GetDeviceSubType());
        return device::g_DeviceDescTable[static_cast<std::size_t>(row)].nProfileDeviceIndex;
    }
    [[nodiscard]] Json::Value Profile() const { return file.ReadJson(ProfilePath().view()); }
    // Lets the page's device worker finish what a restore gave it.
    void Settle(pages::CSorvanelUSBDevice& page) {
        for (int i = 0; i < 2000 && !page.WaitDeviceIdle(1); ++i)
            driver.AdvanceClock(10);
        EXPECT_TRUE(page.WaitDeviceIdle(1));
    }
    // Replaces members of the page's node in the current profile and lets the page show them.
    void ChangeNode(pages::CSorvanelUSBDevice& page,
                    const std::function<void(Json::Value&)>& edit) {
        Json::Value changed = Profile();
        edit(changed["Device"][ProfileIndex(page)]);
        ASSERT_EQ(file.WriteJson(ProfilePath().view(), changed), 0);
        page.ReloadProfile();
        page.RefreshOptionUI();
    }
    [[nodiscard]] Json::Value DefaultProfile() const {
        return file.ReadJson(
            (dui::CPaintManagerUI::GetInstancePath() + u"DefaultData/DefaultGame.json").view());
    }

    profile::CJsonFile file;
};

TEST_F(PageEditorsTest, KeyEightOfTheLitMouseOpensKeysAndLightingAndSavesTheKey) {
    pages::CSorvanelUSBDevice* page = StartWith("mouse350");
    ASSERT_NE(page, nullptr);
    const int node = ProfileIndex(*page);
    ASSERT_FALSE(Profile()["Device"][node]["KeyList"][8].isNull());
    int zones = -1;
    bool whole = false;
    driver.AnswerModal(u"DeviceSetWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
        auto& settings = dynamic_cast<editor::CVelmoDeviceSetWnd&>(w);
        zones = settings.GetZoneCount();
        whole = settings.IsWholeDevice();
        EXPECT_TRUE(d.FindControl(w.GetHWND(), u"light_select_option")->IsVisible());
        EXPECT_TRUE(d.FindControl(w.GetHWND(), u"button_select_option")->IsVisible());
        // The window knows the model: this mouse has the special fire key.
        EXPECT_TRUE(d.FindControl(w.GetHWND(), u"check_function_42")->IsVisible());
        d.Select(w.GetHWND(), u"check_function_1");
        d.Click(w.GetHWND(), u"Okbtn");
    });
    window->OpenPageKeyEditor(8);
    EXPECT_EQ(zones, page->GetLedCount());
    EXPECT_TRUE(whole);
    EXPECT_EQ(Profile()["Device"][node]["KeyList"][8]["Assignment"].asInt(), Code(16, 2, 0));
    EXPECT_TRUE(driver.UnansweredModals().empty());
}

// A mouse must keep a key that clicks: the only left-click key is refused with a notice.
TEST_F(PageEditorsTest, TheOnlyLeftClickKeyOfAMousePageIsRefused) {
    pages::CSorvanelUSBDevice* page = StartWith("mouse350");
    ASSERT_NE(page, nullptr);
    dui::CDuiString notice;
    driver.AnswerModal(u"MsgWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& box) {
        notice = d.FindControl(box, u"MessageText")->GetText();
        d.Click(box, u"confirm_btn");
    });
    window->OpenPageKeyEditor(0);
    EXPECT_EQ(notice, dui::CResourceManager::GetInstance()->GetText(u"message_text_6"));
    EXPECT_TRUE(driver.UnansweredModals().empty());  // and no settings window was asked for
}

TEST_F(PageEditorsTest, TheLogoEditorStaysShutWhileThePageLightsInSync) {
    pages::CSorvanelUSBDevice* page = StartWith("mouse350");
    ASSERT_NE(page, nullptr);
    page->GetChannel()->m_bSynchro = 1;
    window->OpenPageLogoEditor();
    EXPECT_TRUE(driver.UnansweredModals().empty());
    page->GetChannel()->m_bSynchro = 0;
    driver.AnswerModalWithClose(u"DeviceSetWnd", 0);
    window->OpenPageLogoEditor();
    EXPECT_TRUE(driver.UnansweredModals().empty());
}

TEST_F(PageEditorsTest, RestoreAsksFirstThenTakesTheDefaultNode) {
    pages::CSorvanelUSBDevice* page = StartWith("keyboard-r58");
    ASSERT_NE(page, nullptr);
    const int node = ProfileIndex(*page);
    Json::Value changed = Profile();
    changed["Device"][node]["KeyList"][3]["Assignment"] = Code(16, 4, 0);
    ASSERT_EQ(file.WriteJson(ProfilePath().view(), changed), 0);
    page->ReloadProfile();

    driver.AnswerModalWithClose(u"MsgWnd", 0);
    window->RestoreDefaults();
    EXPECT_EQ(Profile()["Device"][node]["KeyList"][3]["Assignment"].asInt(), Code(16, 4, 0));
    driver.AnswerModalWithClose(u"MsgWnd", 1);
    window->RestoreDefaults();
    EXPECT_EQ(Profile()["Device"][node]["KeyList"][3]["Assignment"],
              DefaultProfile()["Device"][node]["KeyList"][3]["Assignment"]);
    // The key table goes to the keyboard on the page's worker; let it finish.
    Settle(*page);
}

// Each page offers its restore and its whole lighting as buttons a click reaches; a keyboard
// page and a mouse page alike.
TEST_F(PageEditorsTest, APagesRestoreAndLightingButtonsAreOneClickAway) {
    for (const char* model : {"mouse350", "keyboard-r58"}) {
        SCOPED_TRACE(model);
        pages::CSorvanelUSBDevice* page = StartWith(model);
        ASSERT_NE(page, nullptr);
        const win::HWND hwnd = window->GetHWND();
        const int node = ProfileIndex(*page);
        Json::Value changed = Profile();
        changed["Device"][node]["KeyList"][3]["Assignment"] = Code(16, 4, 0);
        ASSERT_EQ(file.WriteJson(ProfilePath().view(), changed), 0);
        page->ReloadProfile();

        driver.AnswerModalWithClose(u"MsgWnd", 1);
        // Every page has its own buttons: the selected page's are the ones shown.
        ASSERT_TRUE(driver.Click(hwnd, page->FindSubControl(u"default_btn")));
        EXPECT_EQ(Profile()["Device"][node]["KeyList"][3]["Assignment"],
                  DefaultProfile()["Device"][node]["KeyList"][3]["Assignment"]);
        Settle(*page);

        int zones = -1;
        bool lightingOnly = false;
        driver.AnswerModal(u"DeviceSetWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
            auto& settings = dynamic_cast<editor::CVelmoDeviceSetWnd&>(w);
            zones = settings.IsWholeDevice() ? settings.GetZoneCount() : 0;
            lightingOnly = d.FindControl(w.GetHWND(), u"light_select_option")->IsVisible() &&
                           !d.FindControl(w.GetHWND(), u"button_select_option")->IsVisible();
            w.Close(0);
        });
        ASSERT_TRUE(driver.Click(hwnd, page->FindSubControl(u"page_light_btn")));
        EXPECT_EQ(zones, page->GetLedCount());
        EXPECT_TRUE(lightingOnly);
        EXPECT_TRUE(driver.UnansweredModals().empty());
        window.reset();
        Unplug(model);
    }
}

// The mouse page keeps more than keys: its DPI stages come back too, in the file and on show.
TEST_F(PageEditorsTest, RestoreOnAMousePageBringsBackItsKeysAndDpiStages) {
    auto* page = dynamic_cast<pages::CSorvanelMouseDevice*>(StartWith("mouse350"));
    ASSERT_NE(page, nullptr);
    const int node = ProfileIndex(*page);
    const Json::Value defaults = DefaultProfile()["Device"][node];
    Json::Value changed = Profile();
    changed["Device"][node]["KeyList"][3]["Assignment"] = Code(16, 4, 0);
    changed["Device"][node]["DPIStages"]["StageDPIs"][0]["StageDPIX"] = 3200;
    ASSERT_EQ(file.WriteJson(ProfilePath().view(), changed), 0);
    page->ReloadProfile();
    page->RefreshOptionUI();
    ASSERT_EQ(page->GetDpiEditValue(0), 3200);

    driver.AnswerModalWithClose(u"MsgWnd", 1);
    window->RestoreDefaults();
    const Json::Value restored = Profile()["Device"][node];
    EXPECT_EQ(restored["KeyList"][3]["Assignment"], defaults["KeyList"][3]["Assignment"]);
    EXPECT_EQ(restored["DPIStages"]["StageDPIs"][0]["StageDPIX"],
              defaults["DPIStages"]["StageDPIs"][0]["StageDPIX"]);
    EXPECT_EQ(page->GetDpiEditValue(0), defaults["DPIStages"]["StageDPIs"][0]["StageDPIX"].asInt());
    Settle(*page);
}

// Under a key cover the cover panel summarises the settings again after a restore.
TEST_F(PageEditorsTest, RestoreUnderAKeyCoverShowsTheCoverPanelAgain) {
    pages::CSorvanelUSBDevice* page = StartWith("mouse350");
    ASSERT_NE(page, nullptr);
    window->OnSpecialGameMode(2, 1);
    dui::CControlUI* info = Find(u"SetinfoText");
    ASSERT_NE(info, nullptr);
    const dui::CDuiString shown = info->GetText();
    ASSERT_FALSE(shown.IsEmpty());
    info->SetText(u"");
    driver.AnswerModalWithClose(u"MsgWnd", 1);
    window->RestoreDefaults();
    EXPECT_EQ(info->GetText(), shown);
    Settle(*page);
}

// Under a key cover a page's DPI, slid or typed, shows in the cover panel at once.
TEST_F(PageEditorsTest, APagesDpiChangeUnderAKeyCoverShowsInTheCoverPanel) {
    auto* page = dynamic_cast<pages::CSorvanelMouseDevice*>(StartWith("mouse350"));
    ASSERT_NE(page, nullptr);
    // A typed DPI is taken once the mouse told its range.
    ASSERT_TRUE(DriveUntil([&] {
        int low = 0;
        int high = 0;
        return page->GetReportedDpiRange(low, high);
    }));
    window->OnSpecialGameMode(2, 1);
    dui::CControlUI* info = Find(u"SetinfoText");
    ASSERT_NE(info, nullptr);
    ASSERT_FALSE(info->GetText().IsEmpty());
    for (const char16_t* control : {u"DPI_slider_0", u"DPI_edit_0"}) {
        info->SetText(u"");
        dui::CControlUI* sender = page->FindSubControl(control);
        ASSERT_NE(sender, nullptr);
        dui::TNotifyUI msg;
        msg.sType = dui::CDuiString(control) == u"DPI_slider_0" ? u"valuechanged" : u"killfocus";
        msg.pSender = sender;
        window->Notify(msg);
        EXPECT_FALSE(info->GetText().IsEmpty()) << dui::CDuiString(control).ToUtf8();
    }
    Settle(*page);
}

using Change = win::RecordingInputSettings::Change;

struct DesktopCase {
    const char* model;
    // The page's node before the restore, unlike the shipped defaults.
    std::function<void(Json::Value&)> before;
    // What the desktop hears after a restore in a stored game mode: the defaults' values.
    std::vector<Change> expected;
};

class RestoreDesktopTest : public PageEditorsTest,
                           public ::testing::WithParamInterface<DesktopCase> {};

// In a game mode the devices store, a restore hands the default profile's input settings to the
// desktop, and its keys and record go to the game mode's slot; outside one, neither happens.
TEST_P(RestoreDesktopTest, OnlyAStoredGameModeGivesTheDesktopTheDefaults) {
    const DesktopCase& c = GetParam();
    pages::CSorvanelUSBDevice* page = StartWith(c.model);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(window->IsHardwareGameModeSelected());
    ASSERT_GE(window->GetGameModeSlot(), 0);
    ChangeNode(*page, c.before);
    Settle(*page);
    auto desktop = std::make_shared<win::RecordingInputSettings>();
    const auto previous = win::InstallInputSettings(desktop);
    sim::CommandInterface& commands = set.Device(c.model)->Commands();
    // Keys (0x09) and settings records (0x06) written to the device.
    const auto deviceWrites = [&] {
        const auto requests = commands.Requests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const auto& r) { return r[3] == 0x06 || r[3] == 0x09; });
    };

    // No game mode: the defaults stay in the profile.
    window->gameModeActive = 0;
    window->gameModeSlot = -1;
    const int count = window->GetHardwareGameModeCount();
    const int selected = window->GetHardwareGameModeIndex();
    window->SetHardwareGameModes(0, 0);
    commands.ClearRequests();
    driver.AnswerModalWithClose(u"MsgWnd", 1);
    window->RestoreDefaults();
    Settle(*page);
    EXPECT_EQ(deviceWrites(), 0);

    // The stored game mode again.
    window->gameModeActive = -1;
    window->gameModeSlot = -2;
    window->SetHardwareGameModes(count, selected);
    ChangeNode(*page, c.before);
    driver.AnswerModalWithClose(u"MsgWnd", 1);
    window->RestoreDefaults();
    Settle(*page);
    EXPECT_GT(deviceWrites(), 0);
    // The desktop's changes run in order on one worker, so the first restore's would come first.
    std::vector<Change> heard;
    ASSERT_TRUE(DriveUntil([&] {
        heard.clear();
        for (const Change& change : desktop->Changes()) {
            for (const Change& want : c.expected) {
                if (change.action == want.action)
                    heard.push_back(change);
            }
        }
        return heard.size() >= c.expected.size();
    }));
    EXPECT_EQ(heard, c.expected);
    win::InstallInputSettings(previous);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RestoreDesktopTest,
    ::testing::Values(
        DesktopCase{"keyboard-r58",
                    [](Json::Value& node) {
                        node["SystemStages"]["Repeat"] = 10;
                        node["SystemStages"]["RepeatDelay"] = 3;
                    },
                    {{win::SPI_SETKEYBOARDSPEED, {31, 0, 0}, win::SPIF_UPDATEINIFILE},
                     {win::SPI_SETKEYBOARDDELAY, {1, 0, 0}, win::SPIF_UPDATEINIFILE}}},
        // The page's sliders are in the desktop's units: speed 10, 3 lines a notch, 500 ms.
        DesktopCase{"mouse350",
                    [](Json::Value& node) {
                        node["SystemStages"]["MouseSpeed"] = 3;
                        node["SystemStages"]["WheelScorlllinse"] = 7;
                        node["SystemStages"]["DoubleClickTime"] = 800;
                    },
                    {{win::SPI_SETMOUSESPEED, {10, 0, 0}, win::SPIF_UPDATEINIFILE},
                     {win::SPI_SETWHEELSCROLLLINES, {3, 0, 0}, win::SPIF_UPDATEINIFILE},
                     {win::SPI_SETDOUBLECLICKTIME, {500, 0, 0}, win::SPIF_UPDATEINIFILE}}}),
    [](const ::testing::TestParamInfo<DesktopCase>& param) {
        return param.param.model[0] == 'k' ? "Keyboard" : "Mouse";
    });

TEST_F(PageEditorsTest, MacroNamesFollowTheLibrary) {
    StartUp();
    const std::string path = (ui::GetUserDataFolder() + u"velmo_macro.config").ToUtf8();
    std::ofstream(path) << R"({"MacroInfo":[{"MacroName":"Reload","Guid":"a"},)"
                        << R"({"MacroName":"宏","Guid":"b"},{"MacroName":"Jump","Guid":"c"}]})";
    window->LoadMacroNames();
    EXPECT_EQ(window->GetMacroNames(), (std::vector<dui::CDuiString>{u"Reload", u"宏", u"Jump"}));
    std::ofstream(path) << R"({"Other":1})";
    window->LoadMacroNames();
    EXPECT_TRUE(window->GetMacroNames().empty());
}

}  // namespace
}  // namespace app
