// The cloud button's window: it runs modally beside the main window, and the game-mode bar is
// built again from the file once it is gone when it changed the game modes.
#include "platform/win/scoped_env.h"
#include "platform/win/window.h"
#include "profile/json_file.h"
#include "recording_main_wnd.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

// Opens the real cloud window; everything else stays recorded.
class CloudOpeningMainWnd : public testing::RecordingMainWnd {
  public:
    void OpenCloudWnd() override { CMainWnd::OpenCloudWnd(); }
};

class MainWndCloudTest : public testing::MainWndTest {
  protected:
    // No service: the window asks nothing.
    win::testing_support::ScopedEnv m_noService{"VELMO_CLOUD_HOST", ""};
};

// The window opens beside the main window, toward its right edge; the bar is built again once
// it is gone only when it changed the game-mode list, since building the bar writes the game
// modes into the devices.
TEST_F(MainWndCloudTest, TheBarIsBuiltAgainOnlyWhenTheCloudWindowChangedTheGameModes) {
    auto owned = std::make_unique<CloudOpeningMainWnd>();
    CloudOpeningMainWnd& recording = *owned;
    window = std::move(owned);
    window->Create(nullptr, u" ", kMainWindowStyle, 0, 0, 0, kMainWindowWidth, kMainWindowHeight);
    driver.Pump();
    const std::u16string listPath =
        (ui::GetUserDataFolder() + dui::CDuiString(u"velmo_gm.config")).str();
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change);
        recording.calls.clear();
        win::RECT cloudRect{};
        driver.AnswerModal(u"CloudWnd", [&](dui::testing::UiDriver&, dui::CWindowWnd& cloud) {
            recording.calls.emplace_back("CloudWnd");
            win::GetWindowRect(cloud.GetHWND(), &cloudRect);
            if (change) {
                const profile::CJsonFile file;
                Json::Value list = file.ReadJson(listPath);
                list["gamemodeinfo"].removeIndex(list["gamemodeinfo"].size() - 1, nullptr);
                ASSERT_EQ(file.WriteJson(listPath, list), 0);
            }
            cloud.Close(0);
        });
        recording.OpenCloudWnd();
        win::RECT mainRect{};
        win::GetWindowRect(recording.GetHWND(), &mainRect);
        EXPECT_EQ(cloudRect.right, mainRect.right - 30);
        EXPECT_EQ(cloudRect.top, mainRect.top + 60);
        ASSERT_EQ(recording.calls.size(), change ? 2U : 1U);
        EXPECT_EQ(recording.calls[0], "CloudWnd");
        if (change) {
            EXPECT_TRUE(recording.calls[1].starts_with("BuildGameModeBar")) << recording.calls[1];
        }
        EXPECT_EQ(driver.FindWindow(u"CloudWnd"), nullptr);
    }
}

}  // namespace
}  // namespace app
