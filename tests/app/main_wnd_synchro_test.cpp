// Synchronised lighting on the main window: the profile's node into the engine and the channels,
// the device choice saved back, and the dialog driven as a user drives it (OK with 0, 1 or 2
// devices, cancel, a second apply while the box is up, Escape), with pictures in both languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/services/synchro_light_wnd.h"
#include "lighting/light_settings.h"
#include "lighting/synchro_setting.h"
#include "main_wnd_test_support.h"
#include "platform/dui/button.h"
#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/headless_cairo/snapshot.h"
#include "platform/dui/resource_manager.h"
#include "profile/json_file.h"
#include "sim/command_interface.h"
#include "sim/model_device.h"
#include "ui/control_factories.h"
#include "ui/device_option.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

enum SynchroRow {
    kSynchroMouseRow = 0,
    kSynchroKeyboardRow = 1,
    kSynchroPadRow = 2,
    kSynchroHeadsetRow = 3
};
// CMainWnd::GetChannel's order.
constexpr int kSynchroKeyboardChannel = 0;
constexpr int kSynchroMouseChannel = 2;
constexpr int kSynchroReceiverChannel = 4;
constexpr int kPadChannel = 6;

class SynchroTest : public testing::MainWndTest {
  protected:
    explicit SynchroTest(std::shared_ptr<dui::HeadlessDisplay> display = nullptr)
        : MainWndTest(std::move(display)) {}
    void SetUp() override {
        ui::RegisterUiControls();
        lighting::StoreLightInfo(lighting::g_SynchroLightInfo, {});
        StartUp();
        ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
        for (const char* model : {"keyboard", "mouse", "pad"})
            Plug(model);
        ASSERT_TRUE(DriveUntil([&] {
            return Entry(kSynchroMouseRow)->IsShown() && Entry(kSynchroKeyboardRow)->IsShown() &&
                   Entry(kSynchroPadRow)->IsShown();
        }));
        // The skin gives the button a look for on (its hot image) and one for off.
        auto* button = dynamic_cast<dui::CButtonUI*>(Find(u"tongbu_btn"));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->GetHotImage(), button->GetDisabledImage());
        EXPECT_EQ(button->GetNormalImage(), button->GetDisabledImage()) << "off at start";
    }
    void TearDown() override { lighting::StoreLightInfo(lighting::g_SynchroLightInfo, {}); }

    ui::CDeviceOptionUI* Entry(int row) { return window->DeviceOptionAt(row); }
    // The window's profile (its name is empty until a game mode selects one).
    // The selected game mode's profile.
    std::string ProfileFile() const {
        return (ui::GetUserDataFolder() + window->GetProfileName() + u".json").ToUtf8();
    }
    void WriteProfile(const std::string& text) const { std::ofstream(ProfileFile()) << text; }
    Json::Value Profile() const {
        return profile::CJsonFile().ReadJson(dui::CDuiString::FromUtf8(ProfileFile()).view());
    }
    bool SavedFlag(int row) const {
        return Profile()["SynchroLight"]["deviceinfo"][row]["SynchroFlags"].asBool();
    }
    bool Flagged(int channel) { return window->GetChannel(channel)->m_bSynchro != 0; }
    bool ButtonOn() {
        auto* button = dynamic_cast<dui::CButtonUI*>(Find(u"tongbu_btn"));
        return button != nullptr && button->GetNormalImage() == button->GetHotImage();
    }
    CSynchroLightWnd* Dialog() { return window->GetSynchroLightWnd(); }
    win::HWND DialogWnd() { return Dialog() != nullptr ? Dialog()->GetHWND() : nullptr; }
    void Open() {
        ASSERT_TRUE(driver.Click(window->GetHWND(), u"tongbu_btn"));
        ASSERT_NE(Dialog(), nullptr);
        driver.Pump();
    }
    void Choose(std::initializer_list<int> rows) {
        for (int row = 0; row < 5; ++row)
            Entry(row)->SetSynchroSelected(false);
        for (int row : rows)
            Entry(row)->SetSynchroSelected(true);
    }
    void AnswerBox(bool confirm) {
        driver.AnswerModal(u"MsgWnd", [confirm](dui::testing::UiDriver& d, dui::CWindowWnd& box) {
            d.Click(box.GetHWND(), confirm ? u"confirm_btn" : u"cancel_btn");
        });
    }
};

