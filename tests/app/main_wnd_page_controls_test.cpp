// The device pages' controls clicked, dragged and typed into in the main window over simulated
// devices: a change reaches the profile file always, the device's record only while a game mode
// with a slot is active, and a device that does not answer never holds the window.
#include <gtest/gtest.h>

#include "main_wnd_test_support.h"
#include "pages/device_list_layout.h"
#include "platform/dui/controls/slider.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "profile/json_file.h"
#include "profile/settings_records.h"
#include "sim/command_interface.h"
#include "stall_watch.h"
#include "ui/control_factories.h"
#include "ui/device_option.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

using pages::CSorvanelKeyboardDevice;
using pages::CSorvanelMouseDevice;

constexpr int kControlsSlot = 2;
constexpr int kMouseRow = 7;             // mouse350
constexpr int kControlsKeyboardRow = 8;  // keyboard-r58
// Mouse record bytes: the report-rate index, then five DPI stages of 9 bytes.
constexpr std::size_t kReportRateByte = 11;
constexpr std::size_t kFirstStageByte = 14;
// Keyboard record bytes.
constexpr std::size_t kWinFlagByte = 21;
constexpr std::size_t kPollingRateByte = 22;

class PageControlsTest : public testing::MainWndTest {
  protected:
    PageControlsTest() {
        ui::RegisterUiControls();
        set = sim::DeviceSet::FromList("keyboard-r58,mouse350");
    }

    ui::CDeviceOptionUI* Entry(int position) {
        auto* list = dynamic_cast<dui::CContainerUI*>(Find(pages::kDeviceListName));
        return list != nullptr ? dynamic_cast<ui::CDeviceOptionUI*>(list->GetItemAt(position))
                               : nullptr;
    }
    template <typename Page>
    Page* PageAt(int position) {
        ui::CDeviceOptionUI* entry = Entry(position);
        return entry != nullptr ? dynamic_cast<Page*>(entry->GetDevicePage()) : nullptr;
    }

    // The window with the device's page connected, read and shown; the profile is the shipped
    // default one.
    template <typename Page>
    Page& Open(const char* model, int row) {
        StartUp();
        EXPECT_TRUE(DriveUntil([&] { return Visible(); }));
        path = ui::GetUserDataFolder() + window->GetProfileName() + u".json";
        EXPECT_EQ(json.WriteJson(
                      path.view(),
                      json.ReadJson(
                          (testing::SourceResources() + u"DefaultData/DefaultGame.json").view())),
                  0);
        PlugAndWait(model, [&] {
            Page* page = PageAt<Page>(row);
            return page != nullptr && page->GetChannel()->IsConnected() && Entry(row)->IsShown();
        });
        Page* page = PageAt<Page>(row);
        const device::DeviceInfoRecord unread;
        EXPECT_TRUE(DriveUntil([&] {
            driver.Pump();
            return page->GetDeviceInfo().bytes != unread.bytes && page->WaitDeviceIdle(0);
        }));
        Entry(row)->SetSelected(true);
        driver.Pump();
        window->SetHardwareGameModes(3, kControlsSlot);
        window->gameModeSlot = kControlsSlot;
        window->gameModeActive = 1;
        model_ = model;
        return *page;
    }

    // Until the page's worker is idle and none of its results waits for this thread: a result
    // may queue the next job (a connection's queues the game mode's upload).
    void Settle(pages::CSorvanelUSBDevice& page) {
        ASSERT_TRUE(DriveUntil([&] { return page.WaitDeviceIdle(0) && driver.Pump() == 0; }));
    }
    // The page's node of the profile file it loaded and saves.
    template <typename Page>
    Json::Value Node(Page& page) {
        const std::u16string file = page.GetProfile().GetProfilePath();
        return json.ReadJson(file)["Device"][page.GetProfile().GetDeviceIndex()];
    }
    // The record the device holds at the test's slot.
    std::vector<win::BYTE> Record(pages::CSorvanelUSBDevice& page, profile::SettingsRecordKind kind,
                                  std::size_t length) {
        const std::vector<win::BYTE> memory = set.Model(model_)->SettingsMemory();
        const std::size_t at =
            profile::SettingsRecordOffset(kind, kControlsSlot, page.IsMultiProfile() != 0);
        return {memory.begin() + static_cast<std::ptrdiff_t>(at),
                memory.begin() + static_cast<std::ptrdiff_t>(at + length)};
    }
    bool Click(pages::CSorvanelUSBDevice& page, const char16_t* name) {
        return driver.Click(window->GetHWND(), page.FindSubControl(name));
    }
    bool Slide(pages::CSorvanelUSBDevice& page, const char16_t* name, int value) {
        return driver.SetValue(window->GetHWND(), page.FindSubControl(name), value);
    }
    // Types into the edit and moves the focus away, as leaving the field does.
    void Type(pages::CSorvanelUSBDevice& page, const char16_t* name, const char16_t* text) {
        dui::CControlUI* edit = page.FindSubControl(name);
        ASSERT_NE(edit, nullptr);
        edit->SetText(u"");
        ASSERT_TRUE(driver.TypeText(window->GetHWND(), edit, text));
        window->GetPaintManager().SetFocus(nullptr);
        driver.Pump();
    }
    bool Selected(pages::CSorvanelUSBDevice& page, const char16_t* name) {
        auto* option = dynamic_cast<dui::COptionUI*>(page.FindSubControl(name));
        return option != nullptr && option->IsSelected();
    }

