// Each built-in device's tab drawn in both languages with its simulated device attached and the
// shipped default profile loaded: the pictures stay beside the test program
// (builtin_tab_<tab>_<language>.png) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "main_wnd_test_support.h"
#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/headless_cairo/snapshot.h"
#include "platform/dui/layouts.h"
#include "platform/dui/resource_manager.h"
#include "profile/json_file.h"
#include "support/param_name.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

// Starts the main window once per row and saves one picture of the selected tab. The order of the
// steps matters: the devices are plugged before start-up, the key maps are known before the pages
// load, and the profile file is written before that load too. The language lives in the
// process-wide resource manager, so the fixture sets it back when a test ends.
struct TabCase {
    const char* name;
    const char16_t* tab;
    int page;  // of "velmo_device_switch"
    const char16_t* language;
};

class TabSnapshotTest : public testing::MainWndTest, public ::testing::WithParamInterface<TabCase> {
  protected:
    TabSnapshotTest() : MainWndTest(std::make_shared<dui::CairoHeadlessDisplay>()) {}
    // Runs before the base destructor, which closes the window and releases the resource manager,
    // so both still exist when English is put back.
    ~TabSnapshotTest() override {
        dui::CResourceManager::GetInstance()->LoadLanguage(u"lan_en.xml");
    }
};

TEST_P(TabSnapshotTest, ShowsTheDevicesSettings) {
    const TabCase& c = GetParam();
    dui::CResourceManager::GetInstance()->LoadLanguage(c.language);
    for (const char* model : {"keyboard", "mouse", "pad", "hub"})
        Plug(model);
    ext::HeadsetAudioStandIn::Instance().SetHeadsetPresent(true);
    StartUp();
    ASSERT_TRUE(DriveUntil([&] {
        return Visible() && window->GetKeyboardImages().IsKeyMapKnown() &&
               window->GetMouseImages().IsKeyMapKnown() && window->WaitBuiltinWorkers(0);
    }));
    // Loaded a second time so that the reloaded texts are in the row's language, whatever start-up
    // left selected.
    dui::CResourceManager::GetInstance()->LoadLanguage(c.language);
    dui::CResourceManager::GetInstance()->ReloadText();
    profile::CJsonFile json;
    const dui::CDuiString path = ui::GetUserDataFolder() + window->GetProfileName() + u".json";
    ASSERT_EQ(
        json.WriteJson(
            path.view(),
            json.ReadJson((testing::SourceResources() + u"DefaultData/DefaultGame.json").view())),
        0);
    window->LoadSettingPages();
    window->FillKeyInfoList(0);
    window->RefreshKeyboardKeyTips(0);
    ASSERT_TRUE(Find(c.tab)->IsEnabled());
    if (dui::CControlUI* cover = Find(u"No_device_Link"))
        cover->SetVisible(false);
    dynamic_cast<dui::CTabLayoutUI*>(Find(u"velmo_device_switch"))->SelectItem(c.page);
    driver.Pump();
    EXPECT_TRUE(Find(c.tab)->IsVisible());

    // The link names the running program, so the folder does not depend on the working directory;
    // the row mouse_cn ends up in builtin_tab_mouse_cn.png.
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string file = (folder / (std::string("builtin_tab_") + c.name + ".png")).string();
    ASSERT_TRUE(dui::SaveSnapshot(window->GetHWND(), dui::CDuiString::FromUtf8(file)));
    std::cout << "snapshot: " << file << std::endl;
    // Only an empty file fails here: the pixels are not compared with anything.
    EXPECT_GT(std::filesystem::file_size(file), 0u);
}

// Page and tab must agree, as in kb_tab with page 1. Names must stay unique, because a repeated
// one would overwrite the other row's picture.
INSTANTIATE_TEST_SUITE_P(Tabs, TabSnapshotTest,
                         ::testing::Values(TabCase{"mouse_en", u"ms_tab", 0, u"lan_en.xml"},
                                           TabCase{"mouse_cn", u"ms_tab", 0, u"lan_cn.xml"},
                                           TabCase{"keyboard_en", u"kb_tab", 1, u"lan_en.xml"},
                                           TabCase{"keyboard_cn", u"kb_tab", 1, u"lan_cn.xml"},
                                           TabCase{"pad_en", u"mp_tab", 2, u"lan_en.xml"},
                                           TabCase{"pad_cn", u"mp_tab", 2, u"lan_cn.xml"},
                                           TabCase{"headset_en", u"hd_tab", 3, u"lan_en.xml"},
                                           TabCase{"headset_cn", u"hd_tab", 3, u"lan_cn.xml"},
                                           TabCase{"hub_en", u"hub_tab", 4, u"lan_en.xml"},
                                           TabCase{"hub_cn", u"hub_tab", 4, u"lan_cn.xml"}),
                         test_support::ParamName());

}  // namespace
}  // namespace app
