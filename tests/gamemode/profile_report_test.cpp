// A device reporting its current profile, against simulated devices and a recording main window:
// what the pages keep in the profile file, what they leave of other writers' changes, the
// built-in mouse's pending save, the repeat controls and the input settings for the desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gamemode/game_modes.h"
#include "page_device_test_support.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "platform/dui/dialog_builder.h"
#include "profile/json_file.h"
#include "profile/settings_records.h"
#include "recording_host.h"

namespace gamemode {
namespace {

constexpr char16_t kReportControls[] =
    uR"(<VerticalLayout>
  <Label name="gm_name_label" text="Raid"/>
  <TabLayout name="velmo_bar"><Control/><Control/></TabLayout>
  <Edit name="velmo_kb_Repeat_input" text="jjjj"/>
  <Button name="velmo_kb_Reset_Repeat_btn" text="Reset"/>
</VerticalLayout>)";

Json::Value Parse(const std::string& text) {
    Json::Value value;
    EXPECT_TRUE(profile::ParseJsonText(text, value)) << text;
    return value;
}

class ProfileReportTest : public pages::testing::PageDeviceTest {
  protected:
    ProfileReportTest() : PageDeviceTest("keyboard,mouse330") {}

    void SetUp() override {
        PageDeviceTest::SetUp();
        dui::CDialogBuilder builder;
        dui::CControlUI* root =
            builder.Create(dui::STRINGorID(kReportControls), nullptr, nullptr, &host.pm);
        ASSERT_NE(root, nullptr);
        host.pm.AttachDialog(root);
        Bind(keyboard, "keyboard");
        keyboard.SetMultiProfile(1);
        Bind(mouse, "mouse330");
        mouse.SetMultiProfile(1);
        mouse.GetProfile().SetDeviceIndex(1);
        host.keyboards = {&keyboard, &unplugged};
        host.mice = {&mouse};
        state.m_nHardwareGmCount = 2;
        state.m_nSelectedGm = state.m_nHardwareGmIndex = state.m_nPreviousGm = 0;
        state.m_bGameModeActive = 1;
        state.m_strProfileName = state.m_strFirstGmProfileName = u"g0";
        // Both devices are in profile 0: the keyboard runs effect 3 in red 77 with its Win key
        // locked, the mouse is at DPI stage 2.
        set.Model("keyboard")->SetSettingsBytes(1, {3, 0, 0, 0, 0, 77});
        set.Model("keyboard")->SetSettingsBytes(21, {1});
        set.Model("mouse330")->SetSettingsBytes(12, {2});
        WriteUserFile("g0.json", Document(R"("stale")"));
        WriteUserFile("g1.json", Document(R"("other")"));
    }

    // Node 0 the keyboard's, node 1 the mouse's; `note` stands for what other windows keep.
    static std::string Document(const std::string& note) {
        return R"({"Device":[{"LightInfo":{"SelectItem":1,"Red":5},"SystemStages":{"WinFlag":0},)"
               R"("Note":)" +
               note + R"(},{"DPIStages":{"StageActive":0},"Note":)" + note + "}]}";
    }

    // Both pages read their device's current profile, as their entries' timers have them do.
    void ReadBothProfiles() {
        keyboard.SetProfileName(u"g0");
        mouse.SetProfileName(u"g0");
        keyboard.ReloadProfile();
        mouse.ReloadProfile();
        keyboard.ReadCurrentProfile();
        mouse.ReadCurrentProfile();
        Settle(keyboard);
        Settle(mouse);
        ASSERT_EQ(keyboard.IsDeviceDataRead(), 1);
        ASSERT_EQ(mouse.IsDeviceDataRead(), 1);
    }

    Json::Value UserDocument(const std::string& name) {
        std::ifstream in(home.UserFolder() / name);
        std::stringstream text;
        text << in.rdbuf();
        return Parse(text.str());
    }

