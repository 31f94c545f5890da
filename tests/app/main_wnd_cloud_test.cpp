// The cloud button's window: it runs modally over the main window, and the game-mode bar is built
// again from the file once it is gone (downloads may have added game modes).
#include "platform/win/scoped_env.h"
#include "recording_main_wnd.h"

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

TEST_F(MainWndCloudTest, TheBarIsBuiltAgainOnceTheCloudWindowIsGone) {
    auto owned = std::make_unique<CloudOpeningMainWnd>();
    CloudOpeningMainWnd& recording = *owned;
    window = std::move(owned);
    window->Create(nullptr, u" ", kMainWindowStyle, 0, 0, 0, kMainWindowWidth, kMainWindowHeight);
    driver.Pump();
    recording.calls.clear();
    driver.AnswerModal(u"CloudWnd", [&](dui::testing::UiDriver&, dui::CWindowWnd& cloud) {
        recording.calls.emplace_back("CloudWnd");
        cloud.Close(0);
    });
    recording.OpenCloudWnd();
    ASSERT_EQ(recording.calls.size(), 2U);
    EXPECT_EQ(recording.calls[0], "CloudWnd");
    EXPECT_TRUE(recording.calls[1].starts_with("BuildGameModeBar")) << recording.calls[1];
    EXPECT_EQ(driver.FindWindow(u"CloudWnd"), nullptr);
}

}  // namespace
}  // namespace app
