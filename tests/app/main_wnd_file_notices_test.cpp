// What the user sees of damaged files set aside and failed saves: a message box on the interface
// thread, whoever recorded the notice, in the current language, one box open at a time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "main_wnd_test_support.h"
#include "platform/dui/resource_manager.h"
#include "platform/win/codepage.h"
#include "platform/win/file_notices.h"
#include "profile/json_file.h"
#include "support/param_name.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::MainWndTest;

class FileNoticeTest : public MainWndTest {
  protected:
    FileNoticeTest() { (void)win::TakeFileNotices(); }
    ~FileNoticeTest() override {
        dui::CResourceManager::GetInstance()->LoadLanguage(u"lan_en.xml");
        (void)win::TakeFileNotices();
    }
    // Answers the next message box by noting its text and confirming.
    void NoteNextBox() {
        driver.AnswerModal(u"MsgWnd", [this](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
            const dui::CControlUI* text = d.FindControl(w.GetHWND(), u"MessageText");
            shown.push_back(text != nullptr ? win::Utf16ToUtf8(text->GetText().view()) : "");
            d.Click(w.GetHWND(), u"confirm_btn");
        });
    }
    std::vector<std::string> shown;
};

TEST_F(FileNoticeTest, AWorkersNoticeIsShownOnTheInterfaceThreadInTheLanguage) {
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    NoteNextBox();
    std::thread worker([] {
        win::NoteFileKeptAside("/home/u/.local/share/DoRirudu_R57/Default_Game2.json",
                               "/home/u/.local/share/DoRirudu_R57/Default_Game2.json.2026.bak");
    });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return shown.size() == 1; }));
    EXPECT_EQ(shown[0],
              "\"Default_Game2.json\" could not be read. It is kept as "
              "\"Default_Game2.json.2026.bak\" in /home/u/.local/share/DoRirudu_R57, and the "
              "default settings are used in its place.");

    dui::CResourceManager::GetInstance()->LoadLanguage(u"lan_cn.xml");
    NoteNextBox();
    win::NoteSaveFailed("/d/Default_Game1.json", ENOSPC);
    ASSERT_TRUE(PumpUntil([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown[1], "无法保存“Default_Game1.json”：磁盘已满。该文件保持原样。");
    win::NoteSaveSucceeded("/d/Default_Game1.json");
}

// A start that sets several files of one folder aside asks for one click; failed saves say their
// cause; notices that come while a box is open wait for it.
TEST_F(FileNoticeTest, NoticesOfOneFolderShareABoxAndLaterOnesWait) {
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    driver.AnswerModal(u"MsgWnd", [this](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
        shown.push_back(
            win::Utf16ToUtf8(d.FindControl(w.GetHWND(), u"MessageText")->GetText().view()));
        win::NoteSaveFailed("/d/later.json", EIO);  // while this box is open
        d.Click(w.GetHWND(), u"confirm_btn");
    });
    NoteNextBox();
    NoteNextBox();
    win::NoteFileKeptAside("/d/velmo_gm.config", "/d/velmo_gm.config.1.bak");
    win::NoteFileKeptAside("/d/Default_Game3.json", "/d/Default_Game3.json.1.bak");
    win::NoteSaveFailed("/d/ro.json", EACCES);
    ASSERT_TRUE(PumpUntil([&] { return shown.size() == 3; }));
    EXPECT_THAT(
        shown,
        ElementsAre("These files could not be read: velmo_gm.config, Default_Game3.json. "
                    "Each is kept in /d under its own name with the time added, and the "
                    "default settings are used in their place.",
                    "\"ro.json\" is read-only: it stays as it is, and changes to it are not saved.",
                    "\"later.json\" could not be saved (error 5). It stays as it was."));
    EXPECT_TRUE(driver.UnansweredModals().empty());
    for (const char* path : {"/d/ro.json", "/d/later.json"})
        win::NoteSaveSucceeded(path);
}

struct DamagedProfileCase {
    const char* name;
    const char* uuid;  // the first game mode's; Default_Game1 has a default of its own
    const char* told;
};

class DamagedActiveProfileTest : public FileNoticeTest,
                                 public ::testing::WithParamInterface<DamagedProfileCase> {};

// The damaged profile of the game mode a device opens with: the user hears what is wrong with
// which file and where it went, not that the device could not be written, and the device gets
// the defaults that stand in for it.
TEST_P(DamagedActiveProfileTest, IsToldAsSuchAndTheDefaultsAreUsed) {
    const DamagedProfileCase& c = GetParam();
    const std::filesystem::path folder = ui::GetUserDataFolder().ToUtf8();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const profile::CJsonFile json;
    Json::Value list =
        json.ReadJson((testing::SourceResources() + u"DefaultData/velmo_gm.config").view());
    list["gamemodeinfo"][0]["game_uuid"] = c.uuid;
    ASSERT_EQ(json.WriteJson(
                  dui::CDuiString::FromUtf8((folder / "velmo_gm.config").string()).view(), list),
              0);
    std::ofstream(folder / (std::string(c.uuid) + ".json")) << "{\"Device\": [ torn";
    for (int i = 0; i < 4; ++i)
        NoteNextBox();

    Plug("keyboard");
    StartUp();
    ASSERT_TRUE(DriveUntil([&] {
        return Visible() && window->GetKeyboardImages().IsKeyMapKnown() &&
               window->WaitBuiltinWorkers(0) && !shown.empty();
    }));
    driver.Pump();
    ASSERT_EQ(shown.size(), 1u) << shown.back();
    EXPECT_THAT(shown[0], HasSubstr(c.told));
    EXPECT_THAT(shown[0], HasSubstr(folder.parent_path().string() + ","));
    EXPECT_THAT(shown[0], HasSubstr("default settings are used"));
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, DamagedActiveProfileTest,
    ::testing::Values(DamagedProfileCase{"WithADefault", "Default_Game1",
                                         "\"Default_Game1.json\" could not be read"},
                      DamagedProfileCase{"TheUsersOwn", "2024_05_06_07_08_09_010",
                                         "\"2024_05_06_07_08_09_010.json\" could not be read"}),
    test_support::ParamName());

}  // namespace
}  // namespace app