    dui::CDuiString path;
    profile::CJsonFile json;
    const char* model_ = "";
};

TEST_F(PageControlsTest, SettingPageOptionsOpenTheMousePagesTabs) {
    CSorvanelMouseDevice& mouse = Open<CSorvanelMouseDevice>("mouse350", kMouseRow);
    auto* tabs =
        dynamic_cast<dui::CTabLayoutUI*>(mouse.FindSubControl(u"mouse_device_seting_layout"));
    ASSERT_NE(tabs, nullptr);
    for (const int page : {1, 2, 0}) {
        ASSERT_TRUE(Click(mouse, dui::FormatString(u"mouse_device_seting_option_%d", page)))
            << page;
        EXPECT_EQ(tabs->GetCurSel(), page);
    }
    // An index the page does not have shows the first tab.
    window->SelectMouseSettingPage(1);
    window->SelectMouseSettingPage(9);
    EXPECT_EQ(tabs->GetCurSel(), 0);
}

TEST_F(PageControlsTest, EveryMousePageKeepsItsOwnPollingRate) {
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    // One layout serves several mouse models; their options must not form one group.
    const std::vector<CSorvanelMouseDevice*>& mice = window->GetMousePages();
    ASSERT_GE(mice.size(), 2u);
    mice[0]->SetPollingRate(2);
    mice[1]->SetPollingRate(1);
    EXPECT_EQ(mice[0]->GetPollingRate(), 2);
    EXPECT_EQ(mice[1]->GetPollingRate(), 1);
}

TEST_F(PageControlsTest, DpiChangesReachTheFileAndTheMouseInAGameMode) {
    CSorvanelMouseDevice& mouse = Open<CSorvanelMouseDevice>("mouse350", kMouseRow);
    ASSERT_TRUE(Click(mouse, u"mouse_device_seting_option_1"));
    const auto stageDpi = [](const std::vector<win::BYTE>& record, int stage) {
        const std::size_t at = kFirstStageByte + static_cast<std::size_t>(stage) * 9;
        return record[at + 2] | record[at + 3] << 8;
    };

    ASSERT_TRUE(Slide(mouse, u"DPI_slider_1", 1600));
    Settle(mouse);
    EXPECT_EQ(mouse.GetDpiEditValue(1), 1600);
    EXPECT_EQ(Node(mouse)["DPIStages"]["StageDPIs"][1]["StageDPIX"].asInt(), 1600);
    EXPECT_EQ(stageDpi(Record(mouse, profile::SettingsRecordKind::Mouse, 74), 1), 1600);

    // Typed values clamp into the mouse's reported range (the simulated mouse: 100..26000).
    struct Case {
        const char16_t* typed;
        int stored;
    };
    for (const Case c : {Case{u"50", 100}, Case{u"30000", 26000}, Case{u"3200", 3200}}) {
        Type(mouse, u"DPI_edit_2", c.typed);
        Settle(mouse);
        const std::string label = dui::CDuiString(c.typed).ToUtf8();
        EXPECT_EQ(mouse.GetDpiEditValue(2), c.stored) << label;
        EXPECT_EQ(Node(mouse)["DPIStages"]["StageDPIs"][2]["StageDPIX"].asInt(), c.stored) << label;
        EXPECT_EQ(stageDpi(Record(mouse, profile::SettingsRecordKind::Mouse, 74), 2), c.stored)
            << label;
    }

    // A stage switched off leaves the cycle in the file and the mouse.
    ASSERT_TRUE(Click(mouse, u"DPI_enable_check_3"));
    Settle(mouse);
    EXPECT_FALSE(mouse.IsDpiStageEnabled(3));
    EXPECT_FALSE(Node(mouse)["DPIStages"]["StageDPIs"][3]["StageActive"].asBool());
    EXPECT_EQ(Record(mouse, profile::SettingsRecordKind::Mouse, 74)[kFirstStageByte + 27], 0);
}

