// The built-in keyboard's and mouse's setting tabs over simulated devices: a change always
// reaches the profile file and reaches the device only while a game mode is active; DPI edits
// clamp to the mouse's reported range.
#include <gtest/gtest.h>

#include <filesystem>

#include "device/hid_report_protocol.h"
#include "device/window_messages.h"
#include "lighting/light_settings.h"
#include "main_wnd_test_support.h"
#include "platform/dui/controls/slider.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "platform/win/input_settings.h"
#include "profile/json_file.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

using testing::MainWndTest;

constexpr int kSlot = 2;

class SettingPagesTest : public MainWndTest {
  protected:
    void Start() {
        for (const char* model : {"keyboard", "mouse"})
            Plug(model);
        StartUp();
        ASSERT_TRUE(DriveUntil([&] {
            return Visible() && window->GetKeyboardImages().IsKeyMapKnown() &&
                   window->GetMouseImages().IsKeyMapKnown();
        }));
        // The profile the tabs read and write: the shipped default one.
        path = ui::GetUserDataFolder() + window->GetProfileName() + u".json";
        ASSERT_EQ(json.WriteJson(
                      path.view(),
                      json.ReadJson(
                          (testing::SourceResources() + u"DefaultData/DefaultGame.json").view())),
                  0);
        window->SetHardwareGameModes(3, 0);
        window->gameModeSlot = kSlot;
        window->LoadSettingPages();
    }
    Json::Value Profile() { return json.ReadJson(path.view()); }
    void Settle() {
        ASSERT_TRUE(DriveUntil([&] { return window->WaitBuiltinWorkers(0); }));
        driver.Pump();
    }
    void Toggle(const char16_t* name, bool selected) {
        auto* option = dynamic_cast<dui::COptionUI*>(Find(name));
        ASSERT_NE(option, nullptr) << dui::CDuiString(name).ToUtf8();
        option->Selected(selected, false);
        EXPECT_TRUE(window->OnBuiltinSelectChanged(option));
    }
    void Slide(const char16_t* name, int value) {
        auto* slider = dynamic_cast<dui::CSliderUI*>(Find(name));
        ASSERT_NE(slider, nullptr);
        slider->SetValue(value);
        EXPECT_TRUE(window->OnBuiltinValueChanged(slider));
    }

    dui::CDuiString path;
    profile::CJsonFile json;
};

TEST_F(SettingPagesTest, KeyboardFlagGoesToTheFileAlwaysAndToTheDeviceInAGameMode) {
    Start();
    for (const bool active : {false, true}) {
        window->gameModeActive = active ? 1 : 0;
        set.Model("keyboard")->SetSettingsBytes(kSlot * 25 + 19, {0});
        Toggle(u"velmo_wflag_option", true);
        Settle();
        EXPECT_EQ(Profile()["Device"][0]["SystemStages"]["WFlag"].asInt(), 1) << active;
        EXPECT_EQ(set.Model("keyboard")->SettingsMemory()[kSlot * 25 + 19], active ? 1 : 0)
            << active;
        Toggle(u"velmo_wflag_option", false);
        Settle();
        EXPECT_EQ(Profile()["Device"][0]["SystemStages"]["WFlag"].asInt(), 0) << active;
    }
}

TEST_F(SettingPagesTest, AChangeWhileTheDeviceIsGoneStillReachesTheFile) {
    Start();
    Settle();
    UnplugAndWait("keyboard", [&] { return !window->GetKeyboardEventChannel().IsConnected(); });
    Toggle(u"velmo_winflag_option", true);
    Settle();
    EXPECT_EQ(Profile()["Device"][0]["SystemStages"]["WinFlag"].asInt(), 1);
}

TEST_F(SettingPagesTest, RepeatDelayGoesToTheFileButNeverToTheKeyboard) {
    Start();
    window->gameModeActive = 1;
    Settle();  // the start's uploads are done before the requests are looked at
    set.Device("keyboard")->Commands().ClearRequests();
    Toggle(u"velmo_kb_repeat_delay_option_2", true);
    Settle();
    EXPECT_EQ(Profile()["Device"][0]["SystemStages"]["RepeatDelay"].asInt(), 2);
    // The selected game mode's light keeps streaming frames; nothing else may reach the keyboard.
    for (const sim::CommandReport& request : set.Device("keyboard")->Commands().Requests())
        EXPECT_EQ(request[device::kFrameCommand], device::cmd::kLightFrame);
    EXPECT_NE(Find(u"repeat_delay_time_label")->GetText().view().find(u"750ms"),
              std::u16string_view::npos);
}

