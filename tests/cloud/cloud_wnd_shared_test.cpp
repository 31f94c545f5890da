// The cloud window's shared profiles against the loopback service: the lists at the opening and
// after a sign-in, the local items of each kind, the rating of the row that was clicked, the
// deletion that waits for the service, the sort menu, and a game mode shared by one user and
// downloaded by another into their own data folder.
#include <filesystem>
#include <fstream>

#include "cloud/shared_profile.h"
#include "cloud_wnd_test_support.h"
#include "platform/dui/container.h"
#include "platform/dui/controls/combo.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/controls/menu.h"
#include "platform/dui/option.h"
#include "platform/win/message.h"
#include "profile/json_file.h"
#include "ui/list_items.h"

namespace cloud {
namespace {

// Adds a second account to the base fixture and gives access to list rows by position. Rows are
// looked up afresh on each call, because a list is refilled after a sign-in and pointers to its
// old rows should not be held across that.
class CloudWndSharedTest : public cloud_test::CloudWndTest {
  protected:
    void SetUp() override {
        CloudWndTest::SetUp();
        cloud.AddUser("bobby99", "bob@example.com", "bobsecret1");
    }
    [[nodiscard]] dui::CListUI* List(const char16_t* name) const {
        return dynamic_cast<dui::CListUI*>(Control(name));
    }
    // Gives null when the list is absent, when the index is past the last row, or when the item is
    // of another type, so a caller asserts on the result before using it. The index is expected to
    // be zero or more.
    [[nodiscard]] ui::CCloudShareListItemUI* Row(const char16_t* list, int index) const {
        dui::CListUI* control = List(list);
        return control != nullptr && index < control->GetCount()
                   ? dynamic_cast<ui::CCloudShareListItemUI*>(control->GetItemAt(index))
                   : nullptr;
    }
    // Each row carries its profile's service id as text in its user data. The ids come back in the
    // order shown, which lets a test check both the content and the sorting; an absent list gives
    // an empty vector.
    [[nodiscard]] std::vector<std::string> Ids(const char16_t* list) const {
        std::vector<std::string> ids;
        for (int i = 0; List(list) != nullptr && i < List(list)->GetCount(); ++i)
            ids.push_back(profile::WideToUtf8(Row(list, i)->GetUserData().view()));
        return ids;
    }
    // Folder and name are simply joined, so the folder must end in a slash, as DataFolder() does.
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when the next line runs.
    void WriteFile(const std::string& folder, const std::string& name,
                   const std::string& text) const {
        std::ofstream(folder + name, std::ios::binary) << text;
    }
    [[nodiscard]] Json::Value Read(const std::string& folder, const std::string& name) const {
        return profile::CJsonFile().ReadJson(profile::Utf8ToDuiString(folder + name));
    }
    void ClickControl(dui::CControlUI* control) {
        ASSERT_NE(control, nullptr);
        driver.Pump();
        ASSERT_TRUE(driver.ClickAt(Hwnd(), dui::testing::UiDriver::CenterOf(control)));
    }
    // Does what the base fixture's SignIn does, but for any account and without touching the box
    // that keeps the session. The second wait matters because the lists are still loading when the
    // page appears.
    void SignInAs(const char16_t* user, const char16_t* password) {
        Type(u"cloud_id_edit", user);
        Type(u"cloud_pw_edit", password);
        Click(u"cloud_load_btn");
        ASSERT_TRUE(PumpUntilPage(CLOUD_PAGE_CLOUD)) << profile::WideToUtf8(Text(u"us_id"));
        ASSERT_TRUE(Idle());
    }
};

TEST_F(CloudWndSharedTest, ListsShowEverySharerOnceAndTheCacheKeepsOnlyWhatWasListed) {
    for (int i = 0; i < 3; ++i)
        cloud.AddProfile("bob", "Bob " + std::to_string(i), "b.json", "{}", 4, true);
    cloud.AddProfile("player1", "Mine", "m.mac", "{}", 1, false);
    CSessionStore(DataFolder()).Keep("player1", "x");  // an old cache section to prune
    WriteCachedProfile(CSessionStore(DataFolder()).IniPath(), {"7", "gone", "", "", "", "", 4, 1});
    // The session is dropped before the window opens, so the window starts signed out although a
    // cached profile section was written.
    CSessionStore(DataFolder()).Clear();
    Open();
    // Three of the four profiles are public; "Mine" belongs to player1 and must not appear here.
    EXPECT_EQ(Ids(u"share_cloud_list").size(), 3U);
    EXPECT_TRUE(Ids(u"personal_cloud_list").empty());  // nobody signed in
    // Section 7 matches no profile the service listed, so the opening removes it, and reading a
    // name that is not there gives "0".
    EXPECT_EQ(ReadCachedProfile(CSessionStore(DataFolder()).IniPath(), "7").name, "0");
    SignInAs(u"player1", u"secret123");
    // The count is taken again because signing in loads the lists a second time: rows appended
    // instead of replaced would give six.
    EXPECT_EQ(Ids(u"share_cloud_list").size(), 3U);
    ASSERT_EQ(Ids(u"personal_cloud_list").size(), 1U);
    ui::CCloudShareListItemUI* row = Row(u"share_cloud_list", 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetFixedHeight(), 80);  // tall enough for the sharer, date and stars
    // The search is limited to this row, since the other rows hold a control of the same name.
    auto* sharer = dynamic_cast<dui::CContainerUI*>(row)->FindSubControl(u"shareName");
    ASSERT_NE(sharer, nullptr);
    EXPECT_EQ(std::u16string(sharer->GetText().view()), u"bob");
}

TEST_F(CloudWndSharedTest, AListThatCouldNotBeFetchedLeavesTheCacheAlone) {
    WriteCachedProfile(CSessionStore(DataFolder()).IniPath(), {"7", "kept", "", "", "", "", 4, 1});
    // The failed answer must not be taken for an empty list. Pruning on it would throw away
    // section 7, just as the test above expects for a profile that a good answer leaves out.
    cloud.FailNext("/api/profiles", 500);
    Open();
    EXPECT_EQ(ReadCachedProfile(CSessionStore(DataFolder()).IniPath(), "7").name, "kept");
}

TEST_F(CloudWndSharedTest, TheKindSelectorListsTheLocalItemsOfEachKind) {
    WriteFile(DataFolder(), "velmo_macro.config",
              R"({"MacroInfo":[{"MacroName":"A","Guid":"a"},{"MacroName":"B","Guid":"b"},)"
              R"({"MacroName":"C","Guid":"c"}]})");
    // The lights are grouped in inner arrays, here with two in the first and one in the second.
    WriteFile(DataFolder(), "velmo_light.config",
              R"({"LightInfo":[[{"LightName":"L1","Guid":"1"},{"LightName":"L2","Guid":"2"}],)"
              R"([{"LightName":"X","Guid":"3"}],[],[],[]]})");
    Open();
    auto* kinds = dynamic_cast<dui::CComboUI*>(Control(u"Game_mode_share"));
    ASSERT_NE(kinds, nullptr);
    // Index 1 selects the macros and index 2 the lights. The change is followed by a pump so that
    // the list has been refilled before it is counted.
    kinds->SelectItem(1);
    driver.Pump();
    EXPECT_EQ(List(u"gamemode_list")->GetCount(), 3);
    // The names of the row controls are numbered from 1, so the third macro is "_check_3".
    EXPECT_EQ(Text(u"gamemode_macro_check_3"), u"C");
    kinds->SelectItem(2);
    driver.Pump();
    // The file holds three lights but two rows are expected: the list takes the first inner array,
    // and "X" in the second stays out.
    EXPECT_EQ(List(u"gamemode_list")->GetCount(), 2);
    EXPECT_EQ(Text(u"gamemode_lighting_check_2"), u"L2");
}

// A macro deleted here goes with its events file; the other macro and its file stay.
TEST_F(CloudWndSharedTest, DeletingAMacroDeletesItsEventsFile) {
    WriteFile(DataFolder(), "velmo_macro.config",
              R"({"MacroInfo":[{"MacroName":"A","Guid":"a"},{"MacroName":"B","Guid":"b"}]})");
    // The events file is named after the macro's Guid, not its MacroName, which is how the
    // deletion finds "a.mac" for macro A.
    WriteFile(DataFolder(), "a.mac", R"({"MacroName":"A","Guid":"a","Events":[]})");
    WriteFile(DataFolder(), "b.mac", R"({"MacroName":"B","Guid":"b","Events":[]})");
    Open();
    SignInAs(u"player1", u"secret123");
    auto* kinds = dynamic_cast<dui::CComboUI*>(Control(u"Game_mode_share"));
    ASSERT_NE(kinds, nullptr);
    kinds->SelectItem(1);
    driver.Pump();
    ASSERT_TRUE(driver.Select(Hwnd(), u"gamemode_macro_check_1"));
    // The answer is queued before the click because the click itself opens the modal box and does
    // not come back until the box is closed. Closing with 1 confirms, with 0 cancels.
    driver.AnswerModalWithClose(u"MsgWnd", 1);
    Click(u"delete_slecte");
    EXPECT_FALSE(std::filesystem::exists(DataFolder() + "a.mac"));
    EXPECT_TRUE(std::filesystem::exists(DataFolder() + "b.mac"));
    EXPECT_EQ(List(u"gamemode_list")->GetCount(), 1);
    // The rows are numbered anew after the deletion, so B moves from "_check_2" to "_check_1".
    EXPECT_EQ(Text(u"gamemode_macro_check_1"), u"B");
}

TEST_F(CloudWndSharedTest, AStarRatesTheRowItIsInAndTheSortMenuReordersTheList) {
    const int a = cloud.AddProfile("bob", "A", "a.json", "{}", 4, true);
    const int b = cloud.AddProfile("bob", "B", "b.json", "{}", 4, true);
    const int c = cloud.AddProfile("bob", "C", "c.json", "{}", 4, true);
    Open();
    SignInAs(u"player1", u"secret123");
    ASSERT_EQ(Ids(u"share_cloud_list").size(), 3U);
    // The third row's fifth star.
    auto* star =
        dynamic_cast<dui::COptionUI*>(dynamic_cast<dui::CContainerUI*>(Row(u"share_cloud_list", 2))
                                          ->FindSubControl(u"grade_option_5"));
    ASSERT_NE(star, nullptr);
    // Selecting the option sets off the rating by itself, with no mouse click. All three rows
    // contain a "grade_option_5", so the window has to work out the profile from the row around
    // the star; the three grades below show that it chose C.
    star->Selected(true);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(cloud.GradeOf(c), 5);
    EXPECT_EQ(cloud.GradeOf(a), 0);
    EXPECT_EQ(cloud.GradeOf(b), 0);

    // Best rated first: C (5) ahead of the others, which keep their places reversed.
    auto* command = new dui::MenuCmd;
    command->szName = u"ranking_1";
    // The menu's choice travels as a pointer in the message's first parameter. SendMessage returns
    // after the message was handled, so the new order can be read without pumping.
    win::SendMessage(Hwnd(), win::WM_USER + 121, reinterpret_cast<win::WPARAM>(command), 0);
    std::vector<std::string> ids = Ids(u"share_cloud_list");
    ASSERT_EQ(ids.size(), 3U);
    EXPECT_EQ(ids[0], std::to_string(c));
}

TEST_F(CloudWndSharedTest, ADeletionRemovesTheRowOnlyOnceTheServiceDeletedIt) {
    const int first = cloud.AddProfile("player1", "First", "f.json", "{}", 4, false);
    const int second = cloud.AddProfile("player1", "Second", "s.json", "{}", 4, false);
    Open();
    SignInAs(u"player1", u"secret123");
    ASSERT_EQ(Ids(u"personal_cloud_list").size(), 2U);
    // Both rows are checked so that one click asks two questions, and the answers decide which of
    // the checked rows is really deleted.
    Row(u"personal_cloud_list", 0)->SetChecked(true);
    Row(u"personal_cloud_list", 1)->SetChecked(true);
    // The lower row is asked about first: confirmed; the upper one: cancelled.
    driver.AnswerModalWithClose(u"MsgWnd", 1);
    driver.AnswerModalWithClose(u"MsgWnd", 0);
    // The failure is aimed at the second profile's own path, the one whose deletion is confirmed.
    // Its error box comes after both questions, so its answer is queued third.
    cloud.FailNext("/api/profiles/" + std::to_string(second), 500);
    driver.AnswerModalWithClose(u"MsgWnd", 1);  // the failure is told
    Click(u"cloud_personal_delete");
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Ids(u"personal_cloud_list").size(), 2U);  // refused: the row stays
    EXPECT_EQ(cloud.Profiles().size(), 2U);