TEST_F(PageControlsTest, OutsideAGameModeOnlyTheFileChanges) {
    CSorvanelMouseDevice& mouse = Open<CSorvanelMouseDevice>("mouse350", kMouseRow);
    window->gameModeActive = 0;
    window->gameModeSlot = -1;
    ASSERT_TRUE(Click(mouse, u"mouse_device_seting_option_1"));
    const std::vector<win::BYTE> memory = set.Model("mouse350")->SettingsMemory();
    ASSERT_TRUE(Click(mouse, u"polling_rate_option_1"));
    Settle(mouse);
    EXPECT_EQ(Node(mouse)["ReportStages"]["StageActive"].asInt(), 1);
    EXPECT_EQ(mouse.GetPollingRate(), 1);
    EXPECT_EQ(set.Model("mouse350")->SettingsMemory(), memory);

    window->gameModeActive = 1;
    window->gameModeSlot = kControlsSlot;
    ASSERT_TRUE(Click(mouse, u"polling_rate_option_3"));
    Settle(mouse);
    EXPECT_EQ(Node(mouse)["ReportStages"]["StageActive"].asInt(), 3);
    EXPECT_EQ(Record(mouse, profile::SettingsRecordKind::Mouse, 74)[kReportRateByte], 3);
}

TEST_F(PageControlsTest, SystemSettingsGoToTheFileButNeverToTheMouse) {
    CSorvanelMouseDevice& mouse = Open<CSorvanelMouseDevice>("mouse350", kMouseRow);
    ASSERT_TRUE(Click(mouse, u"mouse_device_seting_option_2"));
    const std::vector<win::BYTE> memory = set.Model("mouse350")->SettingsMemory();
    ASSERT_TRUE(Slide(mouse, u"pointer_speed_slider", 7));
    ASSERT_TRUE(Click(mouse, u"scrolls_page_check"));
    const bool precision = Selected(mouse, u"pointer_precision_check");
    ASSERT_TRUE(Click(mouse, u"pointer_precision_check"));
    Settle(mouse);
    const Json::Value system = Node(mouse)["SystemStages"];
    EXPECT_EQ(system["MouseSpeed"].asInt(), 7);
    EXPECT_TRUE(system["ScorllPage"].asBool());
    EXPECT_EQ(system["PointerPrecision"].asInt(), precision ? 0 : 1);
    EXPECT_EQ(set.Model("mouse350")->SettingsMemory(), memory);

    // The wheel slider turns page scrolling off.
    ASSERT_TRUE(Slide(mouse, u"scroll_speed_slider", 5));
    Settle(mouse);
    EXPECT_FALSE(Selected(mouse, u"scrolls_page_check"));
    EXPECT_FALSE(Node(mouse)["SystemStages"]["ScorllPage"].asBool());
    EXPECT_EQ(Node(mouse)["SystemStages"]["WheelScorlllinse"].asInt(), 5);
}

TEST_F(PageControlsTest, KeyboardOptionsReachTheFileAndTheRecordTheyBelongIn) {
    CSorvanelKeyboardDevice& keyboard =
        Open<CSorvanelKeyboardDevice>("keyboard-r58", kControlsKeyboardRow);
    const bool locked = Selected(keyboard, u"winlockflag_option");
    ASSERT_TRUE(Click(keyboard, u"winlockflag_option"));
    ASSERT_TRUE(Click(keyboard, u"polling_rate_option_2"));
    Settle(keyboard);
    EXPECT_EQ(Node(keyboard)["SystemStages"]["WinFlag"].asInt(), locked ? 0 : 1);
    EXPECT_EQ(Node(keyboard)["SystemStages"]["PollingRate"].asInt(), 2);
    const std::vector<win::BYTE> record =
        Record(keyboard, profile::SettingsRecordKind::Keyboard, 25);
    EXPECT_EQ(record[kWinFlagByte], locked ? 0 : 1);
    EXPECT_EQ(record[kPollingRateByte], 2);

    // Repeat settings are the desktop's: the file and the label, never the keyboard.
    const std::vector<win::BYTE> memory = set.Model("keyboard-r58")->SettingsMemory();
    ASSERT_TRUE(Click(keyboard, u"repeat_delay_check_2"));
    ASSERT_TRUE(Slide(keyboard, u"repeat_rate_slider", 20));
    Settle(keyboard);
    EXPECT_EQ(Node(keyboard)["SystemStages"]["RepeatDelay"].asInt(), 2);
    EXPECT_EQ(Node(keyboard)["SystemStages"]["Repeat"].asInt(), 20);
    EXPECT_NE(keyboard.FindSubControl(u"repeat_delay_time_label1")->GetText().view().find(u"750"),
              std::u16string_view::npos);
    EXPECT_EQ(set.Model("keyboard-r58")->SettingsMemory(), memory);
}

