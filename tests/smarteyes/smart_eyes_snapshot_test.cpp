// The Rozur Eviz dialog drawn in both languages: the activation view, the start view and a
// suggestion prompt; the pictures are kept under the build folder (smarteyes_snapshots/).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/headless_cairo/snapshot.h"
#include "profile/json_file.h"
#include "smarteyes/smart_eyes_opener.h"
#include "ui/control_factories.h"
#include "ui/skin_test_support.h"

namespace smarteyes {
namespace {

// Draws the dialog on a headless display and saves a PNG of three views for the language file
// given as test parameter. Each test first queues an answer with SnapAndClose, then calls an
// opener whose modal loop runs that answer: it takes the picture and clicks the close button,
// which lets the opener return. The settings views depend on the config file WriteSettings puts in
// the temporary home, so it is written before the dialog opens. The tests check that a picture was
// written, not how it looks.
class SmartEyesSnapshotTest : public ::testing::TestWithParam<const char16_t*> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(ui::testing::LoadShippedSkin(GetParam()));
        ui::RegisterUiControls();
        std::filesystem::create_directories(home.UserFolder());
        std::filesystem::create_directories(kFolder);
    }
    // The resource manager is a singleton that outlives the fixture, so it is released here before
    // the next parameter loads its own skin.
    void TearDown() override { dui::CResourceManager::GetInstance()->Release(); }

    [[nodiscard]] std::filesystem::path Picture(const std::string& view) const {
        // The string_view makes this compare characters; two plain char16_t pointers would compare
        // addresses.
        const bool cn = GetParam() == std::u16string_view(u"lan_cn.xml");
        return kFolder / ("smart_eyes_" + view + (cn ? "_cn" : "_en") + ".png");
    }
    // Saves the dialog's picture once it is idle, then closes it.
    void SnapAndClose(const std::filesystem::path& picture, bool& written) {
        // The path is copied, but `written` is captured by reference, so the caller's flag has to
        // live until the modal run is over.
        driver.AnswerModal(
            u"SmartEyesWnd", [picture, &written](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
                // The snapshot comes before the click, while the window still exists.
                written = dui::SaveSnapshot(w, dui::CDuiString::FromUtf8(picture.string()));
                d.Click(w.GetHWND(), u"closebtn");
            });
    }
    void WriteSettings(bool activated) const {
        Json::Value doc;
        doc["SmartEyesInfo"]["ActivateSmartEyes"] = activated;
        doc["SmartEyesInfo"]["StarteSmartEyes"] = true;
        doc["SmartEyesInfo"]["SmartEyesSense"][0]["SenseFlags"] = true;
        const profile::CJsonFile file;
        const auto path =
            dui::CDuiString::FromUtf8((home.UserFolder() / "velmo_special_gm.config").string());
        ASSERT_EQ(file.WriteJson(path.view(), doc), 0);
    }

    const std::filesystem::path kFolder = VELMO_SMARTEYES_SNAPSHOT_DIR;
    std::shared_ptr<dui::CairoHeadlessDisplay> display =
        std::make_shared<dui::CairoHeadlessDisplay>();
    // Built from `display`, so it must stay declared after it: members are initialised in
    // declaration order.
    dui::testing::UiDriver driver{display};
    ui::testing::ScopedDataHome home;
};

TEST_P(SmartEyesSnapshotTest, SettingsViews) {
    for (const bool activated : {false, true}) {
        WriteSettings(activated);
        const auto picture = Picture(activated ? "start" : "activate");
        bool written = false;
        // Queued before the run, because the modal call below returns only after the dialog is
        // closed.
        SnapAndClose(picture, written);
        SettingUsageStats stats;
        RunSmartEyesSettings(nullptr, 96, stats);
        EXPECT_TRUE(written) << picture;
    }
}

TEST_P(SmartEyesSnapshotTest, Prompt) {
    SmartEyesPrompt prompt;
    prompt.functionFlags = SMARTEYES_FUNC_KEYS | SMARTEYES_FUNC_LIGHT | SMARTEYES_FUNC_DPI;
    prompt.title = u"检测到您最近的常用设置,是否需要设置到Zuver Evo配置中？";
    prompt.keyTip = u"鼠标和键盘按键常用推荐设置";
    prompt.lightTip = u"灯光常用推荐设置";
    prompt.dpiTip = u"鼠标DPI常用推荐设置";
    bool written = false;
    SnapAndClose(Picture("prompt"), written);
    SettingUsageStats stats;
    RunSmartEyesPrompt(nullptr, 96, prompt, stats);
    EXPECT_TRUE(written);
}

INSTANTIATE_TEST_SUITE_P(Languages, SmartEyesSnapshotTest,
                         ::testing::Values(u"lan_en.xml", u"lan_cn.xml"));

}  // namespace
}  // namespace smarteyes