TEST_F(SynchroTest, AProfileWithoutTheNodeLoadsDarkAndSavesEveryFlagFalse) {
    WriteProfile(R"({"Device": []})");
    EXPECT_EQ(window->LoadSynchroLight(), 1);
    EXPECT_EQ(lighting::LoadLightInfo(lighting::g_SynchroLightInfo), lighting::LightInfoRecord{});
    for (int row : {kSynchroMouseRow, kSynchroKeyboardRow, kSynchroPadRow}) {
        EXPECT_TRUE(Profile()["SynchroLight"]["deviceinfo"][row].isMember("SynchroFlags"));
        EXPECT_FALSE(SavedFlag(row)) << row;
    }
    EXPECT_FALSE(ButtonOn());
}

TEST_F(SynchroTest, TwoShownFlaggedDevicesTurnItOnAndOneAloneLoadsAsOff) {
    struct Case {
        const char* what;
        const char* flags;  // "deviceinfo"
        bool on;
        bool mouse, keyboard, pad;
    };
    const Case cases[] = {
        {"mouse and keyboard", R"([{"SynchroFlags":true},{"SynchroFlags":true}])", true, true, true,
         false},
        {"keyboard alone", R"([{},{"SynchroFlags":true}])", false, false, false, false},
        {"keyboard and an absent headset", R"([{},{"SynchroFlags":true},{},{"SynchroFlags":true}])",
         false, false, false, false},
        {"keyboard, pad and an absent headset",
         R"([{},{"SynchroFlags":true},{"SynchroFlags":true},{"SynchroFlags":true}])", true, false,
         true, true},
    };
    for (const Case& c : cases) {
        WriteProfile(std::string(R"({"SynchroLight": {"LightInfo": {"SelectItem": 1, "Light": 3,
            "Red": 200}, "deviceinfo": )") +
                     c.flags + "}}");
        ASSERT_EQ(window->LoadSynchroLight(), 1) << c.what;
        EXPECT_EQ(ButtonOn(), c.on) << c.what;
        EXPECT_EQ(Flagged(kSynchroMouseChannel), c.mouse) << c.what;
        EXPECT_EQ(Flagged(kSynchroReceiverChannel), c.mouse) << c.what;
        EXPECT_EQ(Flagged(kSynchroKeyboardChannel), c.keyboard) << c.what;
        EXPECT_EQ(Flagged(kPadChannel), c.pad) << c.what;
        EXPECT_EQ(SavedFlag(kSynchroKeyboardRow), c.keyboard) << c.what;
        // The absent headset keeps its choice while two shown devices run.
        EXPECT_EQ(SavedFlag(kSynchroHeadsetRow), c.on && c.pad) << c.what;
        EXPECT_EQ(lighting::LoadLightInfo(lighting::g_SynchroLightInfo).byRed, 200) << c.what;
    }
}

TEST_F(SynchroTest, OkWithTwoDevicesStoresTheDialogsSettingAndLightsThemTogether) {
    WriteProfile(R"({"Device": []})");
    Open();
    EXPECT_TRUE(driver.Click(window->GetHWND(), u"tongbu_btn"));  // open already: nothing new
    EXPECT_TRUE(driver.Select(DialogWnd(), u"light_name_check_1"));
    EXPECT_TRUE(driver.Select(DialogWnd(), u"device_color_option_0"));
    Choose({kSynchroKeyboardRow, kSynchroPadRow});
    ASSERT_TRUE(driver.Click(DialogWnd(), u"okbtn"));
    EXPECT_EQ(Dialog(), nullptr);
    const Json::Value info = Profile()["SynchroLight"]["LightInfo"];
    EXPECT_EQ(info["SelectItem"].asInt(), 1);
    EXPECT_EQ(info["Red"].asInt(), 0xFF);  // the first swatch, #FFFF3B30
    EXPECT_EQ(info["Green"].asInt(), 0x3B);
    EXPECT_TRUE(Flagged(kSynchroKeyboardChannel));
    EXPECT_TRUE(Flagged(kPadChannel));
    EXPECT_FALSE(Flagged(kSynchroMouseChannel));
    EXPECT_TRUE(ButtonOn());
    const lighting::LightInfoRecord loaded = lighting::LoadLightInfo(lighting::g_SynchroLightInfo);
    EXPECT_EQ(loaded.byEffect, 1);
    EXPECT_EQ(loaded.byRed, 0xFF);
    // Both flagged devices take the one synchronised colour.
    ASSERT_TRUE(DriveUntil([&] {
        const auto& engine = window->GetLightEngine();
        return engine.m_kbLightFrame.Get(0).red == 0xFF &&
               engine.m_mpLightFrame.Get(0).red == 0xFF &&
               engine.m_kbLightFrame.Get(0).green == 0x3B;
    }));
}

