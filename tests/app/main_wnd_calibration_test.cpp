// The main window's calibration flow against the simulated mouse and receiver: where the start
// goes, the result and failure reaching the calibration window, the apply, the time-out, and a
// silent mouse never holding up the interface.
#include <gtest/gtest.h>

#include <chrono>

#include "app/main_wnd_message_ids.h"
#include "app/main_wnd_timers.h"
#include "device/window_messages.h"
#include "editor/mouse_correct_wnd.h"
#include "kept_files.h"
#include "main_wnd_test_support.h"
#include "platform/dui/layouts.h"
#include "platform/win/message.h"
#include "profile/json_file.h"
#include "sim/command_interface.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

using testing::MainWndTest;

// Drives the window's calibration by sending it the messages for start and apply, or by clicking
// through the calibration window, and reads the outcome from the simulated devices, the channels
// and the saved profile. A start suspends the device channels until a result, a failure or the
// time-out ends it, and many of the tests check that they are resumed. Work on a device finishes
// later than the message that asked for it, so the tests wait with DriveUntil. Time-outs run on
// the driver's clock, which AdvanceClock moves without real waiting.
class MainWndCalibrationTest : public MainWndTest {
  protected:
    // SendMessage returns after the window has handled the message. What the handler does itself,
    // such as suspending a channel, can thus be checked on the next line, while device writes
    // still have to be waited for.
    win::LRESULT Send(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
        return win::SendMessage(window->GetHWND(), msg, wParam, lParam);
    }
    // Devices are plugged in after the window is up and at rest, so each test begins from the same
    // state. Plugging in does not mean connected: callers wait for IsConnected before they send
    // anything.
    void StartWith(std::initializer_list<std::string_view> models) {
        StartUp();
        ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
        ASSERT_TRUE(WaitForCaptureRest());
        for (std::string_view model : models)
            Plug(model);
    }
    // The channel belongs to the window, so the reference must not be used after the window is
    // reset.
    device::CHidReportChannel& Mouse() { return *window->GetChannel(2); }
    device::CHidReportChannel& Receiver() { return *window->GetChannel(4); }
    // The count runs on through the test: a second start is seen as 2, not as another 1.
    std::size_t Calibrations(std::string_view model) {
        return set.Model(model)->CalibrationCount();
    }
    // Replaces the current game mode's profile for this test. The data folder outlives the test:
    // the file it replaces comes back once the window is gone, so later tests of the process find
    // the settings they read there (the keyboard's light, for one).
    void WriteProfile(const dui::CDuiString& path, const Json::Value& document) {
        // Must come before the write, since it reads the bytes that are on disk at that moment. If
        // there was no file, the one written here is removed again.
        kept.Keep(path.ToUtf8());
        ASSERT_EQ(profile::CJsonFile().WriteJson(path.view(), document), 0);
    }
    // The window goes first so that nothing it still writes can land on top of the restored file.
    void TearDown() override {
        window.reset();
        kept.Restore();
    }

    // Its destructor restores as well, but members of this class are destroyed before those of the
    // base, so the window would still exist then. TearDown therefore restores explicitly, and the
    // destructor finds nothing left to do.
    testing::KeptFiles kept;
};

TEST_F(MainWndCalibrationTest, StartGoesByCableElseThroughTheLinkedReceiver) {
    StartWith({"mouse", "receiver"});
    ASSERT_TRUE(DriveUntil([&] { return Mouse().IsConnected() && Receiver().IsConnected(); }));
    Send(UM_MOUSE_CORRECT_START, 0, 0);
    // Both channels are suspended, although with the cable in place the start goes to the mouse
    // directly.
    EXPECT_TRUE(Mouse().m_bSuspended);
    EXPECT_TRUE(Receiver().m_bSuspended);
    ASSERT_TRUE(DriveUntil([&] { return Calibrations("mouse") == 1; }));
    // The mouse reports the end of its calibration on its event interface.
    ASSERT_TRUE(DriveUntil([&] { return !window->IsCalibrating(); }));
    EXPECT_FALSE(Mouse().m_bSuspended);
    EXPECT_FALSE(Receiver().m_bSuspended);

    Unplug("mouse");
    // The window must have noticed the missing cable first, or the start would still be sent to
    // the mouse's own channel.
    ASSERT_TRUE(DriveUntil([&] { return !Mouse().IsConnected(); }));
    Send(UM_MOUSE_CORRECT_START, 0, 0);
    // The receiver hands the start to its linked mouse.
    ASSERT_TRUE(DriveUntil([&] { return Calibrations("mouse") == 2; }));
    ASSERT_TRUE(DriveUntil([&] { return !window->IsCalibrating(); }));
    EXPECT_FALSE(Receiver().m_bSuspended);
}

