// Rozur Eviz from the main window: a display change proposes a DPI for the selected game mode's
// active stage, a suggestion changes the profile its accepted rows name, and neither runs while
// Rozur Eviz is stopped or a prompt is open.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/screen_size.h"
#include "device/window_messages.h"
#include "main_wnd_test_support.h"
#include "platform/dui/button.h"
#include "platform/dui/container.h"
#include "platform/win/screen_metrics.h"
#include "profile/json_file.h"
#include "smarteyes/usage_stats.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

class MainWndSmartEyesTest : public testing::MainWndTest {
  protected:
    void SetUp() override {
        StartUp();
        // The selected hardware game mode 0 keeps its settings in "gm_zero.json".
        dui::CControlUI* button = window->GetPaintManager().FindControl(u"velmo_gm_button_0");
        ASSERT_NE(button, nullptr);
        button->SetUserData(u"gm_zero");
        window->SetHardwareGameModes(1, 0);
        Json::Value profile;
        profile["Device"][1]["DPIStages"]["StageActive"] = 2;
        for (int s = 0; s < 5; ++s)
            profile["Device"][1]["DPIStages"]["StageDPIs"][s]["StageDPIX"] = 400;
        WriteProfile(profile);
        window->GetUsageStats().SetActivated(true);
        window->GetUsageStats().SetStarted(true);
    }

    [[nodiscard]] std::u16string ProfilePath() const {
        return (ui::GetUserDataFolder() + u"gm_zero.json").str();
    }
    void WriteProfile(const Json::Value& profile) const {
        std::filesystem::create_directories(ui::GetUserDataFolder().ToUtf8());
        ASSERT_EQ(file.WriteJson(ProfilePath(), profile), 0);
    }
    [[nodiscard]] Json::Value MouseStages() const {
        return file.ReadJson(ProfilePath())["Device"][1]["DPIStages"]["StageDPIs"];
    }
    // The prompt answers with its agree button, leaving the rows as they are.
    void AgreeToThePrompt() {
        driver.AnswerModal(u"SmartEyesWnd", [this](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
            prompts++;
            d.Click(w.GetHWND(), u"agree_function_btn");
        });
    }

    void DisplayChange() { win::SendMessage(window->GetHWND(), win::WM_DISPLAYCHANGE, 24, 0); }
    void Suggest(int kind) {
        win::SendMessage(window->GetHWND(), device::UWM_SMARTEYES_MSG,
                         static_cast<win::WPARAM>(kind), 0);
    }

    profile::CJsonFile file;
    int prompts = 0;
};

TEST_F(MainWndSmartEyesTest, ADisplayChangeProposesADpiForTheActiveStage) {
    AgreeToThePrompt();
    DisplayChange();
    EXPECT_EQ(prompts, 1);
    const int expected = g_nScreenWidth * g_nScreenHeight >= 2000000 ? 1600 : 800;
    EXPECT_EQ(MouseStages()[2]["StageDPIX"].asInt(), expected);
    EXPECT_EQ(MouseStages()[1]["StageDPIX"].asInt(), 400);

    // Refused: nothing is written.
    Json::Value profile = file.ReadJson(ProfilePath());
    profile["Device"][1]["DPIStages"]["StageDPIs"][2]["StageDPIX"] = 400;
    WriteProfile(profile);
    driver.AnswerModal(u"SmartEyesWnd", [](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
        d.Click(w.GetHWND(), u"canlce_function_btn");
    });
    DisplayChange();
    EXPECT_EQ(MouseStages()[2]["StageDPIX"].asInt(), 400);
}

// The mouse tab shows the new DPI only while the selection is one the devices store; the
// profile takes it either way.
TEST_F(MainWndSmartEyesTest, TheMouseTabShowsTheDpiOnlyForASelectionTheDevicesStore) {
    const int expected = g_nScreenWidth * g_nScreenHeight >= 2000000 ? 1600 : 800;
    const std::u16string shown = expected == 1600 ? u"1600" : u"800";
    struct Case {
        int hardwareCount;
        int hardwareIndex;  // 1: the devices hold game mode 1 while game mode 0 is selected
        bool stored;
    };
    for (const Case c : {Case{1, 0, true}, Case{2, 1, false}}) {
        SCOPED_TRACE(c.hardwareIndex);
        window->SetHardwareGameModes(c.hardwareCount, c.hardwareIndex);
        ASSERT_EQ(window->IsHardwareGameModeSelected(), c.stored);
        dui::CControlUI* edit = Find(u"velmo_DPI_edit_2");
        ASSERT_NE(edit, nullptr);
        edit->SetText(u"-");
        Json::Value profile = file.ReadJson(ProfilePath());
        profile["Device"][1]["DPIStages"]["StageDPIs"][2]["StageDPIX"] = 400;
        WriteProfile(profile);
        AgreeToThePrompt();
        DisplayChange();
        EXPECT_EQ(MouseStages()[2]["StageDPIX"].asInt(), expected);
        EXPECT_EQ(edit->GetText() == shown, c.stored);
    }
}