TEST_F(SynchroTest, OkWithOneDeviceDiscardsAfterTheNoticeAndCancelKeepsTheDialog) {
    WriteProfile(R"({"Device": []})");
    Choose({kSynchroKeyboardRow});  // the opening saves the choice it finds
    Open();
    Choose({kSynchroPadRow});
    AnswerBox(false);
    ASSERT_TRUE(driver.Click(DialogWnd(), u"okbtn"));
    EXPECT_NE(Dialog(), nullptr);  // cancelled: the dialog stays
    AnswerBox(true);
    ASSERT_TRUE(driver.Click(DialogWnd(), u"okbtn"));
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_FALSE(Profile()["SynchroLight"].isMember("LightInfo"));  // nothing stored
    // The choice goes back to the file's.
    EXPECT_TRUE(Entry(kSynchroKeyboardRow)->IsSynchroSelected());
    EXPECT_FALSE(Entry(kSynchroPadRow)->IsSynchroSelected());
    EXPECT_TRUE(driver.UnansweredModals().empty());
}

TEST_F(SynchroTest, OkWithNoDeviceStoresTheSettingAndSwitchesItOff) {
    WriteProfile(R"({"SynchroLight": {"deviceinfo": [{"SynchroFlags": true},
                                                     {"SynchroFlags": true}]}})");
    ASSERT_EQ(window->LoadSynchroLight(), 1);
    ASSERT_TRUE(ButtonOn());
    Open();
    Choose({});
    AnswerBox(true);
    ASSERT_TRUE(driver.Click(DialogWnd(), u"okbtn"));
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_TRUE(Profile()["SynchroLight"].isMember("LightInfo"));
    EXPECT_FALSE(SavedFlag(kSynchroMouseRow));
    EXPECT_FALSE(SavedFlag(kSynchroKeyboardRow));
    EXPECT_FALSE(Flagged(kSynchroKeyboardChannel));
    EXPECT_FALSE(ButtonOn());
}

TEST_F(SynchroTest, ASecondApplyWhileTheNoticeIsUpChangesNothing) {
    WriteProfile(R"({"Device": []})");
    Open();
    Choose({kSynchroPadRow});
    driver.AnswerModal(u"MsgWnd", [this](dui::testing::UiDriver& d, dui::CWindowWnd& box) {
        win::SendMessage(window->GetHWND(), UWM_SYNCHRO_APPLY_MSG, 0, 0);
        EXPECT_NE(Dialog(), nullptr);
        d.Click(box.GetHWND(), u"cancel_btn");
    });
    ASSERT_TRUE(driver.Click(DialogWnd(), u"okbtn"));
    EXPECT_NE(Dialog(), nullptr);
    EXPECT_TRUE(driver.UnansweredModals().empty());
}

