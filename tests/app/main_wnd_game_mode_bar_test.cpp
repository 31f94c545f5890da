// The game-mode bars of the program's layout over the shipped game modes: the tiles, the add
// tile of the software pages, and a selection that is saved and reaches the pages.
#include <gtest/gtest.h>

#include "main_wnd_test_support.h"
#include "platform/dui/option.h"
#include "ui/user_data_folder.h"
#include "ui/wp_button.h"

namespace app {
namespace {

using testing::MainWndTest;
using testing::TestMainWnd;

TEST_F(MainWndTest, TheBarsShowTheShippedGameModesAndOneSoftwareAddTile) {
    TestMainWnd& w = StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    const char16_t* const names[] = {u"FPS", u"MOBA", u"RPG", u"RTS", u"MMO"};
    for (int k = 0; k < 5; ++k) {
        auto* tile = dynamic_cast<ui::CWPButton*>(
            Find(dui::FormatString(u"velmo_gm_button_%d", k).GetData()));
        ASSERT_NE(tile, nullptr) << k;
        EXPECT_EQ(tile->GetButtonType(), ui::WPBUTTON_GAME);
        EXPECT_EQ(tile->GetGameModeName(), dui::CDuiString(names[k])) << k;
        EXPECT_EQ(tile->GetGameModeColor() >> 24, 0xFFu);
    }
    EXPECT_EQ(w.GetHardwareGameModeCount(), 5);
    EXPECT_FALSE(Find(u"velmo_gm_special")->IsVisible());
    EXPECT_FALSE(Find(u"velmo_gm_hard_add")->IsVisible()) << "five are present";

    // The software pages: one page whose first tile adds a game mode.
    auto* software = dynamic_cast<dui::COptionUI*>(Find(u"Software_gm_tab_option"));
    ASSERT_NE(software, nullptr);
    w.GetGameModes().ShowGameModeOverview();
    software->Selected(true);
    driver.Pump();
    ASSERT_NE(Find(u"velmo_gm_page_option_0"), nullptr);
    EXPECT_EQ(Find(u"velmo_gm_page_option_1"), nullptr);
    auto* row = dynamic_cast<dui::CContainerUI*>(Find(u"velmo_gm_page_layout_0_0"));
    ASSERT_NE(row, nullptr);
    auto* add = dynamic_cast<ui::CWPButton*>(row->GetItemAt(0));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->GetButtonType(), ui::WPBUTTON_ADD);
    EXPECT_TRUE(add->IsVisible());
    const win::RECT pos = add->GetPos();
    EXPECT_GT(pos.right - pos.left, 100);
    EXPECT_GT(pos.bottom - pos.top, 100);
}

TEST_F(MainWndTest, SelectingAHardwareTileSavesItAndGivesThePagesItsProfile) {
    TestMainWnd& w = StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    dui::CControlUI* tile = Find(u"velmo_gm_button_2");
    ASSERT_NE(tile, nullptr);
    w.GetPaintManager().SendNotify(tile, u"click_wpselect");
    driver.Pump();
    EXPECT_EQ(w.GetSelectedGameMode(), 2);
    EXPECT_EQ(w.GetProfileName(), dui::CDuiString(u"Default_Game3"));
    EXPECT_EQ(Find(u"gm_name_label")->GetText(), dui::CDuiString(u"RPG"));
    // The mouse pages name it on their game-mode key.
    ASSERT_FALSE(w.GetMousePages().empty());
    for (const pages::CSorvanelMouseDevice* page : w.GetMousePages())
        EXPECT_EQ(page->GetGameModeName(), dui::CDuiString(u"RPG"));
    profile::CJsonFile file;
    const Json::Value list = file.ReadJson((ui::GetUserDataFolder() + u"velmo_gm.config").str());
    EXPECT_EQ(list["GmHardwareSelectIndex"], 2);
    EXPECT_EQ(list["gamemodeinfo"].size(), 5u);
}

}  // namespace
}  // namespace app