TEST_F(MainWndCalibrationTest, WithNoMouseTheTimeOutResumesTheChannels) {
    StartWith({});
    Send(UM_MOUSE_CORRECT_START, 0, 0);
    EXPECT_TRUE(window->IsCalibrating());
    // Stops 10 ms short of the limit and then goes the last 10 ms, which pins the time-out to its
    // exact moment instead of merely showing that it comes.
    driver.AdvanceClock(kCalibrationTimeoutMs - 10);
    EXPECT_TRUE(window->IsCalibrating());
    driver.AdvanceClock(10);
    EXPECT_FALSE(window->IsCalibrating());
    EXPECT_FALSE(Mouse().m_bSuspended);
}

TEST_F(MainWndCalibrationTest, ASilentMouseNeverHoldsUpTheWindow) {
    StartWith({"mouse"});
    ASSERT_TRUE(DriveUntil([&] { return Mouse().IsConnected(); }));
    set.Device("mouse")->Commands().AddFault({sim::Fault::Kind::kNoReply});
    // Measured on the real clock, because a handler that waited for the mouse's reply would use up
    // real time that the driver's clock does not show.
    const auto before = std::chrono::steady_clock::now();
    Send(UM_MOUSE_CORRECT_START, 0, 0);
    Send(UM_MOUSE_CORRECT_APPLY, 1, 2);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
    // No result ever comes: the time-out lets the mouse go.
    driver.AdvanceClock(kCalibrationTimeoutMs);
    EXPECT_FALSE(window->IsCalibrating());
    EXPECT_FALSE(Mouse().m_bSuspended);
}

TEST_F(MainWndCalibrationTest, ApplyWritesAtTheGameModeSlot) {
    StartWith({"mouse"});
    ASSERT_TRUE(DriveUntil([&] { return Mouse().IsConnected(); }));
    window->gameModeSlot = 1;
    // The value 0x1A5 does not fit in a byte, and 0xA5 is what must arrive. Slot 1 puts the two
    // values at bytes 194 and 195, which is 128 past the 66 and 67 of slot 0.
    Send(UM_MOUSE_CORRECT_APPLY, 0x1A5, 0x3C);  // low bytes only
    ASSERT_TRUE(DriveUntil([&] {
        const auto memory = set.Model("mouse")->SettingsMemory();
        return memory.size() > 195 && memory[194] == 0xA5 && memory[195] == 0x3C;
    }));
}

TEST_F(MainWndCalibrationTest, WithoutAGameModeApplyWritesNothingAndSaysSo) {
    StartWith({"mouse"});
    ASSERT_TRUE(DriveUntil([&] { return Mouse().IsConnected(); }));
    window->gameModeSlot = -1;
    driver.AnswerModalWithClose(u"MsgWnd", 1);
    Send(UM_MOUSE_CORRECT_APPLY, 5, 6);
    // No scripted answer is left over, which shows that the message box did open and was closed.
    EXPECT_TRUE(driver.UnansweredModals().empty());
    const auto memory = set.Model("mouse")->SettingsMemory();
    EXPECT_EQ(memory[66], 0);
    EXPECT_EQ(memory[67], 0);
}

