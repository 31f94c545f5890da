// The settings window against the loopback service: the page status table, the check that fills
// the rows, the download and the verified start of an installer, the installer's reports and the
// close rule.
#include "app/update/set_wnd.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/app_messages.h"
#include "cloud/file_digest.h"
#include "cloud/http_test_support.h"
#include "main_wnd_test_support.h"
#include "platform/dui/container.h"
#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/headless_cairo/snapshot.h"
#include "platform/dui/label.h"
#include "platform/dui/resource_manager.h"
#include "platform/win/broadcast_bus.h"
#include "platform/win/private_session_bus.h"
#include "platform/win/registered_message.h"
#include "platform/win/system_message_box.h"
#include "profile/json_file.h"
#include "profile/text_conversion.h"
#include "profile/update_time.h"
#include "ui/control_factories.h"
#include "ui/update_list_item.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

using cloud_test::ScriptedReply;

constexpr int kAppVersion = 1000000;  // 1.0.0

// Adds the quotes and escapes nothing, so it suits only text without quotes or backslashes, such
// as the address and the hex digest used here.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Runs the real settings window against a local service that offers one update. SetUp prepares
// service, environment, message box and installer; a test may then change the replies, and opens
// the window last, because the check asks the service as the window opens. Tests that open several
// windows take each one down themselves before the next.
class SetWndTest : public testing::MainWndTest {
  protected:
    // The display is passed on so that the snapshot tests below can bring one that draws; the
    // other tests leave it null.
    explicit SetWndTest(std::shared_ptr<dui::HeadlessDisplay> display = nullptr)
        : MainWndTest(std::move(display)) {}
    void SetUp() override {
        ui::RegisterUiControls();
        const cloud_test::TestCa& ca = cloud_test::SharedTestCa();
        // Started before the variables are set, as the host they name is known only from the
        // running service.
        ASSERT_TRUE(m_service.Start(ca.certFile, ca.keyFile));
        // Held by pointer because the value comes late; the variable stays set until the fixture
        // is destroyed.
        m_host = std::make_unique<win::testing_support::ScopedEnv>("VELMO_CLOUD_HOST",
                                                                   m_service.Host().c_str());
        m_caFile =
            std::make_unique<win::testing_support::ScopedEnv>("VELMO_CA_FILE", ca.caFile.c_str());
        // The fake takes the place of the real box and notes each call; the one it replaces is
        // kept for TearDown to put back.
        m_previousBox = win::InstallMessageBox(m_box);
        // The installer: a script that leaves a mark beside itself.
        m_installer = m_scripts / "installer.sh";
        // The shell expands $0 when the script runs, not here, so the mark lands beside the copy
        // that ran: the downloaded AP.exe leaves AP.exe.ran. The temporary stream closes at the
        // end of the statement, so the reads below see the whole file.
        std::ofstream(m_installer) << "#!/bin/sh\necho ran > \"$0.ran\"\n";
        // The bytes served and the digest offered come from the same file. A test that changes the
        // script has to repeat both steps, or the download no longer matches its digest.
        m_service.Script("GET", "/download/AP.exe", {200, ReadAll(m_installer)});
        Offer(cloud::FileSha256Hex(m_installer));
        // Without this, the date stored by an earlier test would be found and the window wouldn't
        // start undated.
        std::filesystem::remove(std::u16string(ui::GetUserDataFolder().view()) +
                                u"updatetime.config");
    }
    // Copes with each state a test can leave: no window object, a window already closed, or one
    // still open. The threads stop first, then the window goes, and its remaining messages are
    // handled while the object still exists.
    void TearDown() override {
        if (m_wnd != nullptr) {
            m_wnd->StopThreads();
            if (win::IsWindow(m_wnd->GetHWND()) != 0)
                win::DestroyWindow(m_wnd->GetHWND());
            driver.Pump();
            m_wnd.reset();
        }
        // Put back only after the window is gone, so a box raised during its end still reaches the
        // fake.
        win::InstallMessageBox(m_previousBox);
        m_service.Stop();
    }
    // Reads in binary, so the bytes are compared and served unchanged. A file that can't be opened
    // gives an empty string.
    static std::string ReadAll(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // The application is offered 2.0.0 with `digest`; the keyboard nothing newer.
    void Offer(const std::string& digest) {
        // Captured by value below, since the reply function is kept by the service and runs long
        // after this call has returned.
        const std::string url = m_service.Url("/download/AP.exe");
        m_service.Respond(
            "POST", "/api/updates", [url, digest](const cloud_test::LoggedRequest& r) {
                // The body tells the models apart: the request with "_0_ALL_" is the
                // application's. The other is answered with 0105, the version Open gives the
                // keyboard (0x105), so there is nothing newer for it.
                if (r.body.find("_0_ALL_") == std::string::npos)
                    return ScriptedReply{200, R"({"name":"K","version":"0105","device_id":0})"};
                std::string body =
                    "{\"path\":" + Quoted(url) +
                    R"(,"name":"AP","version_name":"V2.0.0","version":"2.0.0","device_id":0)";
                // An empty digest leaves the field out altogether, which is a different case from
                // a wrong digest.
                if (!digest.empty())
                    body += ",\"sha256\":" + Quoted(digest);
                return ScriptedReply{200, body + "}"};
            });
    }
    void Open(int dpi = 96) {
        m_wnd = std::make_unique<CSetWnd>();
        ASSERT_NE(m_wnd->Create(nullptr, u"SetWnd", win::WS_POPUP | win::WS_VISIBLE,
                                win::WS_EX_TOOLWINDOW, 0, 0, kSetWndWidth, kSetWndHeight),
                  nullptr);
        m_wnd->SetDpi(dpi);
        m_wnd->SetOwnerParams(nullptr, 1);
        // The order fixes the rows used throughout: row 0 is the keyboard at 0x105, row 1 the
        // application at kAppVersion, the one that gets the offer.
        m_wnd->SetDeviceCodes({{2, 1, 0x105, u"V", u"TW", u"R57", u"XGB512", u""},
                               {0, 1, kAppVersion, u"V", u"ALL", u"R57-QTN", u"AP", u"V3702.46"}});
        m_wnd->ShowWindow(true, false);
    }
    ui::CUpdateInfoListItemUI* Row(int row) const { return m_wnd->RowAt(row); }
    // A missing row gives -1, so a wait can ask for a state before the rows have been filled.
    int State(int row) const { return Row(row) != nullptr ? Row(row)->GetState() : -1; }
    dui::CControlUI* Control(const char16_t* name) const {
        return m_wnd->GetPaintManager().FindControl(name);
    }
    bool WaitFor(const std::function<bool()>& done) { return PumpUntil(done); }
    // Goes from opening the window to the confirmed update and returns without waiting for the
    // download; the caller waits for the row state it expects.
    void CheckAndConfirm() {
        Open();
        ASSERT_TRUE(WaitFor([&] { return m_wnd->GetUpdateState() == UPDATE_PAGE_AVAILABLE; }));
        ASSERT_TRUE(driver.Click(m_wnd->GetHWND(), u"update_fw_and_ap"));
        ASSERT_TRUE(driver.Click(m_wnd->GetHWND(), u"update_OK_btn"));
    }
    // Where the window puts the download. The scripts' side files, ".ran" and ".go", are named
    // from this path.
    std::string Downloaded() const { return m_wnd->GetUpdateFolder() + "AP.exe"; }

    cloud_test::LoopbackService m_service;
    std::unique_ptr<win::testing_support::ScopedEnv> m_host;
    std::unique_ptr<win::testing_support::ScopedEnv> m_caFile;
    // The star exempts every host from a proxy set in the environment, so requests to the local
    // service go to it directly.
    win::testing_support::ScopedEnv m_noProxy{"no_proxy", "*"};
    // Shared with the installed service, so a test can read the calls the window made.
    std::shared_ptr<win::FakeMessageBox> m_box = std::make_shared<win::FakeMessageBox>();
    std::shared_ptr<win::MessageBoxService> m_previousBox;
    win::testing_support::TempDir m_scripts;
    std::string m_installer;
    std::unique_ptr<CSetWnd> m_wnd;
};

TEST_F(SetWndTest, TheCheckListsEveryModelAndOffersTheNewerOneSelected) {
    Open();
    // The check runs in the background; the rows are looked at only once the page shows its
    // result.
    ASSERT_TRUE(WaitFor([&] { return m_wnd->GetUpdateState() == UPDATE_PAGE_AVAILABLE; }));
    ASSERT_EQ(m_wnd->GetRowCount(), 2);
    EXPECT_EQ(State(0), ui::UPDATE_ITEM_UPDATE_OK);
    EXPECT_EQ(State(1), ui::UPDATE_ITEM_NEED);
    EXPECT_FALSE(Row(0)->IsChecked());
    // The row with the newer version is ticked in advance, so confirming without further clicks
    // updates just that one.
    EXPECT_TRUE(Row(1)->IsChecked());
    const cloud::UpdateInfo& app = m_wnd->GetUpdateInfos().at(1);
    EXPECT_EQ(app.strName, u"AP");
    EXPECT_EQ(app.strCurrentVersion, u"V1.0.0");
    EXPECT_EQ(app.strNewVersion, u"V2.0.0");
    EXPECT_EQ(m_wnd->GetUpdateInfos().at(0).strCurrentVersion, u"V0105");
    EXPECT_TRUE(Control(u"update_fw_and_ap")->IsVisible());
    EXPECT_FALSE(m_wnd->GetLastUpdateTime().empty());
    // The private download folder.
    struct stat info {};
    ASSERT_EQ(::stat(m_wnd->GetUpdateFolder().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: full access for the owner,
    // none for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0700U);
}

TEST_F(SetWndTest, AFailedCheckSaysTheServiceCouldNotBeReachedAndStillDatesTheCheck) {
    // Stopped before the window opens, so each model's request fails to connect instead of getting
    // an answer.
    m_service.Stop();
    Open();
    ASSERT_TRUE(WaitFor([&] { return m_wnd->GetUpdateState() == UPDATE_PAGE_NO_SERVICE; }));
    EXPECT_EQ(m_wnd->GetRowCount(), 2);
    // Neither model is shown as updated: each row says its check failed.
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(State(row), ui::UPDATE_ITEM_CHECK_FAIL) << row;
        EXPECT_FALSE(Row(row)->IsChecked()) << row;
    }
    EXPECT_FALSE(Control(u"update_fw_and_ap")->IsVisible());
    // The window dated the file it found without a date, and each model's check dated it again.
    EXPECT_EQ(dui::CDuiString(m_wnd->GetLastUpdateTime()).ToUtf8(), profile::TodayUpdateDate());
    // Read back from the file as well, which shows that the date was stored and not merely
    // displayed.
    EXPECT_EQ(profile::ReadUpdateTime(profile::CJsonFile().ReadJson(
                  std::u16string(ui::GetUserDataFolder().view()) + u"updatetime.config")),
              profile::TodayUpdateDate());
}

// One model without an answer among answered ones: its row says the check failed, the page says
// the rest is up to date (the service was reached).
TEST_F(SetWndTest, OneFailedModelAmongAnsweredOnesLeavesThePageUpToDate) {
    // Replaces the replies set by SetUp: the keyboard's request gets an error status, the
    // application's its own version 1.0.0, so neither row has an update to offer.
    m_service.Respond("POST", "/api/updates", [](const cloud_test::LoggedRequest& r) {
        if (r.body.find("_0_ALL_") == std::string::npos)
            return ScriptedReply{500, "no"};
        return ScriptedReply{200, R"({"name":"AP","version_name":"V1.0.0","version":"1.0.0"})"};
    });
    Open();
    ASSERT_TRUE(WaitFor([&] { return m_wnd->GetUpdateState() == UPDATE_PAGE_UP_TO_DATE; }));
    EXPECT_EQ(State(0), ui::UPDATE_ITEM_CHECK_FAIL);
    EXPECT_EQ(State(1), ui::UPDATE_ITEM_UPDATE_OK);
}

TEST_F(SetWndTest, ThePageStatusShowsTheRingOnlyWhileCheckingAndTheDateWhenUpToDate) {
    // Loaded before the window is built, as the texts compared below are the English ones.
    dui::CResourceManager::GetInstance()->LoadLanguage(u"lan_en.xml");
    m_service.Stop();
    Open();
    // The real check has to be over first; its result would otherwise overwrite a state set by the
    // loop.
    ASSERT_TRUE(WaitFor([&] { return m_wnd->GetUpdateState() == UPDATE_PAGE_NO_SERVICE; }));
    struct Case {
        int state;
        bool ring;
        const char16_t* text;
    };
    const Case cases[] = {
        {UPDATE_PAGE_CHECKING, true, u"Checking for updates..."},
        {UPDATE_PAGE_AVAILABLE, false, u"Updates are available"},
        {UPDATE_PAGE_NO_SERVICE, false, u"The update service could not be reached"},
        {UPDATE_PAGE_UPDATING, false, u"Updating..."},
        {UPDATE_PAGE_UP_TO_DATE, false, u"Everything is up to date. Last checked: "},
    };
    // The date of the last answered check follows the text of the up-to-date state.
    ASSERT_TRUE(m_wnd->UpdateItemFromResult(m_wnd->GetUpdateInfos().at(0), 0));
    for (const Case& c : cases) {
        // Sets the state directly, so each line of the table is tried without the events that
        // normally lead to it.
        m_wnd->SetUpdateState(c.state);
        EXPECT_EQ(Control(u"update_status_ring")->IsVisible(), c.ring) << c.state;
        // Ring and picture exclude each other: exactly one of them is visible in each state.
        EXPECT_EQ(Control(u"update_status_image")->IsVisible(), !c.ring) << c.state;
        std::u16string text(c.text);
        if (c.state == UPDATE_PAGE_UP_TO_DATE)
            text += m_wnd->GetLastUpdateTime();
        EXPECT_EQ(std::u16string(Control(u"Update_Status_text")->GetText().view()), text)
            << c.state;
    }
}

TEST_F(SetWndTest, AnInstallerWithAMatchingDigestRunsAndItsEndReportFinishesTheRow) {
    CheckAndConfirm();
    // In this state the file has been downloaded, its digest accepted and the installer started,
    // so there is a process to ask about.
    ASSERT_TRUE(WaitFor([&] { return State(1) == ui::UPDATE_ITEM_UPDATING; }));
    EXPECT_EQ(m_wnd->GetInstallingRow(), 1);
    EXPECT_GT(m_wnd->GetInstallerPid(), 0);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(Downloaded() + ".ran"); }));
    EXPECT_EQ(ReadAll(Downloaded()), ReadAll(m_installer));

    // The reports are sent straight to the window here: the script itself sends none. The first
    // leaves the row in progress at 60, the second finishes it.
    win::SendMessage(m_wnd->GetHWND(), g_uUpdaterMsg, 4, 60);
    EXPECT_EQ(Row(1)->GetProgress(), 60);
    win::SendMessage(m_wnd->GetHWND(), g_uUpdaterMsg, 1, 0);
    EXPECT_EQ(State(1), ui::UPDATE_ITEM_UPDATE_OK);
    // The only row with an update is done, so the page goes from updating to up to date.
    EXPECT_EQ(m_wnd->GetUpdateState(), UPDATE_PAGE_UP_TO_DATE);
    EXPECT_EQ(m_wnd->GetInstallingRow(), -1);
    // Reports with no installer running change nothing.
    win::SendMessage(m_wnd->GetHWND(), g_uUpdaterMsg, 3, 0);
    EXPECT_EQ(State(1), ui::UPDATE_ITEM_UPDATE_OK);
    EXPECT_TRUE(m_box->Calls().empty());
}