    pages::CSorvanelKeyboardDevice keyboard;
    pages::CSorvanelKeyboardDevice unplugged;
    pages::CSorvanelMouseDevice mouse;
    testing::RecordingHost host;
    GameModeState state;
    CGameModes modes{host, state};
};

TEST_F(ProfileReportTest, TheSameProfileKeepsWhatTheDevicesHoldBesideOtherWritersChanges) {
    ReadBothProfiles();
    // Another window saved into the profile after the pages loaded it.
    WriteUserFile("g0.json", Document(R"("saved elsewhere")"));
    modes.OnDeviceProfileSwitched(0, true);

    const Json::Value document = UserDocument("g0.json");
    const Json::Value& keyboardNode = document["Device"][0];
    EXPECT_EQ(keyboardNode["LightInfo"]["SelectItem"].asInt(), 3);
    EXPECT_EQ(keyboardNode["LightInfo"]["Red"].asInt(), 77);
    EXPECT_EQ(keyboardNode["SystemStages"]["WinFlag"].asInt(), 1);
    EXPECT_EQ(document["Device"][1]["DPIStages"]["StageActive"].asInt(), 2);
    for (const Json::Value& node : document["Device"])
        EXPECT_EQ(node["Note"].asString(), "saved elsewhere");
    EXPECT_EQ(keyboard.IsDeviceDataRead(), 0);
    EXPECT_EQ(mouse.IsDeviceDataRead(), 0);
    EXPECT_EQ(mouse.IsProfileColorShown(), 0);
    EXPECT_EQ(mouse.GetGameModeName(), u"Raid");
    EXPECT_EQ(host.calls, std::vector<std::string>{"select 0"});
}

TEST_F(ProfileReportTest, AnotherProfileIsFollowedAndNoFileTakesTheOldProfilesState) {
    ReadBothProfiles();
    modes.OnDeviceProfileSwitched(1, true);
    EXPECT_EQ(state.m_nSelectedGm, 1);
    EXPECT_EQ(UserDocument("g0.json"), Parse(Document(R"("stale")")));
    EXPECT_EQ(UserDocument("g1.json"), Parse(Document(R"("other")")));
    EXPECT_EQ(mouse.IsProfileColorShown(), 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"select 1", "refresh", "switch 1"}));
}

TEST_F(ProfileReportTest, AReportBeyondTheHardwareGameModesChangesNothing) {
    ReadBothProfiles();
    host.mouseProfileSwitched = true;
    modes.OnDeviceProfileSwitched(2, true);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(host.systemSettingsFrom.empty());
    EXPECT_EQ(keyboard.IsDeviceDataRead(), 1);
}

TEST_F(ProfileReportTest, TheBuiltInMouseReadIsSavedOnceAndConnectedPagesGoToTheDesktop) {
    host.mouseProfileSwitched = true;
    modes.OnDeviceProfileSwitched(0, true);
    modes.OnDeviceProfileSwitched(0, true);
    int saves = 0;
    for (const std::string& call : host.calls)
        saves += call == "save mouse" ? 1 : 0;
    EXPECT_EQ(saves, 1);
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "load setting pages"),
              host.calls.end());
    // The unplugged keyboard page has nothing the desktop should take.
    EXPECT_EQ(host.systemSettingsFrom,
              (std::vector<pages::CSorvanelUSBDevice*>{&keyboard, &mouse, &keyboard, &mouse}));
}

TEST_F(ProfileReportTest, TheBuiltInRepeatFieldIsUsableOnlyWithAStoredGameMode) {
    dui::CControlUI* field = host.pm.FindControl(u"velmo_kb_Repeat_input");
    dui::CControlUI* reset = host.pm.FindControl(u"velmo_kb_Reset_Repeat_btn");
    modes.OnDeviceProfileSwitched(0, true);
    EXPECT_TRUE(field->IsEnabled());
    EXPECT_TRUE(reset->IsEnabled());
    EXPECT_EQ(field->GetText(), u"");
    // A software game mode's page: nothing it shows is stored in a device.
    field->SetText(u"jjjj");
    modes.OpenGameModePage(u"velmo_gm_button_3", 3);
    EXPECT_FALSE(field->IsEnabled());
    EXPECT_FALSE(reset->IsEnabled());
    EXPECT_EQ(field->GetText(), u"");
    EXPECT_EQ(reset->GetText(), u"Reset");
}

}  // namespace
}  // namespace gamemode