// A setting change writes the built-in mouse's whole record, bytes 66-67 included: the applied
// calibration must come through it.
TEST_F(MainWndCalibrationTest, ASettingsRecordWriteAfterAnApplyKeepsTheCalibration) {
    StartWith({"mouse"});
    ASSERT_TRUE(DriveUntil([&] { return Mouse().IsConnected(); }));
    window->SetHardwareGameModes(1, 0);
    window->gameModeSlot = 0;
    Send(UM_MOUSE_CORRECT_APPLY, 0x5A, 0x6B);
    // Fetches the memory anew on each call, so it serves both for waiting on the apply and for the
    // check after the record write.
    const auto calibrated = [&] {
        const auto memory = set.Model("mouse")->SettingsMemory();
        return memory[66] == 0x5A && memory[67] == 0x6B;
    };
    ASSERT_TRUE(DriveUntil(calibrated));
    sim::CommandInterface& commands = set.Device("mouse")->Commands();
    // Drops the requests of the apply itself, which also wrote byte 66 and would otherwise pass
    // for the record write awaited below.
    commands.ClearRequests();
    // Delivers the settings timer's message directly, so the record is written without waiting for
    // the timer to run.
    Send(win::WM_TIMER, MOUSE_SETTINGS_TIMER_ID, 0);
    // A write over byte 66, its session closed.
    ASSERT_TRUE(DriveUntil([&] {
        bool covered = false;
        for (const auto& r : commands.Requests()) {
            // The address is stored low byte first and r[4] is the length. A write at 56 with
            // length 16 covers bytes 56 to 71 and so includes 66; one at 67 does not. A closing
            // request counts only when it follows such a write, because before that the record may
            // be half written.
            const int address = r[5] | (r[6] << 8);
            if (r[3] == 0x06 && address <= 66 && 66 < address + r[4])
                covered = true;
            else if (r[3] == 0x02 && covered)
                return true;
        }
        return false;
    }));
    EXPECT_TRUE(calibrated());
}

// From the button to a saved profile: the simulated mouse calibrates and reports its result.
TEST_F(MainWndCalibrationTest, ACalibrationCompletesFromTheWindow) {
    StartWith({"mouse"});
    ASSERT_TRUE(DriveUntil([&] { return Mouse().IsConnected(); }));
    window->gameModeSlot = 0;
    set.Model("mouse")->SetCalibrationResult(0x21, 0x43);
    // The current game mode's profile, with a mouse node and no calibration profiles yet.
    const dui::CDuiString path = ui::GetUserDataFolder() + window->GetProfileName() + u".json";
    Json::Value document;
    document["Device"][1]["LightInfo"]["SelectItem"] = 0;
    WriteProfile(path, document);
    bool shown = false;
    // The answer is registered ahead of time because OpenMouseCorrectWnd returns only once the
    // window has closed: the clicks below run inside that call.
    driver.AnswerModal(
        u"VelmoMoueseCorrectWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
            EXPECT_EQ(window->GetCorrectWnd(), w.GetHWND());
            d.Click(w.GetHWND(), u"add_correct_name");
            d.TypeText(w.GetHWND(), u"correct_name_edit", u"Desk");
            d.Click(w.GetHWND(), u"start_correct_name_btn");
            auto* status =
                dynamic_cast<dui::CTabLayoutUI*>(d.FindControl(w.GetHWND(), u"correct_status"));
            shown = DriveUntil([&] { return status->GetCurSel() == editor::kCorrectResult; });
            d.Click(w.GetHWND(), u"save_correct_name_btn");
            // Waits for the calibration to be over before closing, so that the window does not go
            // away in the middle of it.
            DriveUntil([&] { return !window->IsCalibrating(); });
            d.Click(w.GetHWND(), u"closebtn");
        });
    window->OpenMouseCorrectWnd();
    EXPECT_TRUE(shown);
    // The handle is held just while the calibration window is open, and inside the handler it
    // matched that window.
    EXPECT_EQ(window->GetCorrectWnd(), nullptr);
    const Json::Value saved =
        profile::CJsonFile().ReadJson(path.view())["Device"][1]["CorrectInfo"];
    ASSERT_EQ(saved.size(), 1u);
    // The name typed, both numbers the simulated mouse was told to report and the selection must
    // all have reached the file. 0x21 goes to CorrectMinSq and 0x43 to CorrectPixThresh, so
    // swapped values would be caught.
    EXPECT_EQ(saved[0]["CorrectName"].asString(), "Desk");
    EXPECT_EQ(saved[0]["CorrectMinSq"].asInt(), 0x21);
    EXPECT_EQ(saved[0]["CorrectPixThresh"].asInt(), 0x43);
    EXPECT_TRUE(saved[0]["CorrectSelect"].asBool());
}