TEST_F(SettingPagesTest, DpiSliderWritesTheMouseRecordByTimerKeepingItsCalibration) {
    Start();
    window->gameModeActive = 1;
    set.Model("mouse")->SetSettingsBytes(kSlot * 128 + 66, {0x12, 0x34});
    Slide(u"velmo_DPI_slider_1", 1600);
    EXPECT_EQ(Find(u"velmo_DPI_edit_1")->GetText(), u"1600");
    ASSERT_TRUE(DriveUntil([&] {
        const std::vector<win::BYTE> memory = set.Model("mouse")->SettingsMemory();
        return (memory[kSlot * 128 + 23 + 2] | memory[kSlot * 128 + 23 + 3] << 8) == 1600;
    }));
    Settle();
    const std::vector<win::BYTE> memory = set.Model("mouse")->SettingsMemory();
    EXPECT_EQ(memory[kSlot * 128 + 66], 0x12);
    EXPECT_EQ(memory[kSlot * 128 + 67], 0x34);
    EXPECT_EQ(Profile()["Device"][1]["DPIStages"]["StageDPIs"][1]["StageDPIX"].asInt(), 1600);
}

// The tail of the active record (hardware game-mode count, screen size, the chosen calibration,
// the sensor's own calibration result) is the whole-profile upload's and the calibration's: a
// settings change clicked on the tab leaves it byte for byte, by cable and through the receiver.
class RecordTailTest : public SettingPagesTest,
                       public ::testing::WithParamInterface<const char*> {};

TEST_P(RecordTailTest, APollingRateClickAfterACalibrationKeepsTheRecordsTail) {
    const std::string_view mouse = GetParam();
    Plug(mouse);
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible() && window->GetMouseImages().IsKeyMapKnown(); }));
    path = ui::GetUserDataFolder() + window->GetProfileName() + u".json";
    ASSERT_EQ(
        json.WriteJson(
            path.view(),
            json.ReadJson((testing::SourceResources() + u"DefaultData/DefaultGame.json").view())),
        0);
    window->SetHardwareGameModes(3, 0);
    window->gameModeSlot = kSlot;
    window->gameModeActive = 1;
    window->LoadSettingPages();
    Settle();
    // As the game mode's upload left it: 5 hardware game modes, 1920 x 1080, calibration 1e 0c.
    const std::vector<win::BYTE> tail = {0x05, 0x80, 0x07, 0x38, 0x04, 0x1e, 0x0c};
    set.Model("mouse")->SetSettingsBytes(kSlot * 128 + 59, tail);
    win::SendMessage(window->GetHWND(), UM_MOUSE_CORRECT_APPLY, 0x5A, 0x6B);
    ASSERT_TRUE(
        DriveUntil([&] { return set.Model("mouse")->SettingsMemory()[kSlot * 128 + 66] == 0x5A; }));
    const std::vector<win::BYTE> before = set.Model("mouse")->SettingsMemory();

    Find(u"No_device_Link")->SetVisible(false);
    dynamic_cast<dui::CTabLayoutUI*>(Find(u"velmo_device_switch"))->SelectItem(0);
    driver.Pump();
    ASSERT_TRUE(driver.Click(window->GetHWND(), u"velmo_polling_rate_option_1"));
    ASSERT_TRUE(
        DriveUntil([&] { return set.Model("mouse")->SettingsMemory()[kSlot * 128 + 11] == 1; }));
    Settle();
    const auto tailOf = [](const std::vector<win::BYTE>& memory) {
        return std::vector<win::BYTE>(memory.begin() + kSlot * 128 + 59,
                                      memory.begin() + (kSlot + 1) * 128);
    };
    EXPECT_EQ(tailOf(set.Model("mouse")->SettingsMemory()), tailOf(before));
    EXPECT_EQ(Profile()["Device"][1]["ReportStages"]["StageActive"].asInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Links, RecordTailTest, ::testing::Values("mouse", "receiver"));

// The shipped profile keeps the desktop's own units (pointer speed 10, 3 lines, 500 ms): the tab
// shows them at their slider positions, a stored game mode hands them to the desktop as they are,
// and a moved slider is stored and applied in the same units.
TEST_F(SettingPagesTest, DesktopInputSettingsKeepTheDesktopsUnits) {
    auto desktop = std::make_shared<win::RecordingInputSettings>();
    const auto previous = win::InstallInputSettings(desktop);
    desktop->SetMouseSpeed(1, 0);
    desktop->SetDoubleClickTime(1, 0);
    desktop->SetWheelScrollLines(1, 0);
    Start();
    ASSERT_TRUE(window->IsHardwareGameModeSelected());
    const auto position = [&](const char16_t* name) {
        return dynamic_cast<dui::CSliderUI*>(Find(name))->GetValue();
    };
    EXPECT_EQ(position(u"velmo_pointer_speed_slider"), 4);
    EXPECT_EQ(position(u"velmo_scroll_speed_slider"), 2);
    EXPECT_EQ(position(u"velmo_double_click_slider"), 5);
    EXPECT_TRUE(DriveUntil([&] {
        return desktop->MouseSpeed() == 10 && desktop->WheelScrollLines() == 3 &&
               desktop->DoubleClickTime() == 500;
    })) << desktop->MouseSpeed()
        << " " << desktop->WheelScrollLines() << " " << desktop->DoubleClickTime();

    Slide(u"velmo_double_click_slider", 7);
    Slide(u"velmo_pointer_speed_slider", 9);
    Settle();
    const Json::Value profile = Profile();
    const Json::Value& stages = profile["Device"][1]["SystemStages"];
    EXPECT_EQ(stages["DoubleClickTime"].asInt(), 300);
    EXPECT_EQ(stages["MouseSpeed"].asInt(), 20);
    EXPECT_EQ(stages["WheelScorlllinse"].asInt(), 3);
    EXPECT_TRUE(DriveUntil(
        [&] { return desktop->MouseSpeed() == 20 && desktop->DoubleClickTime() == 300; }));
    win::InstallInputSettings(previous);
}

