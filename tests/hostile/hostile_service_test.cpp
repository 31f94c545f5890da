// The cloud window and the settings window against a service that misbehaves on purpose. For
// every hostile answer, at every request that can meet it: nothing aborts (the program runs
// under the sanitizers here), the window closes within a second whatever is still under way,
// and the data folder holds nothing new but what a good answer would leave there.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>

#include "app/app_messages.h"
#include "app/update/set_wnd.h"
#include "cloud/cloud_session.h"
#include "cloud/file_digest.h"
#include "cloud/http_test_support.h"
#include "cloud/session_store.h"
#include "cloud/window/cloud_wnd.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/resource_manager.h"
#include "platform/dui/testing/ui_driver.h"
#include "platform/net/http_transport.h"
#include "platform/win/constants.h"
#include "platform/win/system_message_box.h"
#include "platform/win/window.h"
#include "service/fake_cloud.h"
#include "service/hostile_answers.h"
#include "support/param_name.h"
#include "support/real_time_waits.h"
#include "ui/control_factories.h"
#include "ui/skin_test_support.h"
#include "ui/update_list_item.h"

namespace {

using cloud_test::HostileAnswer;
using cloud_test::ScriptedReply;
using Clock = std::chrono::steady_clock;

// The request a hostile answer meets.
enum class Target {
    kPublicLists,     // the cloud window's opening
    kSignIn,          // the cloud window's sign-in
    kSharedDownload,  // a shared profile brought down after the sign-in
    kUpdateCheck,     // the settings window's check
    kInstaller,       // the settings window's download of an installer
};

struct HostileCase {
    std::string name;
    Target target;
    HostileAnswer answer;
};

std::vector<HostileCase> AllCases() {
    // The answers name the loopback service's address only in redirects; a placeholder service
    // gives them their shape, and each test scripts them again against its own service.
    cloud_test::LoopbackService shape;
    std::vector<HostileCase> cases;
    const std::pair<Target, const char*> jsonTargets[] = {{Target::kPublicLists, "public_lists"},
                                                          {Target::kSignIn, "sign_in"},
                                                          {Target::kUpdateCheck, "update_check"}};
    for (const auto& [target, prefix] : jsonTargets) {
        for (HostileAnswer& answer : cloud_test::HostileJsonAnswers(shape, "/x"))
            cases.push_back({std::string(prefix) + "_" + answer.name, target, std::move(answer)});
    }
    const std::pair<Target, const char*> fileTargets[] = {
        {Target::kSharedDownload, "shared_download"}, {Target::kInstaller, "installer"}};
    for (const auto& [target, prefix] : fileTargets) {
        for (HostileAnswer& answer : cloud_test::HostileFileAnswers(shape, "/x"))
            cases.push_back({std::string(prefix) + "_" + answer.name, target, std::move(answer)});
    }
    return cases;
}

// The answer again, against the test's own service (redirects name its address and path).
HostileAnswer Rescripted(const HostileCase& c, const cloud_test::LoopbackService& service,
                         const std::string& path) {
    const bool file = c.target == Target::kSharedDownload || c.target == Target::kInstaller;
    for (HostileAnswer& answer : file ? cloud_test::HostileFileAnswers(service, path)
                                      : cloud_test::HostileJsonAnswers(service, path)) {
        if (answer.name == c.answer.name)
            return answer;
    }
    return c.answer;
}

// Every file under `folder`, by path relative to it.
std::set<std::string> FilesUnder(const std::filesystem::path& folder) {
    std::set<std::string> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        files.insert(std::filesystem::relative(it->path(), folder).string());
    return files;
}

class HostileServiceTest : public cloud_test::ServiceTest,
                           public ::testing::WithParamInterface<HostileCase> {
  protected:
    void SetUp() override {
        ServiceTest::SetUp();
        ASSERT_TRUE(ui::testing::LoadShippedSkin(u"lan_en.xml"));
        ui::RegisterUiControls();
        const char* root = std::getenv("VELMO_TEST_SOURCE_DIR");
        dui::CPaintManagerUI::SetInstancePath(
            dui::CDuiString::FromUtf8(std::string(root != nullptr ? root : ".") + "/resources/"));
        app::RegisterFurtherAppMessages();
        cloud::CCloudSession::Instance().Clear();
        cloud.AddUser("player1", "p1@example.com", "secret123");
        m_previousBox = win::InstallMessageBox(m_box);
        std::filesystem::create_directories(DataFolder());
    }
    void TearDown() override {
        if (m_cloudWnd != nullptr)
            CloseCloud();
        if (m_setWnd != nullptr)
            CloseSettings();
        cloud::CCloudSession::Instance().Clear();
        win::InstallMessageBox(m_previousBox);
        dui::CResourceManager::GetInstance()->Release();
        ServiceTest::TearDown();
    }

    [[nodiscard]] std::string DataFolder() const { return m_data.UserFolder().string() + "/"; }
    // Whether the service was asked `method` on `path`.
    [[nodiscard]] bool Asked(const std::string& method, const std::string& path) const {
        for (const cloud_test::LoggedRequest& request : m_service.Requests()) {
            if (request.method == method &&
                request.target.substr(0, request.target.find('?')) == path)
                return true;
        }
        return false;
    }

    // Serves the windows' thread until `done` holds, moving the clock `stepMs` every tenth of a
    // second of real time: an answer that never ends is ended by its transfer's time limit.
    bool SettleUntil(const std::function<bool()>& done, std::uint64_t stepMs = 0) {
        const auto giveUp = test_support::GiveUpTime();
        auto lastStep = Clock::now();
        while (!done()) {
            if (Clock::now() > giveUp)
                return false;
            if (stepMs != 0 && Clock::now() - lastStep > std::chrono::milliseconds(100)) {
                driver.Clock().Advance(stepMs);
                lastStep = Clock::now();
            }
            if (driver.Pump() == 0)
                test_support::StepAside();
        }
        driver.Pump();
        return true;
    }

    // The cloud window.
    void OpenCloud() {
        m_cloudWnd = std::make_unique<cloud::CCloudWnd>(DataFolder());
        ASSERT_NE(m_cloudWnd->Create(nullptr, u"CloudWnd", win::WS_POPUP | win::WS_VISIBLE,
                                     win::WS_EX_TOOLWINDOW, 0, 0, cloud::kCloudWndWidth,
                                     cloud::kCloudWndHeight),
                  nullptr);
        m_cloudWnd->ShowWindow(true, false);
        driver.Pump();
    }
    [[nodiscard]] bool CloudIdle() const {
        for (int slot = 0; slot < cloud::CLOUD_SLOT_COUNT; ++slot) {
            if (m_cloudWnd->GetBusyWorkers(slot) != 0)
                return false;
        }
        return true;
    }
    [[nodiscard]] std::u16string CloudText(const char16_t* name) const {
        dui::CControlUI* control = m_cloudWnd->GetPaintManager().FindControl(name);
        return control != nullptr ? std::u16string(control->GetText().view()) : u"<missing>";
    }
    void SignIn() {
        const win::HWND hwnd = m_cloudWnd->GetHWND();
        ASSERT_TRUE(driver.TypeText(hwnd, u"cloud_id_edit", u"player1"));
        ASSERT_TRUE(driver.TypeText(hwnd, u"cloud_pw_edit", u"secret123"));
        ASSERT_TRUE(driver.Click(hwnd, u"cloud_load_btn"));
    }
    // Closes by its close button, as a user does; the close must not wait for the service.
    void CloseCloud() {
        const win::HWND hwnd = m_cloudWnd->GetHWND();
        const auto start = Clock::now();
        if (win::IsWindow(hwnd) != win::FALSE) {
            EXPECT_TRUE(driver.Click(hwnd, u"closebtn"));
        }
        driver.Pump();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(win::IsWindow(hwnd), win::FALSE);
        m_cloudWnd.reset();
    }

    // The settings window with the keyboard and the application to check.
    void OpenSettings() {
        m_setWnd = std::make_unique<app::CSetWnd>();
        ASSERT_NE(
            m_setWnd->Create(nullptr, u"SetWnd", win::WS_POPUP | win::WS_VISIBLE,
                             win::WS_EX_TOOLWINDOW, 0, 0, app::kSetWndWidth, app::kSetWndHeight),
            nullptr);
        m_setWnd->SetOwnerParams(nullptr, 1);
        m_setWnd->SetDeviceCodes({{2, 1, 0x105, u"V", u"TW", u"R57", u"XGB512", u""},
                                  {0, 1, 1000000, u"V", u"ALL", u"R57-QTN", u"AP", u"V3702.46"}});
        m_setWnd->ShowWindow(true, false);
        driver.Pump();
    }
    [[nodiscard]] int RowState(int row) const {
        ui::CUpdateInfoListItemUI* item = m_setWnd->RowAt(row);
        return item != nullptr ? item->GetState() : -1;
    }
    void CloseSettings() {
        const win::HWND hwnd = m_setWnd->GetHWND();
        m_updateFolder = m_setWnd->GetUpdateFolder();
        const auto start = Clock::now();
        if (win::IsWindow(hwnd) != win::FALSE) {
            EXPECT_TRUE(driver.Click(hwnd, u"closebtn"));
        }
        driver.Pump();
        EXPECT_EQ(win::IsWindow(hwnd), win::FALSE);
        m_setWnd.reset();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    }
    // The service offers the application 2.0.0 at /download/AP.exe with the digest of `bytes`.
    void OfferInstaller(const std::string& bytes) {
        const std::string file = m_scratch.path() + "/installer";
        std::ofstream(file, std::ios::binary) << bytes;
        const std::string digest = cloud::FileSha256Hex(file);
        const std::string url = m_service.Url("/download/AP.exe");
        m_service.Respond(
            "POST", "/api/updates", [url, digest](const cloud_test::LoggedRequest& r) {
                if (r.body.find("_0_ALL_") == std::string::npos)
                    return ScriptedReply{200, R"({"name":"K","version":"0105","device_id":0})"};
                return ScriptedReply{200, "{\"path\":\"" + url +
                                              R"(","name":"AP","version_name":"V2.0.0",)"
                                              R"("version":"2.0.0","device_id":0,"sha256":")" +
                                              digest + "\"}"};
            });
    }
    void Confirm() {
        ASSERT_TRUE(
            SettleUntil([&] { return m_setWnd->GetUpdateState() == app::UPDATE_PAGE_AVAILABLE; }));
        ASSERT_TRUE(driver.Click(m_setWnd->GetHWND(), u"update_fw_and_ap"));
        ASSERT_TRUE(driver.Click(m_setWnd->GetHWND(), u"update_OK_btn"));
    }

    dui::testing::UiDriver driver;
    ui::testing::ScopedDataHome m_data;
    win::testing_support::TempDir m_runtime;
    win::testing_support::ScopedEnv m_runtimeEnv{"XDG_RUNTIME_DIR", m_runtime.path().c_str()};
    win::testing_support::TempDir m_scratch;
    cloud_test::FakeCloud cloud{m_service};
    std::shared_ptr<win::FakeMessageBox> m_box = std::make_shared<win::FakeMessageBox>();
    std::shared_ptr<win::MessageBoxService> m_previousBox;
    std::unique_ptr<cloud::CCloudWnd> m_cloudWnd;
    std::unique_ptr<app::CSetWnd> m_setWnd;
    std::string m_updateFolder;
};