TEST_F(MainWndCalibrationTest, AFailedCalibrationReachesTheWindow) {
    StartWith({"mouse"});
    ASSERT_TRUE(DriveUntil([&] { return Mouse().IsConnected(); }));
    set.Model("mouse")->SetCalibrationFails(true);
    Json::Value document;
    document["Device"][1]["CorrectInfo"] = Json::arrayValue;
    WriteProfile(ui::GetUserDataFolder() + window->GetProfileName() + u".json", document);
    bool failed = false;
    // The failure message opens while the handler below is still waiting, so both answers must be
    // in place before the window is opened. Setting the flag here is what ends that wait.
    driver.AnswerModal(u"MsgWnd", [&](dui::testing::UiDriver&, dui::CWindowWnd& box) {
        failed = true;
        dynamic_cast<dui::WindowImplBase&>(box).Close(1);
    });
    driver.AnswerModal(u"VelmoMoueseCorrectWnd",
                       [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
                           d.Click(w.GetHWND(), u"add_correct_name");
                           d.TypeText(w.GetHWND(), u"correct_name_edit", u"Desk");
                           d.Click(w.GetHWND(), u"start_correct_name_btn");
                           DriveUntil([&] { return failed; });
                           // Checked while the calibration window is still open: the failure
                           // itself must end the calibration and resume the mouse, not the closing
                           // of the window.
                           EXPECT_FALSE(window->IsCalibrating());
                           EXPECT_FALSE(Mouse().m_bSuspended);
                           d.Click(w.GetHWND(), u"closebtn");
                       });
    window->OpenMouseCorrectWnd();
    EXPECT_TRUE(failed);
}

// Nothing answers the start: after 10 s the window hears a failure and is ready again.
TEST_F(MainWndCalibrationTest, TheTimeOutPutsTheWindowBackToReady) {
    StartWith({});
    Json::Value document;
    document["Device"][1]["CorrectInfo"] = Json::arrayValue;
    WriteProfile(ui::GetUserDataFolder() + window->GetProfileName() + u".json", document);
    driver.AnswerModalWithClose(u"MsgWnd", 1);  // the failure message
    // Stays at -1 if the handler never runs, so the comparison at the end cannot pass by accident.
    int page = -1;
    driver.AnswerModal(
        u"VelmoMoueseCorrectWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
            d.Click(w.GetHWND(), u"add_correct_name");
            d.TypeText(w.GetHWND(), u"correct_name_edit", u"Desk");
            d.Click(w.GetHWND(), u"start_correct_name_btn");
            auto* status =
                dynamic_cast<dui::CTabLayoutUI*>(d.FindControl(w.GetHWND(), u"correct_status"));
            d.AdvanceClock(kCalibrationTimeoutMs - 100);
            EXPECT_EQ(status->GetCurSel(), editor::kCorrectRunning);
            // The last 100 ms reach the time-out, and one period of the calibration window's own
            // timer is added so that it can act on the failure before its page is read.
            d.AdvanceClock(100 + editor::kCorrectTimerMs);
            page = status->GetCurSel();
            d.Click(w.GetHWND(), u"closebtn");
        });
    window->OpenMouseCorrectWnd();
    EXPECT_EQ(page, editor::kCorrectReady);
    EXPECT_FALSE(window->IsCalibrating());
    EXPECT_TRUE(driver.UnansweredModals().empty());
}

}  // namespace
}  // namespace app