// A game mode shared from another computer may lack some devices' nodes: each missing device
// shows the default profile's settings, and the file keeps them from then on; the nodes it has
// stay as they are.
TEST_F(SettingPagesTest, ADeviceMissingFromTheProfileTakesTheDefaultProfilesSettings) {
    Start();
    const Json::Value defaults =
        json.ReadJson((testing::SourceResources() + u"DefaultData/DefaultGame.json").view());
    Json::Value shared = defaults;
    Json::Value mouse = defaults["Device"][1];
    mouse["ReportStages"]["StageActive"] = 1;
    shared["Device"] = Json::Value(Json::arrayValue);
    shared["Device"][1] = mouse;  // the keyboard's node is null, the others missing
    ASSERT_EQ(json.WriteJson(path.view(), shared), 0);
    window->RefreshDevicePages();
    Settle();
    const auto selected = [&](const char16_t* name) {
        return dynamic_cast<dui::COptionUI*>(Find(name))->IsSelected();
    };
    // The shipped keyboard: 1000 Hz, 500 ms delay, the fastest repeat.
    EXPECT_TRUE(selected(u"velmo_kb_polling_rate_option_3"));
    EXPECT_TRUE(selected(u"velmo_kb_repeat_delay_option_1"));
    EXPECT_EQ(dynamic_cast<dui::CSliderUI*>(Find(u"velmo_kb_repeat_slider"))->GetValue(), 31);
    EXPECT_EQ(lighting::LoadLightInfo(lighting::g_kbLightInfo).byEffect,
              defaults["Device"][0]["LightInfo"]["SelectItem"].asInt());
    EXPECT_TRUE(selected(u"velmo_polling_rate_option_1"));
    const Json::Value stored = Profile();
    for (Json::ArrayIndex i = 0; i < defaults["Device"].size(); ++i)
        EXPECT_EQ(stored["Device"][i], i == 1 ? mouse : defaults["Device"][i]) << i;
}

// The built-in mouse keeps to 200..6500 whatever range it reports (the simulated one reports
// 200..16000): edit, slider, settings image and profile agree, also after a reload.
TEST_F(SettingPagesTest, DpiEditsClampToTheBuiltInRange) {
    Start();
    window->gameModeActive = 0;
    struct Case {
        const char16_t* typed;
        int stored;
    };
    auto* slider = dynamic_cast<dui::CSliderUI*>(Find(u"velmo_DPI_slider_0"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetMaxValue(), 6500);
    for (const Case c : {Case{u"100", 200}, Case{u"7000", 6500}, Case{u"99999", 6500},
                         Case{u"abc", 200}, Case{u"3200", 3200}}) {
        dui::CControlUI* edit = Find(u"velmo_DPI_edit_0");
        edit->SetText(c.typed);
        EXPECT_TRUE(window->OnBuiltinEditKillFocus(edit));
        EXPECT_EQ(edit->GetText(), dui::FormatString(u"%d", c.stored));
        EXPECT_EQ(slider->GetValue(), c.stored);
        const auto& image = window->GetMouseSettingsImage();
        EXPECT_EQ(image[14 + 2] | image[14 + 3] << 8, c.stored);
        EXPECT_EQ(Profile()["Device"][1]["DPIStages"]["StageDPIs"][0]["StageDPIX"].asInt(),
                  c.stored);
    }
    // A profile that holds a stage beyond the range shows and keeps it at the range's edge.
    Json::Value document = Profile();
    document["Device"][1]["DPIStages"]["StageDPIs"][2]["StageDPIX"] = 16000;
    ASSERT_EQ(json.WriteJson(path.view(), document), 0);
    window->LoadSettingPages();
    EXPECT_EQ(Find(u"velmo_DPI_edit_2")->GetText(), u"6500");
    const auto& image = window->GetMouseSettingsImage();
    EXPECT_EQ(image[14 + 2 * 9 + 2] | image[14 + 2 * 9 + 3] << 8, 6500);
    // An index beyond the five stages is refused.
    dui::CControlUI* edit = Find(u"velmo_DPI_edit_0");
    edit->SetName(u"velmo_DPI_edit_7");
    EXPECT_TRUE(window->OnBuiltinEditKillFocus(edit));
}

}  // namespace
}  // namespace app