TEST_F(SynchroTest, EscapeAndTheSystemCloseDiscardWithoutEndingTheProgram) {
    WriteProfile(R"({"Device": []})");
    for (int way = 0; way < 2; ++way) {
        Choose({kSynchroKeyboardRow});  // the opening saves the choice it finds
        Open();
        Choose({kSynchroMouseRow, kSynchroPadRow});
        if (way == 0)
            EXPECT_TRUE(driver.PressKey(DialogWnd(), win::VK_ESCAPE));
        else
            win::SendMessage(DialogWnd(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
        driver.Pump();
        EXPECT_EQ(Dialog(), nullptr) << way;
        EXPECT_FALSE(driver.QuitPosted()) << way;
        EXPECT_TRUE(Entry(kSynchroKeyboardRow)->IsSynchroSelected()) << way;
        EXPECT_FALSE(Entry(kSynchroPadRow)->IsSynchroSelected()) << way;
    }
}

// Pictures of the dialog in both languages, for a person to look at
// (build/debug/tests/app/synchro_light_<language>.png).
// A 2.4 GHz mouse page linked through its receiver runs the synchronised light itself: its
// worker asks for the link, then writes the setting's seven bytes, in order, into the selected
// game mode's slot of the mouse behind the receiver, whether or not a game mode is active.
class WirelessSynchroTest : public SynchroTest {
  protected:
    WirelessSynchroTest() {
        set = sim::DeviceSet::FromList("keyboard,mouse,receiver,pad,hub,mouse350,receiver350");
    }
    static constexpr int kMouse350Row = 7;
};

TEST_F(WirelessSynchroTest, AnOkWritesTheOldThenTheNewSettingIntoTheLinkedMouse) {
    Plug("receiver350");
    device::CHidReportChannel* channel = nullptr;
    ASSERT_TRUE(DriveUntil([&] {
        ui::CDeviceOptionUI* entry = Entry(kMouse350Row);
        channel = entry != nullptr && entry->GetDevicePage() != nullptr
                      ? entry->GetDevicePage()->GetChannel()
                      : nullptr;
        return entry != nullptr && entry->IsShown() && channel != nullptr &&
               channel->IsConnected() && channel->m_bWireless != 0;
    }));
    // The selected game mode's slot, also with no game mode active (no game-mode slot).
    constexpr int kSlot = 3;
    window->SetSelectedGameMode(kSlot);
    window->gameModeSlot = -1;
    WriteProfile(R"({"Device": []})");
    sim::CommandInterface& commands = set.Device("receiver350")->Commands();
    // The single-byte settings writes, each set after a link query (game-mode uploads write
    // whole records, never one byte).
    std::vector<lighting::SettingsByte> written;
    int queriedSets = 0;
    auto collect = [&] {
        written.clear();
        queriedSets = 0;
        bool queried = false;
        for (const sim::CommandReport& r : commands.Requests()) {
            if (r[3] == 0xAA) {
                queried = true;
            } else if (r[3] == 0x06 && r[4] == 1) {
                if (queried && written.size() % 7 == 0)
                    ++queriedSets;
                queried = false;
                written.push_back({static_cast<win::WORD>(r[5] | (r[6] << 8)), r[8]});
            }
        }
    };

    // Opening saves the choice it finds: the page, not chosen, gets its own light back.
    Open();
    ASSERT_TRUE(DriveUntil([&] {
        collect();
        return written.size() >= 7;
    }));
    commands.ClearRequests();
    EXPECT_TRUE(driver.Select(DialogWnd(), u"light_name_check_1"));
    EXPECT_TRUE(driver.Select(DialogWnd(), u"device_color_option_0"));
    Choose({kSynchroKeyboardRow, kMouse350Row});
    const lighting::LightInfoRecord before = lighting::LoadLightInfo(lighting::g_SynchroLightInfo);
    ASSERT_TRUE(driver.Click(DialogWnd(), u"okbtn"));
    EXPECT_NE(channel->m_bSynchro, 0u);
    const lighting::LightInfoRecord after = lighting::LoadLightInfo(lighting::g_SynchroLightInfo);
    ASSERT_EQ(after.byEffect, 1);

    // The flags are saved with the setting still loaded, then once more after the dialog's new
    // setting is loaded: the old values first, then the new ones, in the setting's order.
    std::vector<lighting::SettingsByte> expected;
    for (const lighting::LightInfoRecord& light : {before, after}) {
        const auto writes = lighting::MouseLightWrites(
            kSlot, lighting::SynchroMouseMode(light.byEffect).value_or(0), light);
        expected.insert(expected.end(), writes.begin(), writes.end());
    }
    ASSERT_TRUE(DriveUntil([&] {
        collect();
        return written.size() >= expected.size();
    }));
    EXPECT_EQ(queriedSets, 2);
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(written[i].address, expected[i].address) << i;
        EXPECT_EQ(written[i].value, expected[i].value) << i;
    }
    EXPECT_EQ(written[7].address, kSlot * 128 + 1);
    EXPECT_EQ(written[7].value, 3) << "Static";
    EXPECT_EQ(written[11].value, 0xFF) << "the first swatch's red";
}

class SynchroSnapshotTest : public SynchroTest {
  protected:
    SynchroSnapshotTest() : SynchroTest(std::make_shared<dui::CairoHeadlessDisplay>()) {}
};

TEST_F(SynchroSnapshotTest, TheDialogIsDrawnInBothLanguages) {
    WriteProfile(R"({"SynchroLight": {"LightInfo": {"SelectItem": 0, "Light": 2, "Speed": 1,
        "Red": 0, "Green": 174, "Blue": 199}}})");
    for (const char* language : {"en", "cn"}) {
        dui::CResourceManager::GetInstance()->LoadLanguage(
            dui::CDuiString::FromUtf8(std::string("lan_") + language + ".xml"));
        Open();
        driver.Pump();
        const std::string path = std::string("synchro_light_") + language + ".png";
        EXPECT_TRUE(dui::SaveSnapshot(DialogWnd(), dui::CDuiString::FromUtf8(path)));
        EXPECT_GT(std::filesystem::file_size(path), 0U);
        ASSERT_TRUE(driver.Click(DialogWnd(), u"closebtn"));
        EXPECT_EQ(Dialog(), nullptr);
    }
}

}  // namespace
}  // namespace app
