// A setting the profile cannot hold (its file made read-only, the disk full) reaches neither the
// device nor the desktop: the control goes back to what the profile has, and the user is told
// once, however often the click comes.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "main_wnd_test_support.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "platform/win/codepage.h"
#include "platform/win/file_notices.h"
#include "profile/json_file.h"
#include "support/param_name.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

// One slot number serves both sides of the test: it is the window's game mode slot and the index
// of the mouse record that is read back.
constexpr int kSlot = 2;
constexpr std::size_t kMouseRecordStride = 128;
constexpr std::size_t kReportRateByte = 11;

// One way of making saves fail. `fail` applies it at once and hands back the function that undoes
// it; `told` is the whole text of the expected message box, compared exactly.
struct FailureCase {
    const char* name;
    // Makes every save of the profile at `path` fail until the returned function is called.
    std::function<std::function<void()>(const std::string& path)> fail;
    const char* told;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class FailedSaveTest : public testing::MainWndTest,
                       public ::testing::WithParamInterface<FailureCase> {
  protected:
    // Drops notices left by earlier tests, so that `shown` can only hold what this test causes.
    FailedSaveTest() { (void)win::TakeFileNotices(); }
    void Start() {
        for (const char* model : {"keyboard", "mouse"})
            Plug(model);
        StartUp();
        // Clicks must not race the start-up traffic, so this waits until the window is up, the key
        // map is known and the workers are done.
        ASSERT_TRUE(DriveUntil([&] {
            return Visible() && window->GetMouseImages().IsKeyMapKnown() &&
                   window->WaitBuiltinWorkers(0);
        }));
        path = ui::GetUserDataFolder() + window->GetProfileName() + u".json";
        // Puts a complete profile on disk first: there must be a file to make read-only and a
        // stored rate to fall back to.
        ASSERT_EQ(json.WriteJson(
                      path.view(),
                      json.ReadJson(
                          (testing::SourceResources() + u"DefaultData/DefaultGame.json").view())),
                  0);
        window->SetHardwareGameModes(3, 0);
        window->gameModeSlot = kSlot;
        window->gameModeActive = 1;
        window->LoadSettingPages();
        dynamic_cast<dui::CTabLayoutUI*>(Find(u"velmo_device_switch"))->SelectItem(0);
        driver.Pump();
        driver.AnswerModal(u"MsgWnd", [this](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
            // The text is read before the click, since confirming closes the box.
            shown.push_back(
                win::Utf16ToUtf8(d.FindControl(w.GetHWND(), u"MessageText")->GetText().view()));
            d.Click(w.GetHWND(), u"confirm_btn");
        });
    }
    // Parses the file again on each call, so it gives what was really saved and not what the page
    // holds.
    int ProfileRate() {
        return json.ReadJson(path.view())["Device"][1]["ReportStages"]["StageActive"].asInt();
    }
    // Reads byte 2 * 128 + 11 = 267 of the simulated mouse's memory, the rate in the record of
    // `kSlot`.
    int DeviceRate() {
        return set.Model("mouse")->SettingsMemory()[kSlot * kMouseRecordStride + kReportRateByte];
    }
    bool Selected(int rate) {
        const std::u16string name =
            u"velmo_polling_rate_option_" + win::Utf8ToUtf16(std::to_string(rate));
        const auto* option = dynamic_cast<const dui::COptionUI*>(Find(name.c_str()));
        return option != nullptr && option->IsSelected();
    }
    void ClickRate(int rate) {
        const std::u16string name =
            u"velmo_polling_rate_option_" + win::Utf8ToUtf16(std::to_string(rate));
        ASSERT_TRUE(driver.Click(window->GetHWND(), name.c_str()));
        driver.AdvanceClock(20);  // the mouse's record goes by a 10 ms timer
        // The clock has to move first: until the timer has fired, the workers may have nothing to
        // wait for.
        ASSERT_TRUE(DriveUntil([&] { return window->WaitBuiltinWorkers(0); }));
        driver.Pump();
    }

    dui::CDuiString path;
    profile::CJsonFile json;
    std::vector<std::string> shown;
};

TEST_P(FailedSaveTest, APollingRateClickTheProfileCannotHoldChangesNothing) {
    Start();
    const int before = ProfileRate();
    // The clicks below choose 1 and 2, so a stored rate equal to either would make a failed click
    // look like a successful one.
    ASSERT_NE(before, 1);
    ASSERT_NE(before, 2);
    // Gives the mouse the profile's rate, so that any record sent by a refused click shows up as a
    // difference.
    set.Model("mouse")->SetSettingsBytes(kSlot * kMouseRecordStride + kReportRateByte,
                                         {static_cast<sim::Byte>(before)});
    const std::string native = path.ToUtf8();
    {
        const std::function<void()> restore = GetParam().fail(native);
        // Changes the rate and then repeats the first one, yet the three failures may produce only
        // one message.
        for (const int rate : {1, 2, 1}) {
            ClickRate(rate);
            EXPECT_TRUE(Selected(before)) << "the option shows what the profile holds";
        }
        restore();
    }
    EXPECT_EQ(ProfileRate(), before);
    EXPECT_EQ(DeviceRate(), before) << "the device changed behind the profile's back";
    ASSERT_TRUE(PumpUntil([&] { return !shown.empty(); }));
    driver.Pump();
    EXPECT_EQ(shown, std::vector<std::string>{GetParam().told});

    // Once the file takes saves again, a click goes to both.
    ClickRate(1);
    EXPECT_EQ(ProfileRate(), 1);
    EXPECT_EQ(DeviceRate(), 1);
    EXPECT_TRUE(Selected(1));
    // The successful save adds no message to the one already shown.
    EXPECT_EQ(shown.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedSaveTest,
    ::testing::Values(
        FailureCase{
            "ReadOnly",
            [](const std::string& p) {
                std::filesystem::permissions(p, std::filesystem::perms::owner_read,
                                             std::filesystem::perm_options::replace);
                // Holds its own copy of the path, and leaves the file readable and writable by its
                // owner whatever its mode was before.
                return std::function<void()>([p] {
                    std::filesystem::permissions(
                        p, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                        std::filesystem::perm_options::replace);
                });
            },
            "\"Default_Game1.json\" is read-only: it stays as it is, and changes to it are not "
            "saved."},
        // No room for the new text, as on a full disk.
        FailureCase{"NoRoom",
                    [](const std::string&) {
                        rlimit saved{};
                        ::getrlimit(RLIMIT_FSIZE, &saved);
                        // Going over the file size limit raises SIGXFSZ, which ends the process by
                        // default. Ignored, it lets the write fail with EFBIG instead, the error
                        // 27 of the expected text.
                        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
                        rlimit limited = saved;
                        // Only the soft limit drops, so it can be raised again without privileges.
                        // It holds for the whole process, and the profile must be longer than 1024
                        // bytes for its save to fail.
                        limited.rlim_cur = 1024;
                        ::setrlimit(RLIMIT_FSIZE, &limited);
                        return std::function<void()>([saved, handler] {
                            ::setrlimit(RLIMIT_FSIZE, &saved);
                            // Comes after the limit is lifted, so no write can meet the default
                            // action in between.
                            std::signal(SIGXFSZ, handler);
                        });
                    },
                    "\"Default_Game1.json\" could not be saved (error 27). It stays as it was."}),
    test_support::ParamName());

}  // namespace
}  // namespace app