TEST_F(MainWndSmartEyesTest, NothingIsProposedWhileStoppedOrWhileAPromptIsOpen) {
    window->GetUsageStats().SetPromptOpen(true);
    DisplayChange();
    Suggest(smarteyes::SUGGEST_GAME_CLIENT);
    window->GetUsageStats().SetPromptOpen(false);
    window->GetUsageStats().SetStarted(false);
    DisplayChange();
    Suggest(smarteyes::SUGGEST_GAME_CLIENT);
    EXPECT_TRUE(driver.UnansweredModals().empty());
    EXPECT_EQ(MouseStages()[2]["StageDPIX"].asInt(), 400);
}

TEST_F(MainWndSmartEyesTest, AnAcceptedGameClientSuggestionSetsTheActiveStage) {
    AgreeToThePrompt();
    Suggest(smarteyes::SUGGEST_GAME_CLIENT);
    EXPECT_EQ(prompts, 1);
    const Json::Value profile = file.ReadJson(ProfilePath());
    EXPECT_EQ(profile["Device"][1]["DPIStages"]["StageDPIs"][2]["StageDPIY"].asInt(), 1000);
    EXPECT_EQ(profile["Device"][1]["ReportStages"]["StageActive"].asInt(), 2);
    EXPECT_TRUE(profile["SynchroLight"]["deviceinfo"][0]["SynchroFlags"].asBool());
}

// The game-client DPI goes to the selected game mode's slot of the mouse also when no game
// mode is active: the report rate at slot x 128 + 11, the active stage's DPI at + 16 + 9 x stage.
TEST_F(MainWndSmartEyesTest, TheGameClientDpiReachesTheMouseOutsideAGameMode) {
    PlugAndWait("mouse", [&] { return window->GetChannel(2)->IsConnected(); });
    ASSERT_TRUE(DriveUntil([&] { return window->WaitBuiltinWorkers(0); }));
    window->gameModeActive = 0;
    window->gameModeSlot = -1;
    ASSERT_EQ(window->GetSelectedGameMode(), 0);
    AgreeToThePrompt();
    Suggest(smarteyes::SUGGEST_GAME_CLIENT);
    ASSERT_EQ(prompts, 1);
    ASSERT_TRUE(DriveUntil([&] {
        const std::vector<win::BYTE> memory = set.Model("mouse")->SettingsMemory();
        return memory.size() > 16 + 9 * 2 + 1 && memory[11] == 2 &&
               (memory[16 + 9 * 2] | memory[16 + 9 * 2 + 1] << 8) == 1000;
    }));
}

TEST_F(MainWndSmartEyesTest, ARefusedSuggestionIsNotProposedAgainForADay) {
    driver.AnswerModal(u"SmartEyesWnd", [this](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
        prompts++;
        d.Click(w.GetHWND(), u"closebtn");
    });
    Suggest(smarteyes::SUGGEST_MEDIA_PLAYER);
    Suggest(smarteyes::SUGGEST_MEDIA_PLAYER);
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(driver.UnansweredModals().empty());
    const Json::Value saved =
        file.ReadJson((ui::GetUserDataFolder() + u"velmo_special_gm.config").str());
    EXPECT_EQ(saved["SmartEyesInfo"]["SuggestionBackOff"][smarteyes::SUGGEST_MEDIA_PLAYER].asInt(),
              smarteyes::SettingUsageStats::kBackOffMinutes);
    // Another kind still asks.
    AgreeToThePrompt();
    Suggest(smarteyes::SUGGEST_OFFICE);
    EXPECT_EQ(prompts, 2);
}

}  // namespace
}  // namespace app