    // The refused row and the cancelled one are both still checked, so the same click asks the
    // same two questions again. With no failure scripted this time, the confirmed second profile
    // goes and the cancelled first one stays.
    driver.AnswerModalWithClose(u"MsgWnd", 1);
    driver.AnswerModalWithClose(u"MsgWnd", 0);
    Click(u"cloud_personal_delete");
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Ids(u"personal_cloud_list"), std::vector<std::string>{std::to_string(first)});
    ASSERT_EQ(cloud.Profiles().size(), 1U);
    EXPECT_EQ(cloud.Profiles()[0].id, first);
}

TEST_F(CloudWndSharedTest, AGameModeSharedByOneUserIsDownloadedIntoAnothersBar) {
    // player1 shares a game mode from their data folder.
    WriteFile(DataFolder(), "velmo_gm.config",
              R"({"GmHardwareSelectIndex":0,"gamemodeinfo":[{"game_uuid":"raid","game_mode":)"
              R"("Raid night","GamePosition":1,"GameImagePath":"gamemode/no_image.png"}]})");
    // The details are in a file named after the game_uuid given in the list above. The colour is
    // written here and not in the list, which the check at the end of the test relies on.
    WriteFile(DataFolder(), "raid.json",
              R"({"game_uuid":"raid","game_mode":"Raid night","AppLink":1,"AppPath":"",)"
              R"("AppName":"","Device":[],"SynchroLight":{"LightInfo":{"Red":9,"Green":8,)"
              R"("Blue":7}}})");
    Open();
    SignInAs(u"player1", u"secret123");
    ASSERT_TRUE(driver.Select(Hwnd(), u"gamemode_name_check_1"));
    // Two steps are needed: the first click brings up the upload with the checked item, the second
    // sends it.
    Click(u"gamemodeupload");
    Click(u"upload_cloud");
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Text(u"down_time"), u"Upload complete");
    ASSERT_EQ(Ids(u"share_cloud_list").size(), 1U);
    CloseWindow();
    // The session belongs to the process and outlives the window. Left in place, it would open the
    // next window signed in as player1 instead of on the sign-in page.
    cloud::CCloudSession::Instance().Clear();

    // bob, with a data folder of his own, finds it in the public list and downloads it.
    win::testing_support::TempDir bobFolder;
    const std::string bob = bobFolder.path() + "/";
    // Bob starts with an empty list, so the single entry found later can only have come from the
    // download.
    WriteFile(bob, "velmo_gm.config", R"({"GmHardwareSelectIndex":0,"gamemodeinfo":[]})");
    // Open() is bound to the fixture's own data folder, so the window for bob's folder is built by
    // hand. The wait that follows lets the start worker finish before the sign-in begins.
    wnd = std::make_unique<cloud::CCloudWnd>(bob);
    ASSERT_NE(wnd->Create(nullptr, u"CloudWnd", win::WS_POPUP | win::WS_VISIBLE,
                          win::WS_EX_TOOLWINDOW, 0, 0, kCloudWndWidth, kCloudWndHeight),
              nullptr);
    wnd->ShowWindow(true, false);
    ASSERT_TRUE(Idle());
    SignInAs(u"bobby99", u"bobsecret1");
    ASSERT_EQ(Ids(u"share_cloud_list").size(), 1U);
    Row(u"share_cloud_list", 0)->SetChecked(true);
    Click(u"cloud_public_download");
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Text(u"down_time"), u"Download complete");
    // The list is read back from the disk, so this checks what was stored and not merely what the
    // window shows.
    const Json::Value list = Read(bob, "velmo_gm.config");
    ASSERT_EQ(list["gamemodeinfo"].size(), 1U);
    EXPECT_EQ(list["gamemodeinfo"][0]["game_mode"].asString(), "Raid night");
    // Red 9 stood in SynchroLight.LightInfo of player1's raid.json. Finding it in bob's list entry
    // shows that the details made the journey and were carried over into the list.
    EXPECT_EQ(list["gamemodeinfo"][0]["GameLEDColourRed"].asInt(), 9);
    EXPECT_EQ(List(u"gamemode_list")->GetCount(), 1);  // the share page lists it too
    EXPECT_EQ(Text(u"gamemode_name_check_1"), u"Raid night");
}

