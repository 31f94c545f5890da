// The built-in mouse reporting a key cover, in both languages: the cover's special game mode on
// the bar, the cover panel with its key lines, and the stored game mode back once the cover is
// off. The pictures stay beside the test program (key_cover_<language>.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "main_wnd_test_support.h"
#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/headless_cairo/snapshot.h"
#include "platform/dui/resource_manager.h"
#include "support/param_name.h"
#include "ui/wp_button.h"

namespace app {
namespace {

struct CoverCase {
    const char* name;
    const char16_t* language;
};

class KeyCoverTest : public testing::MainWndTest, public ::testing::WithParamInterface<CoverCase> {
  protected:
    KeyCoverTest() : MainWndTest(std::make_shared<dui::CairoHeadlessDisplay>()) {}
    ~KeyCoverTest() override { dui::CResourceManager::GetInstance()->LoadLanguage(u"lan_en.xml"); }

    void ReportCover(win::BYTE cover) {
        set.Model("mouse")->SetStatusBytes(4, {cover});
        window->ReadMouseStatus();
    }
    void Snapshot(const std::string& name) {
        driver.Pump();
        const std::filesystem::path folder =
            std::filesystem::read_symlink("/proc/self/exe").parent_path();
        const std::string file = (folder / (name + ".png")).string();
        ASSERT_TRUE(dui::SaveSnapshot(window->GetHWND(), dui::CDuiString::FromUtf8(file)));
        std::cout << "snapshot: " << file << std::endl;
    }
    // The first line of a key picture's tip, as the cover panel lists it.
    std::u16string FirstTipLine(const char16_t* key) {
        const std::u16string tip = Find(key)->GetToolTip().str();
        const std::size_t end = tip.find(u'\n');
        return end == std::u16string::npos ? std::u16string() : tip.substr(0, end + 1);
    }
};

TEST_P(KeyCoverTest, AFittedCoverShowsItsGameModeUntilItIsTakenOff) {
    const CoverCase& c = GetParam();
    dui::CResourceManager::GetInstance()->LoadLanguage(c.language);
    Plug("mouse");
    StartUp();
    ASSERT_TRUE(DriveUntil([&] {
        return Visible() && window->GetMouseImages().IsKeyMapKnown() &&
               window->WaitBuiltinWorkers(0);
    }));
    dui::CResourceManager::GetInstance()->LoadLanguage(c.language);
    dui::CResourceManager::GetInstance()->ReloadText();
    const int stored = window->GetSelectedGameMode();

    ReportCover(1);
    auto* special = dynamic_cast<ui::CWPButton*>(Find(u"velmo_gm_special"));
    ASSERT_NE(special, nullptr);
    dui::CControlUI* panel = Find(u"ms_special_gm_tishi_info");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(DriveUntil([&] { return window->GetCoverType() == 1 && panel->IsVisible(); }));
    EXPECT_TRUE(special->IsSelected());
    EXPECT_EQ(window->GetSelectedGameMode(), 6);
    EXPECT_EQ(Find(u"gm_name_label")->GetText(), special->GetGameModeName());
    // The summary ends with the first line of each key picture's tip.
    const std::u16string summary = Find(u"SetinfoText")->GetText().str();
    const std::u16string left = FirstTipLine(u"velmoms_key_0");
    ASSERT_FALSE(left.empty());
    EXPECT_NE(summary.find(left), std::u16string::npos) << Find(u"SetinfoText")->GetText().ToUtf8();
    EXPECT_NE(summary.find(u"DPI : "), std::u16string::npos);

    // The panel lies over the mouse's settings and never takes a click meant for them.
    const dui::RECT area = panel->GetPos();
    const dui::CControlUI* hit =
        window->GetPaintManager().FindControl(dui::POINT{area.left + 20, area.bottom - 10});
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit, panel);
    EXPECT_NE(hit->GetParent(), panel);
    Snapshot(std::string("key_cover_") + c.name);
    // The bar shows the cover's game mode in place of the special tile.
    window->ShowGameModeOverview();
    EXPECT_TRUE(special->IsVisible());

    ReportCover(4);
    ASSERT_TRUE(DriveUntil([&] { return window->GetCoverType() == 4 && !special->IsVisible(); }));
    EXPECT_EQ(window->GetSelectedGameMode(), stored);
    EXPECT_TRUE(dynamic_cast<ui::CWPButton*>(
                    Find((u"velmo_gm_button_" + std::u16string(1, u'0' + stored)).c_str()))
                    ->IsSelected());
}

INSTANTIATE_TEST_SUITE_P(Languages, KeyCoverTest,
                         ::testing::Values(CoverCase{"en", u"lan_en.xml"},
                                           CoverCase{"cn", u"lan_cn.xml"}),
                         test_support::ParamName());

}  // namespace
}  // namespace app
