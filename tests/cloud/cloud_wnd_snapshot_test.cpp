// Pictures of the cloud window's pages in both languages, for a person to look at
// (build/debug/tests/cloud/cloud_<page>_<language>.png).
#include <filesystem>

#include "cloud_wnd_test_support.h"
#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/headless_cairo/snapshot.h"

namespace cloud {
namespace {

// Runs the window on a Cairo display in place of the fixture's default, so that its pages are
// really drawn and can be saved.
class CloudWndSnapshotTest : public cloud_test::CloudWndTest {
  protected:
    CloudWndSnapshotTest() : CloudWndTest(std::make_shared<dui::CairoHeadlessDisplay>()) {}

    void Save(const std::string& page, const char* language) {
        // Pending messages are served first, so that the picture shows the current state of the
        // page.
        driver.Pump();
        const std::string path = "cloud_" + page + "_" + language + ".png";
        EXPECT_TRUE(dui::SaveSnapshot(Hwnd(), dui::CDuiString::FromUtf8(path)));
        // The size query throws if the file is missing, so this also proves that the picture was
        // written under this path.
        EXPECT_GT(std::filesystem::file_size(path), 0U);
    }
};

TEST_F(CloudWndSnapshotTest, EveryPageIsDrawnInBothLanguages) {
    cloud.AddProfile("someone", "Night raid", "a.json", "{}", 4, true);
    cloud.AddProfile("someone", "Rapid fire", "b.mac", "{}", 1, true);
    cloud.AddProfile("player1", "My backup", "c.json", "{}", 4, false);
    for (const char* language : {"en", "cn"}) {
        // The language is loaded before the window is built, so its controls are created with the
        // right texts.
        dui::CResourceManager::GetInstance()->LoadLanguage(
            dui::CDuiString::FromUtf8(std::string("lan_") + language + ".xml"));
        // Without this the second round would open signed in, with the session left by the first.
        cloud::CCloudSession::Instance().Clear();
        Open();
        // This name fails the window's own check, which puts an error text into the picture.
        Type(u"cloud_id_edit", u"play_er");
        Click(u"cloud_load_btn");
        ASSERT_TRUE(PumpUntil([&] { return !Text(u"us_id").empty(); }));
        Save("signin", language);
        Click(u"cloud_register_btn");
        ASSERT_TRUE(PumpUntilPage(CLOUD_PAGE_REGISTER));
        Save("register", language);
        Click(u"cloud_register_cancel_btn");
        SignIn();
        ASSERT_TRUE(Idle());
        Save("shared", language);
        Click(u"cloud_personal_share_id_name");
        // Waits for the address, so that the account page is not pictured half filled.
        ASSERT_TRUE(PumpUntil([&] { return Text(u"EmailCloud") == u"p1@example.com"; }));
        Save("account", language);
        CloseWindow();
    }
}

}  // namespace
}  // namespace cloud