// Past every transfer's time limit at once.
constexpr std::uint64_t kPastTimeLimits = static_cast<std::uint64_t>(cloud::kDownloadTimeLimitMs);

// What a good answer would leave in the data folder: the cloud window's session and row cache,
// the settings window's date of the last check.
const std::set<std::string> kLeftByAGoodAnswer = {"LoginCloud.ini", "LoginCloud.key",
                                                  "updatetime.config"};

TEST_P(HostileServiceTest, NothingAbortsTheWindowClosesAndNothingIsLeftBehind) {
    const HostileCase& c = GetParam();
    const std::set<std::string> before = FilesUnder(m_data.UserFolder());
    const bool endless = c.answer.endless;
    switch (c.target) {
        case Target::kPublicLists: {
            m_service.Script("GET", "/api/profiles",
                             Rescripted(c, m_service, "/api/profiles").reply);
            OpenCloud();
            ASSERT_TRUE(m_service.WaitForRequests(1, 5000));
            ASSERT_TRUE(SettleUntil([&] { return CloudIdle(); }, endless ? kPastTimeLimits : 0));
            EXPECT_EQ(m_cloudWnd->GetSelectedPage(), cloud::CLOUD_PAGE_SIGN_IN);
            CloseCloud();
            break;
        }
        case Target::kSignIn: {
            m_service.Script("POST", "/api/authorizations",
                             Rescripted(c, m_service, "/api/authorizations").reply);
            OpenCloud();
            ASSERT_TRUE(SettleUntil([&] { return CloudIdle(); }));
            SignIn();
            // The window says at once that it is at work, however long the service takes.
            EXPECT_EQ(CloudText(u"us_id"), u"Signing in, fetching the cloud's data");
            ASSERT_TRUE(SettleUntil([&] { return CloudIdle(); }, endless ? kPastTimeLimits : 0));
            EXPECT_EQ(m_cloudWnd->GetSelectedPage(), cloud::CLOUD_PAGE_SIGN_IN);
            EXPECT_FALSE(cloud::CCloudSession::Instance().SignedIn());
            // The window never stays at "Signing in": the user is told it failed.
            EXPECT_NE(CloudText(u"us_id"), u"Signing in, fetching the cloud's data");
            CloseCloud();
            break;
        }
        case Target::kSharedDownload: {
            const int id = cloud.AddProfile("player1", "Mine", "mine.json", "{}", 4, false);
            const std::string path = "/files/" + std::to_string(id);
            m_service.Script("GET", path, Rescripted(c, m_service, path).reply);
            OpenCloud();
            ASSERT_TRUE(SettleUntil([&] { return CloudIdle(); }));
            SignIn();
            // The lists come first, at the pace of real time; then the item is asked for.
            ASSERT_TRUE(SettleUntil([&] { return Asked("GET", path); }));
            ASSERT_TRUE(SettleUntil([&] { return CloudIdle(); }, endless ? kPastTimeLimits : 0));
            EXPECT_EQ(m_cloudWnd->GetSelectedPage(), cloud::CLOUD_PAGE_CLOUD);
            CloseCloud();
            // Opened again, the refused profile is asked for again and still leaves nothing.
            if (!endless) {
                OpenCloud();
                ASSERT_TRUE(SettleUntil([&] { return CloudIdle(); }));
                CloseCloud();
            }
            break;
        }
        case Target::kUpdateCheck: {
            m_service.Script("POST", "/api/updates",
                             Rescripted(c, m_service, "/api/updates").reply);
            OpenSettings();
            ASSERT_TRUE(m_service.WaitForRequests(1, 5000));
            ASSERT_TRUE(
                SettleUntil([&] { return m_setWnd->GetUpdateState() != app::UPDATE_PAGE_CHECKING; },
                            endless ? kPastTimeLimits : 0));
            // A model without a readable answer is never shown as updated.
            EXPECT_EQ(m_setWnd->GetUpdateState(), app::UPDATE_PAGE_NO_SERVICE);
            for (int row = 0; row < 2; ++row)
                EXPECT_EQ(RowState(row), ui::UPDATE_ITEM_CHECK_FAIL) << row;
            CloseSettings();
            break;
        }
        case Target::kInstaller: {
            OfferInstaller("#!/bin/sh\nexit 0\n");
            m_service.Script("GET", "/download/AP.exe",
                             Rescripted(c, m_service, "/download/AP.exe").reply);
            m_service.Script("HEAD", "/download/AP.exe", {200, std::string(64, 'x')});
            OpenSettings();
            Confirm();
            if (endless) {
                // Closed while the download still runs: the transfer is cancelled.
                ASSERT_TRUE(
                    SettleUntil([&] { return RowState(1) == ui::UPDATE_ITEM_DOWNLOADING; }));
            } else {
                ASSERT_TRUE(
                    SettleUntil([&] { return RowState(1) == ui::UPDATE_ITEM_UPDATE_FAIL; }));
                EXPECT_NE(m_setWnd->GetUpdateState(), app::UPDATE_PAGE_UPDATING);
            }
            CloseSettings();
            EXPECT_FALSE(std::filesystem::exists(m_updateFolder)) << m_updateFolder;
            break;
        }
    }
    for (const std::string& file : FilesUnder(m_data.UserFolder())) {
        if (before.count(file) == 0) {
            EXPECT_TRUE(kLeftByAGoodAnswer.count(file) != 0) << "left behind: " << file;
        }
    }
    EXPECT_TRUE(FilesUnder(m_runtime.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, HostileServiceTest, ::testing::ValuesIn(AllCases()),
                         test_support::ParamName());

using HostileInstallerTest = HostileServiceTest;

// An installer that exits without a word over the bus ends its row by its exit status.
TEST_F(HostileInstallerTest, AnInstallerThatExitsSilentlyEndsItsRow) {
    struct Case {
        const char* script;
        int state;
    };
    for (const Case& c : {Case{"#!/bin/sh\nexit 0\n", ui::UPDATE_ITEM_UPDATE_OK},
                          Case{"#!/bin/sh\nexit 1\n", ui::UPDATE_ITEM_UPDATE_FAIL}}) {
        OfferInstaller(c.script);
        m_service.Script("GET", "/download/AP.exe", {200, c.script});
        OpenSettings();
        Confirm();
        // The clock moves past the time its reports could still take, never past the download's
        // time limit.
        ASSERT_TRUE(SettleUntil([&] { return RowState(1) == c.state; }, 100)) << c.script;
        EXPECT_NE(m_setWnd->GetUpdateState(), app::UPDATE_PAGE_UPDATING);
        CloseSettings();
        EXPECT_FALSE(std::filesystem::exists(m_updateFolder));
    }
}

// Closed at any moment of its opening (the kept session renewed, the lists fetched, cached and
// built, the user's profiles brought down), the window ends clean: its workers are stopped and
// waited for before it goes, whatever they were doing. VELMO_CLOSE_ROUNDS sets how many moments.
TEST_F(HostileServiceTest, TheCloudWindowClosedAtAnyMomentOfItsListsEndsClean) {
    for (int i = 0; i < 400; ++i)
        cloud.AddProfile("bob", "Row " + std::to_string(i), "r" + std::to_string(i) + ".json",
                         R"({"game_mode":"g","Device":[]})", 1 + i % 4, true);
    for (int i = 0; i < 20; ++i)
        cloud.AddProfile("player1", "Mine " + std::to_string(i), "m" + std::to_string(i) + ".json",
                         R"({"game_mode":"m","Device":[]})", 4, false);
    const char* rounds = std::getenv("VELMO_CLOSE_ROUNDS");
    const int count = rounds != nullptr ? std::max(1, std::atoi(rounds)) : 4;
    std::mt19937 random(20261217);
    for (int round = 0; round < count; ++round) {
        cloud::CSessionStore(DataFolder()).Keep("player1", cloud.IssueToken("player1"));
        cloud::CCloudSession::Instance().Clear();
        OpenCloud();
        const auto closeAt =
            Clock::now() +
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1000)(random));
        while (Clock::now() < closeAt) {
            if (driver.Pump() == 0)
                test_support::StepAside();
        }
        CloseCloud();
    }
}

}  // namespace
