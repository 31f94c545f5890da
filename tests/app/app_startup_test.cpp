// Start-up end to end: a whole run from the entry to the closed window, a second copy that wakes
// the first, and a refused COM start.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "main_wnd_test_support.h"
#include "platform/win/com.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/last_error.h"
#include "platform/win/program_stop.h"
#include "platform/win/sync.h"
#include "support/real_time_waits.h"

namespace app {
namespace {

using testing::MainWndTest;

// Top-level windows whose paint manager belongs to a main window.
int MainWindowCount() {
    int count = 0;
    for (win::HWND hwnd : win::GetTopLevelWindows()) {
        if (dui::CPaintManagerUI::FromWindow(hwnd) != nullptr && win::IsWindow(hwnd) &&
            win::FindWindowW(u"MainWnd", nullptr) == hwnd)
            ++count;
    }
    return count;
}

TEST_F(MainWndTest, AWholeRunShowsTheWindowAndEndsWhenItIsClosed) {
    std::atomic<bool> closed{false};
    std::thread user([&] {
        // Moves time so the capture thread's first pass runs, then closes the shown window.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < giveUp) {
            driver.Clock().Advance(10);
            win::HWND hwnd = win::FindWindowW(u"MainWnd", nullptr);
            if (hwnd != nullptr && win::IsWindowVisible(hwnd)) {
                closed = win::PostMessage(hwnd, win::WM_CLOSE, 0, 0) != win::FALSE;
                return;
            }
            std::this_thread::yield();
        }
    });
    const int exitCode = WinMain(nullptr, nullptr, u"", win::SW_SHOWNORMAL);
    user.join();
    EXPECT_TRUE(closed);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(win::FindWindowW(u"MainWnd", nullptr), nullptr);

    // The single-instance lock went with the run: a new copy would start at once.
    win::HANDLE mutex = win::CreateMutexW(nullptr, win::TRUE, kSingleInstanceMutexName);
    ASSERT_NE(mutex, nullptr);
    EXPECT_NE(win::GetLastError(), win::ERROR_ALREADY_EXISTS);
    win::CloseHandle(mutex);
}

// A signal or a lost display asks for the stop: the shown window closes as the tray menu's Exit
// closes it, and the run ends with 0. A request made before the window exists waits for it.
TEST_F(MainWndTest, AStopRequestEndsTheRunLikeTheTrayMenusExit) {
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "asked before the start" : "asked while shown");
        win::ResetProgramStopForTesting();
        if (early)
            win::RequestProgramStop();
        std::atomic<bool> asked{early};
        std::thread user([&] {
            const auto giveUp = test_support::GiveUpTime();
            while (!asked && std::chrono::steady_clock::now() < giveUp) {
                driver.Clock().Advance(10);
                win::HWND hwnd = win::FindWindowW(u"MainWnd", nullptr);
                if (hwnd != nullptr && win::IsWindowVisible(hwnd))
                    asked = win::RequestProgramStop();
                test_support::StepAside();
            }
        });
        const int exitCode = WinMain(nullptr, nullptr, u"", win::SW_SHOWNORMAL);
        user.join();
        EXPECT_TRUE(asked);
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(win::FindWindowW(u"MainWnd", nullptr), nullptr);
    }
    win::ResetProgramStopForTesting();
}

TEST_F(MainWndTest, ASecondCopyWakesTheRunningOneAndLeaves) {
    // The running copy holds the lock and sits hidden in the tray.
    win::HANDLE running = win::CreateMutexW(nullptr, win::TRUE, kSingleInstanceMutexName);
    ASSERT_NE(running, nullptr);
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    win::ShowWindow(window->GetHWND(), win::SW_HIDE);

    EXPECT_EQ(WinMain(nullptr, nullptr, u"", win::SW_SHOWNORMAL), 0);
    EXPECT_EQ(MainWindowCount(), 1);
    driver.Pump();
    EXPECT_TRUE(Visible());
    win::CloseHandle(running);
}

TEST_F(MainWndTest, ARefusedComStartEndsWithoutAWindow) {
    win::SetComInitializeResult(win::E_FAIL);
    const int exitCode = WinMain(nullptr, nullptr, u"", win::SW_SHOWNORMAL);
    win::SetComInitializeResult(win::S_OK);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(win::FindWindowW(u"MainWnd", nullptr), nullptr);
}

}  // namespace
}  // namespace app
