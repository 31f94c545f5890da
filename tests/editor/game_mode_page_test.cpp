// The device settings window's game-mode page, opened with its page flag in both languages: the
// tiles and the form, saves into the game-mode list (a software game mode into a checked slot, a
// hardware one kept in its slot), the refused empty name and the refused second link of a program.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "editor/device_set_opener.h"
#include "editor/device_set_wnd.h"
#include "editor/editor_test_support.h"
#include "gamemode/game_mode_list_store.h"
#include "platform/dui/headless_cairo/snapshot.h"
#include "platform/dui/option.h"
#include "profile/json_file.h"

namespace editor {
namespace {

// Checks game-mode edits against files on disk. SetUp writes a profile and a list of six entries
// into the user folder, Run opens the window modally on them and hands the live page to the test,
// and Entry reads the list back from the file. So an expectation inside Run concerns the page and
// its controls, while one after Run concerns what was saved.
class GameModePageTest : public testing::EditorSnapshotTest {
  protected:
    void SetUp() override {
        EditorSnapshotTest::SetUp();
        std::filesystem::create_directories(home.UserFolder());
        listPath = (home.UserFolder() / "velmo_gm.config").u16string();
        profilePath = dui::CDuiString::FromUtf8((home.UserFolder() / "profile.json").string());
        Json::Value profile;
        profile["Device"][0]["KeyList"] = Json::Value(Json::arrayValue);
        ASSERT_EQ(file.WriteJson(profilePath.view(), profile), 0);
        // Five hardware game modes, the second linked to a program, and one software game mode.
        Json::Value list;
        // Entries 0 to 4 get position 1 and entry 5 gets 0. The uuid stays with an entry when a
        // save renames or moves it, so a test can follow g2 from index 2 to index 5. Red runs 0,
        // 40, 80 up to 200 and stays within a byte.
        for (int i = 0; i < 6; ++i) {
            Json::Value entry;
            entry["game_uuid"] = "g" + std::to_string(i);
            entry["game_mode"] = "Mode " + std::to_string(i);
            entry["GamePosition"] = i < 5 ? 1 : 0;
            entry["AppLink"] = i == 1 ? 1 : 0;
            entry["AppPath"] = i == 1 ? "/opt/games/arena" : "";
            entry["AppName"] = i == 1 ? "arena" : "";
            entry["GameImagePath"] = "gamemode/no_image.png";
            entry["GameLEDColourRed"] = 40 * i;
            entry["GameLEDColourGreen"] = 100;
            entry["GameLEDColourBlue"] = 200;
            list["gamemodeinfo"].append(entry);
        }
        ASSERT_EQ(file.WriteJson(listPath, list), 0);
    }
    // Runs the window with the game-mode page alone; `act` works on the open page.
    void Run(const std::function<void(dui::CWindowWnd&, CGameModeSetPage&)>& act) {
        // The answer has to be registered before the window opens, because it runs while the modal
        // call below is still in progress. A failed ASSERT inside `act` leaves only `act`, so the
        // click on closebtn still ends the window.
        driver.AnswerModal(u"DeviceSetWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
            act(w, dynamic_cast<CVelmoDeviceSetWnd&>(w).GetGameModePage());
            d.Click(w, u"closebtn");
        });
        win::HWND open = nullptr;
        RunDeviceSetWindow(nullptr, {}, kPageGameModes, Json::Value(), profilePath, 0, 1, -1, 96,
                           open);
    }
    static dui::CControlUI* Find(dui::CWindowWnd& w, const char16_t* name) {
        return dynamic_cast<CVelmoDeviceSetWnd&>(w).GetPaintManager().FindControl(name);
    }
    static void Choose(dui::CWindowWnd& w, const char16_t* name) {
        auto* option = dynamic_cast<dui::COptionUI*>(Find(w, name));
        ASSERT_NE(option, nullptr);
        option->Selected(true, true);
    }
    // Reads the file anew on each call, so it shows what was saved and not what the page holds.
    Json::Value Entry(int i) const {
        return gamemode::ReadGameModeList(file, listPath)["gamemodeinfo"][i];
    }