TEST_F(SetWndTest, AnInstallerWithoutAMatchingDigestNeverRunsNorStays) {
    struct Case {
        std::string digest;
        const char16_t* why;
    };
    // The second digest has the length of a SHA-256 in hex, 64 digits, but isn't the script's. The
    // served file is the right one in both rounds, so the digest alone decides.
    for (const Case& c : {Case{std::string(), u"UpdateNoDigestText"},
                          Case{std::string(64, 'a'), u"UpdateDigestMismatchText"}}) {
        Offer(c.digest);
        CheckAndConfirm();
        ASSERT_TRUE(WaitFor([&] { return State(1) == ui::UPDATE_ITEM_UPDATE_FAIL; }));
        ASSERT_TRUE(WaitFor([&] { return !m_box->Calls().empty(); }));
        EXPECT_EQ(m_box->Calls().back().text, kUpdateFailedText);
        // The missing mark shows that the script never ran, not merely that the row failed.
        EXPECT_FALSE(std::filesystem::exists(Downloaded() + ".ran"));
        EXPECT_FALSE(std::filesystem::exists(Downloaded()));  // not kept on disk
        EXPECT_EQ(m_wnd->GetInstallingRow(), -1);
        // The row is looked at as a container to reach the label inside it by name; the reason is
        // shown there, while the box carries the general failure text.
        auto* why = dynamic_cast<dui::CContainerUI*>(Row(1))->FindSubControl(u"update_status_text");
        ASSERT_NE(why, nullptr);
        EXPECT_EQ(why->GetText(), dui::CResourceManager::GetInstance()->GetText(c.why));
        // The heading no longer says the update goes on.
        EXPECT_EQ(m_wnd->GetUpdateState(), UPDATE_PAGE_AVAILABLE);
        // A failed row lets the window close.
        win::SendMessage(m_wnd->GetHWND(), win::WM_CLOSE, 0, 0);
        driver.Pump();
        EXPECT_EQ(win::IsWindow(m_wnd->GetHWND()), 0);
        // Leaves the fixture without a window, for the next round's Open or for TearDown.
        m_wnd.reset();
    }
}

