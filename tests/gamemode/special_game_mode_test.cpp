// Special game modes against a recording host and a small set of the main window's controls:
// entering a key cover's entry and leaving it, Rozur Eviz's entry, missing entries, the cover
// pictures and the information panel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gamemode/game_mode_list_store.h"
#include "gamemode/game_modes.h"
#include "lighting/light_settings.h"
#include "platform/dui/button.h"
#include "platform/dui/container.h"
#include "platform/dui/dialog_builder.h"
#include "recording_host.h"
#include "ui/user_data_folder.h"
#include "ui/wp_button.h"

namespace gamemode {
namespace {

using Calls = std::vector<std::string>;
using dui::CDuiString;
using testing::RecordingHost;

// Feeds mode and entry numbers to OnSpecialGameMode and checks the result in four places: the
// shared GameModeState, the calls recorded by the host, the controls, and the list file on disk.
// The markup here holds just the controls the tests look up; the fixture adds the game-mode tiles
// to "bar" in code. SetUp writes both list files and starts with hardware slot 1 selected, so each
// test begins from the same selection and can tell a real change from an untouched state.
constexpr char16_t kControls[] =
    uR"(<VerticalLayout>
  <Label name="gm_name_label"/>
  <Label name="str_test"/>
  <Control name="ms_seting_layout_1"/>
  <Button name="velmoms_key_0"/>
  <Button name="velmoms_key_1"/>
  <VerticalLayout name="ms_special_gm_tishi_info" visible="false">
    <Label name="SetinfoTitle"/>
    <Text name="SetinfoText"/>
  </VerticalLayout>
  <HorizontalLayout name="bar"/>
</VerticalLayout>)";

// Green and blue are fixed at 2 and 3, so the red value alone tells which entry a colour came
// from.
Json::Value Entry(const std::string& uuid, const std::string& name, int red) {
    Json::Value entry(Json::objectValue);
    entry["game_uuid"] = uuid;
    entry["game_mode"] = name;
    entry["GameImagePath"] = "gamemode/" + uuid + ".png";
    entry["GameLEDColourRed"] = red;
    entry["GameLEDColourGreen"] = 2;
    entry["GameLEDColourBlue"] = 3;
    return entry;
}

class SpecialGameModeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder,
        // which TearDown deletes whole.
        root = std::filesystem::temp_directory_path() /
               ("velmo-gm-special-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        ::setenv("XDG_DATA_HOME", root.c_str(), 1);
        // Asked for only after XDG_DATA_HOME has been pointed at the temporary folder, so that the
        // lists written below land there.
        const CDuiString folder = ui::GetUserDataFolder();
        specialPath = (folder + u"velmo_special_gm.config").str();
        WriteSpecialList(4);
        Json::Value list(Json::objectValue);
        for (int i = 0; i < 2; ++i) {
            Json::Value entry = Entry("g" + std::to_string(i), "G" + std::to_string(i), 10);
            entry["GamePosition"] = 1;
            list["gamemodeinfo"].append(entry);
        }
        // The stored selection that leaving a cover goes back to; it agrees with the state set
        // below.
        list["GmHardwareSelectIndex"] = 1;
        state.m_strGameModeListPath = folder + u"velmo_gm.config";
        ASSERT_TRUE(WriteGameModeList(file, state.m_strGameModeListPath.str(), list));
        state.m_nHardwareGmCount = 2;
        state.m_nSelectedGm = state.m_nHardwareGmIndex = 1;
        state.m_bGameModeActive = 1;

        dui::CDialogBuilder builder;
        dui::CControlUI* built =
            builder.Create(dui::STRINGorID(kControls), nullptr, nullptr, &host.pm);
        ASSERT_NE(built, nullptr);
        host.pm.AttachDialog(built);
        auto* bar = dynamic_cast<dui::CContainerUI*>(host.pm.FindControl(u"bar"));
        for (const char16_t* name :
             {u"velmo_gm_button_0", u"velmo_gm_button_1", u"velmo_gm_special"}) {
            auto* tile = new ui::CWPButton;
            bar->Add(tile);
            tile->SetName(name);
            // The special tile starts hidden, so finding it visible later proves that an entry was
            // shown.
            tile->SetVisible(name != std::u16string_view(u"velmo_gm_special"));
        }
        Tile(u"velmo_gm_button_1")->SetSelected(true);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // Entry 0 is Rozur Eviz's, 1..3 the covers'; `count` of them.
    void WriteSpecialList(int count) {
        // Entry e gets the name "S" plus e and red 100 + e. A smaller count leaves out the higher
        // covers: with 2, just entries 0 and 1 exist.
        Json::Value special(Json::objectValue);
        for (int e = 0; e < count; ++e)
            special["gamemodeinfo"].append(
                Entry(e == 0 ? "smart_eyes" : "special_game_mode" + std::to_string(e),
                      "S" + std::to_string(e), 100 + e));
        // Settings that share the file with the entries; a test checks that they survive when the
        // selected entry is written back.
        special["SmartEyesInfo"]["ActivateSmartEyes"] = true;
        ASSERT_EQ(file.WriteJson(specialPath, special), 0);
    }
    // Gives null when the control is missing or is of another type, and the callers use the result
    // unchecked, so a renamed tile crashes the test instead of failing an expectation.
    ui::CWPButton* Tile(const char16_t* name) {
        return dynamic_cast<ui::CWPButton*>(host.pm.FindControl(name));
    }
    dui::CControlUI* Find(const char16_t* name) { return host.pm.FindControl(name); }
    dui::CButtonUI* Key(const char16_t* name) {
        return dynamic_cast<dui::CButtonUI*>(host.pm.FindControl(name));
    }

    std::filesystem::path root;
    std::u16string specialPath;
    profile::CJsonFile file;
    RecordingHost host;
    GameModeState state;
    // Declared after host and state because it is built from them; it is also destroyed before
    // them.
    CGameModes gameModes{host, state};
};

TEST_F(SpecialGameModeTest, ACoverEntersItsEntryAndSwitchesTheMouseToItsSlot) {
    gameModes.OnSpecialGameMode(2, 1);
    EXPECT_EQ(state.m_bSpecialGm, 1);
    EXPECT_EQ(state.m_nCoverType, 1);
    // Covers are selected at 5 plus their entry number, so entry 1 gives 6 and entry 3 gives 8,
    // while the hardware index drops to -1.
    EXPECT_EQ(state.m_nSelectedGm, 6);
    EXPECT_EQ(state.m_nHardwareGmIndex, -1);
    EXPECT_EQ(state.m_bSpecialGmSelected, 1);
    EXPECT_TRUE(state.IsGameModeActive());
    EXPECT_EQ(state.GetGameModeSlot(), 6);
    EXPECT_EQ(state.m_strProfileName, u"special_game_mode1");
    // Red is 100 + 1 = 101, or 0x65, followed by 02 and 03; the top byte is FF while the entry is
    // active.
    EXPECT_EQ(state.m_dwGameModeColor, 0xFF650203u);
    // The order matters here: the mouse is given slot 6's profile before it is switched to that
    // slot.
    EXPECT_EQ(host.calls, (Calls{"refresh", "upload mouse 6", "switch 6"}));

    ui::CWPButton* special = Tile(u"velmo_gm_special");
    EXPECT_TRUE(special->IsVisible());
    EXPECT_TRUE(special->IsSelected());
    EXPECT_EQ(special->GetGameModeName(), u"S1");
    EXPECT_EQ(special->GetLedColor(), 0xFF650203u);
    EXPECT_FALSE(Tile(u"velmo_gm_button_1")->IsSelected());
    EXPECT_EQ(Find(u"gm_name_label")->GetText(), u"S1");
    // The entry is remembered beside the Rozur Eviz settings, which stay.
    const Json::Value written = file.ReadJson(specialPath);
    EXPECT_EQ(written["SpecialGmSelectIndex"].asInt(), 1);
    EXPECT_TRUE(written["SmartEyesInfo"]["ActivateSmartEyes"].asBool());

    EXPECT_EQ(Find(u"ms_seting_layout_1")->GetForeImage(),
              u"res='ms/mouse1.png' dest='582,0,868,480'");
    EXPECT_EQ(Key(u"velmoms_key_0")->GetNormalImage(), u"ms/key_left_special_normal1.png");
    EXPECT_EQ(Key(u"velmoms_key_1")->GetPushedImage(), u"ms/key_right_special_down1.png");
    EXPECT_TRUE(Find(u"ms_special_gm_tishi_info")->IsVisible());
    EXPECT_EQ(Find(u"SetinfoTitle")->GetText(), u"cover_info");
    // Searching backwards from position 0 tests for a prefix, so the DPI values that follow are
    // left open.
    EXPECT_EQ(
        Find(u"SetinfoText")->GetText().str().rfind(u"red_cover\nred_cover_weight\nDPI : ", 0), 0u)
        << Find(u"SetinfoText")->GetText().ToUtf8();
}

TEST_F(SpecialGameModeTest, RemovingTheCoverReturnsToTheStoredHardwareSelection) {
    gameModes.OnSpecialGameMode(2, 2);
    // Drops the calls made on entering, so that the comparison below covers the leaving alone.
    host.calls.clear();
    gameModes.OnSpecialGameMode(0, 3);
    EXPECT_EQ(state.m_bSpecialGm, 0);
    EXPECT_EQ(state.m_nSelectedGm, 1);
    EXPECT_EQ(state.m_nHardwareGmIndex, 1);
    EXPECT_TRUE(state.IsGameModeActive());
    EXPECT_EQ(host.calls, (Calls{"switch 1", "select 1", "refresh"}));
    EXPECT_FALSE(Tile(u"velmo_gm_special")->IsVisible());
    EXPECT_FALSE(Tile(u"velmo_gm_special")->IsSelected());
    EXPECT_FALSE(Find(u"ms_special_gm_tishi_info")->IsVisible());
    EXPECT_EQ(Key(u"velmoms_key_0")->GetNormalImage(), u"ms/key_left_normal.png");
    // A second leave has nothing to leave.
    host.calls.clear();
    // Mode 1 is sent with no special entry active any more, and no operation may start.
    gameModes.OnSpecialGameMode(1, 0);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(SpecialGameModeTest, LeavingWithRozurEvizActivatedShowsItsEntryAtOnce) {
    host.smartEyesActivated = true;
    host.smartEyesStarted = true;
    gameModes.OnSpecialGameMode(2, 1);
    gameModes.OnSpecialGameMode(0, 3);
    EXPECT_EQ(state.m_bSpecialGm, 1);
    EXPECT_EQ(state.m_nCoverType, 0);
    // Showing entry 0 moves the cover type to 0 but leaves the selection on the restored hardware
    // slot 1.
    EXPECT_EQ(state.m_nSelectedGm, 1) << "entry 0 is selected only through its tile";
    ui::CWPButton* special = Tile(u"velmo_gm_special");
    EXPECT_TRUE(special->IsVisible());
    EXPECT_TRUE(special->IsEnabled());
    EXPECT_EQ(special->GetGameModeName(), u"S0");
    EXPECT_EQ(file.ReadJson(specialPath)["SpecialGmSelectIndex"].asInt(), 0);
}

TEST_F(SpecialGameModeTest, RozurEvizNotWatchingShowsItsTileDarkAndDisabled) {
    // Both smart-eyes flags of the host are still false here, which is what makes the tile come up
    // disabled.
    gameModes.OnSpecialGameMode(2, 0);
    ui::CWPButton* special = Tile(u"velmo_gm_special");
    EXPECT_TRUE(special->IsVisible());
    EXPECT_FALSE(special->IsEnabled());
    EXPECT_FALSE(special->IsSelected());
    // Red is entry 0's 100, or 0x64; the top byte is 00 where an active entry has FF.
    EXPECT_EQ(special->GetLedColor(), 0x00640203u);
    EXPECT_EQ(state.m_nCoverType, 0);
    EXPECT_TRUE(host.calls.empty()) << "nothing switched";
}

TEST_F(SpecialGameModeTest, CoverThreeShowsTheUndigitedKeysAndNoPanel) {
    gameModes.OnSpecialGameMode(2, 3);
    EXPECT_EQ(Find(u"ms_seting_layout_1")->GetForeImage(),
              u"res='ms/mouse3.png' dest='582,0,868,480'");
    // Covers 1 and 2 put their number in the key picture's name, but cover 3 uses the name without
    // a digit.
    EXPECT_EQ(Key(u"velmoms_key_0")->GetHotImage(), u"ms/key_left_special_down.png");
    EXPECT_FALSE(Find(u"ms_special_gm_tishi_info")->IsVisible());
    EXPECT_EQ(state.m_nSelectedGm, 8);
}

TEST_F(SpecialGameModeTest, AMissingEntryOrAnUnknownModeChangesNothing) {
    // Rewrites the list with entries 0 and 1, so that entry 3 is a valid cover number without
    // data.
    WriteSpecialList(2);
    for (const auto& [mode, entry] :
         {std::pair{2, 3}, std::pair{2, -1}, std::pair{2, 9}, std::pair{5, 1}}) {
        // The pairs cover an absent entry, numbers below and above the range, and an unknown mode
        // combined with an entry that does exist.
        gameModes.OnSpecialGameMode(static_cast<win::WPARAM>(mode), entry);
        EXPECT_EQ(state.m_bSpecialGm, 0) << mode << " " << entry;
        EXPECT_EQ(state.m_nCoverType, kNoCover);
        EXPECT_EQ(state.m_nSelectedGm, 1);
    }
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(Tile(u"velmo_gm_special")->IsVisible());
    // The list was just rewritten without this member, so its absence shows that the refused calls
    // wrote no selection.
    EXPECT_FALSE(file.ReadJson(specialPath).isMember("SpecialGmSelectIndex"));
}

TEST_F(SpecialGameModeTest, TheSummaryNamesTheMouseEffectOnlyWhenTheNumberHasOne) {
    host.mouseLightNames = {u"light_off", u"light_static"};
    host.mouseSettings[14] = 1;  // stage 0 at 800
    // The value is split low byte first: 800 is 0x320, giving 0x20 here and 0x03 in the next byte.
    host.mouseSettings[16] = 800 & 0xFF;
    host.mouseSettings[17] = 800 >> 8;
    // With two names, effect 1 finds "light_static" while 5 and 200 lie past the end. The line
    // break in the expected text matters: it proves that nothing follows the colon for those two.
    for (const auto& [effect, shown] :
         {std::pair{1, u"Light_Set : light_static\n"}, std::pair{5, u"Light_Set : \n"},
          std::pair{200, u"Light_Set : \n"}}) {
        profile::LightInfoRecord light;
        light.byEffect = static_cast<win::BYTE>(effect);
        // The summary takes the effect from this global record and not from the host, so it is
        // stored before each call.
        lighting::StoreLightInfo(lighting::g_msLightInfo, light);
        EXPECT_NE(gameModes.BuildCoverSettingsText().str().find(shown), std::u16string::npos)
            << effect;
    }
}

}  // namespace
}  // namespace gamemode