TEST_F(PageControlsTest, TheKeyboardPageShowsTheProfileItsKeyboardReports) {
    CSorvanelKeyboardDevice& keyboard =
        Open<CSorvanelKeyboardDevice>("keyboard-r58", kControlsKeyboardRow);
    set.Model("keyboard-r58")->SetSettingsBytes(0, {3});
    keyboard.ReadCurrentProfile();
    Settle(keyboard);
    dui::CControlUI* label = keyboard.FindSubControl(u"device_profile_label");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->IsVisible());
    // Counted from 1; a keyboard with one profile is always on its first.
    const char16_t* shown = keyboard.IsMultiProfile() != 0 ? u"4" : u"1";
    EXPECT_TRUE(label->GetText().view().ends_with(shown)) << label->GetText().ToUtf8();
}

TEST_F(PageControlsTest, ASilentMouseDoesNotHoldTheWindow) {
    CSorvanelMouseDevice& mouse = Open<CSorvanelMouseDevice>("mouse350", kMouseRow);
    ASSERT_TRUE(Click(mouse, u"mouse_device_seting_option_1"));
    sim::CommandInterface& commands = set.Device("mouse350")->Commands();
    commands.ClearRequests();
    commands.AddFault({sim::Fault::Kind::kNoReply, 0, 0, -1});
    // Each action returns at once while the mouse's worker waits for an answer. What an action
    // holds the window is counted in clock time, which moves inside it only while it waits for
    // something that does not come: a slow flush of the profile file to a busy disk is no stall.
    testing::StallWatch watch(driver.Clock());
    watch.Step([&] { EXPECT_TRUE(Slide(mouse, u"DPI_slider_0", 2400)); });
    watch.Step([&] { EXPECT_TRUE(Click(mouse, u"DPI_enable_check_4")); });
    watch.Step([&] { EXPECT_TRUE(Click(mouse, u"polling_rate_option_2")); });
    EXPECT_LT(watch.Longest(), 100u);
    // The worker did send the change: the mouse took it and never answered.
    EXPECT_TRUE(PumpUntil([&] { return !commands.Requests().empty(); }));
    // The file has the change although the mouse never answered.
    EXPECT_EQ(Node(mouse)["DPIStages"]["StageDPIs"][0]["StageDPIX"].asInt(), 2400);
    Settle(mouse);  // the unanswered request's time-out, on the clock, before the window goes
}

TEST_F(PageControlsTest, ADpiTypedBeforeTheRangeIsKnownKeepsTheStage) {
    CSorvanelMouseDevice& mouse = Open<CSorvanelMouseDevice>("mouse350", kMouseRow);
    ASSERT_TRUE(Click(mouse, u"mouse_device_seting_option_1"));
    const int before = Node(mouse)["DPIStages"]["StageDPIs"][1]["StageDPIX"].asInt();
    // The mouse's information cannot be read when it connects again.
    set.Device("mouse350")->Commands().AddFault({sim::Fault::Kind::kStatus, 0xFF, 0, 0x03});
    mouse.OnConnect();
    Settle(mouse);
    ASSERT_TRUE(mouse.IsDeviceInfoUnread());
    const std::vector<win::BYTE> memory = set.Model("mouse350")->SettingsMemory();
    Type(mouse, u"DPI_edit_1", u"7");
    Settle(mouse);
    EXPECT_EQ(mouse.GetDpiEditValue(1), before);
    EXPECT_EQ(Node(mouse)["DPIStages"]["StageDPIs"][1]["StageDPIX"].asInt(), before);
    EXPECT_EQ(set.Model("mouse350")->SettingsMemory(), memory);
    EXPECT_TRUE(mouse.FindSubControl(u"page_state_label")->IsVisible());
}

}  // namespace
}  // namespace app