TEST_F(SetWndTest, AnErrorPageIsNeverTakenForTheInstaller) {
    // Only the download reply changes. The offer still carries the script's digest, so the update
    // is announced and confirmed as usual and fails at the fetch.
    m_service.Script("GET", "/download/AP.exe", {404, "{\"message\":\"gone\"}"});
    CheckAndConfirm();
    ASSERT_TRUE(WaitFor([&] { return State(1) == ui::UPDATE_ITEM_UPDATE_FAIL; }));
    EXPECT_FALSE(std::filesystem::exists(Downloaded()));
    EXPECT_TRUE(Row(1)->IsChecked());
    EXPECT_EQ(m_wnd->GetUpdateState(), UPDATE_PAGE_AVAILABLE);
    // The row still chosen can be started again.
    EXPECT_TRUE(Control(u"update_fw_and_ap")->IsEnabled());
    EXPECT_TRUE(Control(u"update_fw_and_ap")->IsVisible());
}

TEST_F(SetWndTest, AnInstallerThatReportsNothingEndsItsRowByItsExitStatus) {
    // The last line of the script, the state its row must end in and the state of the whole page
    // after that.
    struct Case {
        const char* exit;
        int state;
        int page;
    };
    for (const Case& c :
         {Case{"exit 0", ui::UPDATE_ITEM_UPDATE_OK, UPDATE_PAGE_UP_TO_DATE},
          Case{"exit 3", ui::UPDATE_ITEM_UPDATE_FAIL, UPDATE_PAGE_AVAILABLE},
          Case{"kill -KILL $$", ui::UPDATE_ITEM_UPDATE_FAIL, UPDATE_PAGE_AVAILABLE}}) {
        // Each round writes a new script, so both the served bytes and the offered digest are
        // renewed before the window opens. The third script kills its own shell and so ends by a
        // signal, without an exit status.
        std::ofstream(m_installer, std::ios::trunc) << "#!/bin/sh\n" << c.exit << "\n";
        m_service.Script("GET", "/download/AP.exe", {200, ReadAll(m_installer)});
        Offer(cloud::FileSha256Hex(m_installer));
        CheckAndConfirm();
        // The clock moves past the time its reports could still take.
        ASSERT_TRUE(DriveUntil([&] { return State(1) == c.state; })) << c.exit;
        EXPECT_EQ(m_wnd->GetUpdateState(), c.page) << c.exit;
        EXPECT_EQ(m_wnd->GetInstallingRow(), -1) << c.exit;
        // The same order as in TearDown, done here because the next round opens a new window on
        // the same fixture.
        m_wnd->StopThreads();
        win::DestroyWindow(m_wnd->GetHWND());
        driver.Pump();
        m_wnd.reset();
    }
}