TEST_F(CloudWndSharedTest, ALongListIsBuiltASliceAtATime) {
    for (int i = 0; i < 300; ++i)
        cloud.AddProfile("bob", "Row " + std::to_string(i), "r.json", "{}", 4, true);
    // Open() is avoided because it pumps until the workers are idle, which would hide how many
    // rows a single message adds.
    wnd = std::make_unique<cloud::CCloudWnd>(DataFolder());
    ASSERT_NE(wnd->Create(nullptr, u"CloudWnd", win::WS_POPUP | win::WS_VISIBLE,
                          win::WS_EX_TOOLWINDOW, 0, 0, kCloudWndWidth, kCloudWndHeight),
              nullptr);
    // No message of the window's thread builds the list whole: between two of them the user's
    // input is answered, however long the list.
    auto rows = [&] {
        return List(u"share_cloud_list") != nullptr ? List(u"share_cloud_list")->GetCount() : 0;
    };
    int most = 0;
    const auto giveUp = test_support::GiveUpTime();
    // Takes one message at a time and compares the row count before and after it. The deadline is
    // checked on every round, so a list that stops growing fails the test instead of hanging it.
    while (rows() < 300) {
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << rows() << " rows";
        win::MSG msg{};
        if (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE) == win::FALSE) {
            // With no message waiting, the workers get time to run before the queue is looked at
            // again.
            test_support::StepAside();
            continue;
        }
        const int before = rows();
        // The paint manager sees the message first; the usual translation and dispatch follow only
        // if it did not consume it.
        if (!dui::CPaintManagerUI::TranslateMessage(&msg)) {
            win::TranslateMessage(&msg);
            win::DispatchMessage(&msg);
        }
        most = std::max(most, rows() - before);
    }
    // Growth must have been seen inside the measured messages, or the limit below would hold
    // without proving anything.
    EXPECT_GT(most, 0);
    // At 50 rows a message at most, the 300 rows take six messages or more, with room for input
    // between them.
    EXPECT_LE(most, 50);
    ASSERT_TRUE(Idle());
    // Counted again once the workers have ended, so a slice delivered twice would show.
    EXPECT_EQ(rows(), 300);
}

}  // namespace
}  // namespace cloud