    const testing::ScopedResourcesInstancePath resources;
    profile::CJsonFile file;
    std::u16string listPath;
    dui::CDuiString profilePath;
};

TEST_P(GameModePageTest, ShowsEveryGameModeAndTheFirstInTheForm) {
    const std::filesystem::path picture =
        Folder() / ("device_set_game_modes_" + Language() + ".png");
    // Set only inside the handler, so the check after Run also fails when the window never opened.
    bool written = false;
    Run([&](dui::CWindowWnd& w, CGameModeSetPage& page) {
        EXPECT_EQ(page.GetShownIndex(), 0);
        EXPECT_TRUE(page.IsHardwareChosen());
        for (int i = 0; i < 6; ++i)
            EXPECT_NE(Find(w, (u"velmo_gm_button_" + std::u16string(1, u'0' + i)).c_str()),
                      nullptr);
        EXPECT_EQ(Find(w, u"game_mode_name_edit")->GetText(), u"Mode 0");
        EXPECT_FALSE(Find(w, u"hardware_gm_list")->IsVisible());
        written = dui::SaveSnapshot(w, dui::CDuiString::FromUtf8(picture.string()));
    });
    EXPECT_TRUE(written);
}

TEST_P(GameModePageTest, ASoftwareGameModeSavedAsHardwareTakesTheCheckedSlot) {
    Run([&](dui::CWindowWnd& w, CGameModeSetPage& page) {
        driver.Click(w, u"velmo_gm_button_5");
        EXPECT_EQ(page.GetShownIndex(), 5);
        Choose(w, u"hardwarecheck");
        EXPECT_TRUE(Find(w, u"hardware_gm_list")->IsVisible()) << "five hardware: choose a slot";
        Choose(w, u"hardware_check_2");
        Find(w, u"game_mode_name_edit")->SetText(u"Raid");
        EXPECT_TRUE(page.SaveGameMode());
        EXPECT_EQ(page.GetShownIndex(), 2) << "the saved game mode stays shown";
    });
    // Index 5 and index 2 trade places: the edited g5 becomes hardware at 2 and g2 becomes
    // software at 5, which leaves five hardware entries.
    EXPECT_EQ(Entry(2)["game_mode"].asString(), "Raid");
    EXPECT_EQ(Entry(2)["GamePosition"].asInt(), 1);
    EXPECT_EQ(Entry(5)["game_uuid"].asString(), "g2") << "the replaced one moves to the end";
    EXPECT_EQ(Entry(5)["GamePosition"].asInt(), 0);
}

TEST_P(GameModePageTest, AHardwareGameModeKeepsItsSlotWithNoneChecked) {
    Run([&](dui::CWindowWnd& w, CGameModeSetPage& page) {
        driver.Click(w, u"velmo_gm_button_3");
        // The entry is hardware already, so choosing it again must not open the slot list, and the
        // save works without any hardware_check option.
        Choose(w, u"hardwarecheck");
        EXPECT_FALSE(Find(w, u"hardware_gm_list")->IsVisible());
        // The colour is ARGB: 0x10 red, 0x20 green, 0x30 blue. Red and blue are both checked
        // below, since swapped channels would store 0x30 as red.
        page.TakeColor(0xFF102030);
        EXPECT_TRUE(page.SaveGameMode());
    });
    EXPECT_EQ(Entry(3)["game_uuid"].asString(), "g3");
    EXPECT_EQ(Entry(3)["GamePosition"].asInt(), 1);
    EXPECT_EQ(Entry(3)["GameLEDColourRed"].asInt(), 0x10);
    EXPECT_EQ(Entry(3)["GameLEDColourBlue"].asInt(), 0x30);
}

TEST_P(GameModePageTest, ASaveKeepsWhatOthersWroteSinceThePageReadTheList) {
    Run([&](dui::CWindowWnd& w, CGameModeSetPage& page) {
        driver.Click(w, u"velmo_gm_button_3");
        // Meanwhile the main window selects game mode 4.
        ASSERT_TRUE(gamemode::UpdateGameModeList(
            file, listPath, [](Json::Value& document) { document["GmHardwareSelectIndex"] = 4; }));
        // This save has to merge into the file as it is now. Writing back the list the page read
        // at opening would drop GmHardwareSelectIndex, and the last check would read 0.
        Find(w, u"game_mode_name_edit")->SetText(u"Raid");
        EXPECT_TRUE(page.SaveGameMode());
        // A list whose shown entry moved away is not written over.
        ASSERT_TRUE(gamemode::UpdateGameModeList(file, listPath, [](Json::Value& document) {
            // Now index 3, which the page still shows, holds g2, and g3 with the name Raid sits at
            // 2. Saving Siege by index alone would overwrite g2.
            std::swap(document["gamemodeinfo"][2], document["gamemodeinfo"][3]);
        }));
        Find(w, u"game_mode_name_edit")->SetText(u"Siege");
        EXPECT_FALSE(page.SaveGameMode());
    });
    EXPECT_EQ(Entry(2)["game_mode"].asString(), "Raid");
    EXPECT_EQ(gamemode::ReadGameModeList(file, listPath)["GmHardwareSelectIndex"].asInt(), 4);
}

TEST_P(GameModePageTest, AnEmptyNameAndASecondLinkOfAProgramAreRefused) {
    const std::string before = gamemode::ReadGameModeList(file, listPath).toStyledString();
    int boxes = 0;
    for (int i = 0; i < 2; ++i) {
        driver.AnswerModal(u"MsgWnd", [&](auto&, dui::CWindowWnd& box) {
            ++boxes;
            box.Close(1);
        });
    }
    Run([&](dui::CWindowWnd& w, CGameModeSetPage& page) {
        Find(w, u"game_mode_name_edit")->SetText(u"");
        EXPECT_FALSE(page.SaveGameMode());
        EXPECT_EQ(Find(w, u"game_mode_name_edit")->GetText(), u"Mode 0") << "the name comes back";
        // Entry 1 is linked to /opt/games/arena. This path differs only in case and still counts
        // as the same program, so the shown entry 0 stays without a link.
        page.TakeLinkedProgram(u"/OPT/games/Arena");
        EXPECT_EQ(Find(w, u"linkname_edit")->GetText(), u"");
        page.TakePicture(u"/tmp/it's.png");  // a quote never enters an image attribute
    });
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(gamemode::ReadGameModeList(file, listPath).toStyledString(), before);
}

// The parameter selects the language file for the skin and the cn or en in picture names; test
// names end in /0 for English and /1 for Chinese.
INSTANTIATE_TEST_SUITE_P(Languages, GameModePageTest,
                         ::testing::Values(u"lan_en.xml", u"lan_cn.xml"));

}  // namespace
}  // namespace editor