TEST_F(SetWndTest, TheWindowClosesWhateverItsRowsDoAndLeavesNoFolder) {
    // A download that drips, and an installer that runs on: neither holds the window.
    ScriptedReply drip(200, std::string(4096, 'x'));
    // Two bytes a second: 4096 bytes would take 2048 seconds, so the download is sure to be still
    // going when the window closes.
    drip.dripBytes = 2;
    drip.dripMs = 1000;
    m_service.Script("GET", "/download/AP.exe", drip);
    // A HEAD request gets the same length without the dripping, so only the transfer itself is
    // slow.
    m_service.Script("HEAD", "/download/AP.exe", {200, std::string(4096, 'x')});
    CheckAndConfirm();
    ASSERT_TRUE(WaitFor([&] { return State(1) == ui::UPDATE_ITEM_DOWNLOADING; }));
    // Copied now, since the window can't be asked for it once it has been destroyed.
    const std::string folder = m_wnd->GetUpdateFolder();
    ASSERT_FALSE(folder.empty());
    // Taken just before the click, so the second allowed below covers the close alone and not the
    // check or the start of the download.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(driver.Click(m_wnd->GetHWND(), u"closebtn"));
    driver.Pump();
    EXPECT_EQ(win::IsWindow(m_wnd->GetHWND()), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // The folder is looked for only after the object is gone, so the test holds whether the
    // closing or the destructor removes it.
    m_wnd.reset();
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(SetWndTest, OnlyTheStartedInstallerIsHeardOverTheSessionBus) {
    win::testing_support::PrivateSessionBus bus;
    // A machine without the daemon skips the test; a daemon that is there but fails to start makes
    // it fail at the next line.
    if (bus.state() == win::testing_support::PrivateSessionBus::State::kNotInstalled)
        GTEST_SKIP() << "no dbus-daemon";
    ASSERT_EQ(bus.state(), win::testing_support::PrivateSessionBus::State::kRunning);
    // Connected after the private bus is up, so that the window's side and the script's dbus-send
    // meet on the same session bus.
    ASSERT_TRUE(win::ConnectBroadcastBus());
    const std::string name = profile::WideToUtf8(kUpdaterMessageName);
    // The start of the script's command: the message name goes as a string, and each use adds the
    // two numbers of the report, an unsigned and a signed one.
    const std::string report =
        "dbus-send --session --type=signal /org/velmo/Broadcast "
        "org.velmo.Broadcast.Message string:" +
        name;
    // The installer reports its progress and its end from a child process, as installers do.
    std::ofstream(m_installer) << "#!/bin/sh\nwhile [ ! -e \"$0.go\" ]; do sleep 0.02; done\n"
                               << report << " uint64:4 int64:70\n"
                               << report << " uint64:1 int64:0\n";
    m_service.Script("GET", "/download/AP.exe", {200, ReadAll(m_installer)});
    Offer(cloud::FileSha256Hex(m_installer));
    CheckAndConfirm();
    ASSERT_TRUE(WaitFor([&] { return State(1) == ui::UPDATE_ITEM_UPDATING; }));
    // Another process on the bus reporting a failure first is not heard (here a connection of
    // the test's own); the installer then reports its end.
    auto stranger = win::BroadcastBus::Connect(nullptr);
    // Sent while the script still waits for its ".go" file, so this report goes out ahead of the
    // installer's own. Were it heard, the row would fail and never reach the finished state
    // awaited below.
    ASSERT_TRUE(stranger->Send({name, 2, 0}));
    // Releases the script, which looks for this file every 0.02 seconds and then sends its two
    // reports.
    std::ofstream(Downloaded() + ".go") << "go";
    ASSERT_TRUE(WaitFor([&] { return State(1) == ui::UPDATE_ITEM_UPDATE_OK; }));
    EXPECT_EQ(m_wnd->GetUpdateState(), UPDATE_PAGE_UP_TO_DATE);
    m_wnd->StopThreads();
    win::DestroyWindow(m_wnd->GetHWND());
    m_wnd.reset();
    // The window goes first, then our connection, and the bus itself last, when `bus` leaves the
    // scope.
    win::DisconnectBroadcastBus();
}

// Pictures of the window with an update offered, in both languages, for a person to look at
// (build/debug/tests/app/setwnd_<language>.png).
class SetWndSnapshotTest : public SetWndTest {
  protected:
    // Passes a display that draws with Cairo, so there are pixels to save.
    SetWndSnapshotTest() : SetWndTest(std::make_shared<dui::CairoHeadlessDisplay>()) {}
};

TEST_F(SetWndSnapshotTest, TheOfferedUpdateIsDrawnInBothLanguages) {
    // The language is loaded before each Open, so the window is built with its texts; the second
    // round needs a new window for the same reason.
    for (const char* language : {"en", "cn"}) {
        dui::CResourceManager::GetInstance()->LoadLanguage(
            dui::CDuiString::FromUtf8(std::string("lan_") + language + ".xml"));
        Open();
        ASSERT_TRUE(WaitFor([&] { return m_wnd->GetUpdateState() == UPDATE_PAGE_AVAILABLE; }));
        driver.Pump();
        const std::string path = std::string("setwnd_") + language + ".png";
        EXPECT_TRUE(dui::SaveSnapshot(m_wnd->GetHWND(), dui::CDuiString::FromUtf8(path)));
        // Checks only that a picture was written; nothing compares its content, so a change in the
        // drawing doesn't fail the test.
        EXPECT_GT(std::filesystem::file_size(path), 0U);
        m_wnd->StopThreads();
        win::DestroyWindow(m_wnd->GetHWND());
        m_wnd.reset();
    }
}

}  // namespace
}  // namespace app
