// Window timers under the manual clock: periods, re-arming, killing, nested loops, other threads.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "kernel_test_support.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/message.h"
#include "platform/win/queue_state.h"
#include "platform/win/sync.h"
#include "platform/win/thread.h"
#include "platform/win/window.h"

namespace win {
namespace {

// Arms window timers, moves a manual clock and checks which WM_TIMER messages reach the window
// procedure. The fixture's window logs the timer ids it receives, and its Tick helper advances
// time, pumps the queue and returns the ids from that step. Worker threads arm timers or move the
// clock while the test thread blocks in GetMessage. The last tests call the wake-time calculation
// directly with hand-made timer lists.
constexpr UINT UWM_NESTED = WM_USER + 10;

class TimerTest : public testing_support::ManualClockTest {
  protected:
    void SetUp() override {
        WindowCreateInfo info;
        info.proc = [this](HWND h, UINT m, WPARAM w, LPARAM) -> LRESULT {
            // WM_NCCREATE must be answered with TRUE, since 0 makes window creation fail.
            if (m == WM_NCCREATE)
                return TRUE;
            if (m == WM_TIMER) {
                ticks.push_back(w);
                ++tickCount;
            }
            // The nested loop runs inside this call, so the outer DispatchMessage does not return
            // until that loop has ended.
            if (m == UWM_NESTED)
                RunNestedLoop(h);
            return 0;
        };
        hwnd = CreateWindowHandle(std::move(info));
    }
    void TearDown() override { DestroyWindow(hwnd); }

    // A modal loop: serves messages until the quit-like message arrives.
    void RunNestedLoop(HWND h) {
        nestedRan = true;
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) {
            // The message that ends the loop is consumed here without being dispatched.
            if (msg.message == WM_USER + 11)
                break;
            DispatchMessage(&msg);
        }
        (void)h;
    }

    // Clears the log first, so the result holds just the ticks served in this step. Must run on
    // the thread that owns the window, because it pumps that thread's queue.
    std::vector<WPARAM> Tick(std::uint64_t ms) {
        ticks.clear();
        clock->Advance(ms);
        ProcessPendingMessages();
        return ticks;
    }

    HWND hwnd = nullptr;
    std::vector<WPARAM> ticks;
    bool nestedRan = false;
    // Atomic, unlike `ticks`, because a worker polls it while the window's thread is still adding
    // ticks.
    std::atomic<int> tickCount{0};
};

TEST_F(TimerTest, FiresAfterItsPeriodAndRepeats) {
    SetTimer(hwnd, 1011, 100, nullptr);
    EXPECT_TRUE(Tick(99).empty());
    EXPECT_EQ(Tick(1), std::vector<WPARAM>{1011});
    EXPECT_TRUE(Tick(99).empty());
    EXPECT_EQ(Tick(1), std::vector<WPARAM>{1011});
}

TEST_F(TimerTest, AtMostOneTickIsPendingPerTimer) {
    SetTimer(hwnd, 5, 10, nullptr);
    // A hundred periods of 10 ms pass in one step, yet they merge into a single tick.
    EXPECT_EQ(Tick(1000), std::vector<WPARAM>{5});
}

TEST_F(TimerTest, ReArmingRestartsWithTheNewPeriod) {
    SetTimer(hwnd, 7, 100, nullptr);
    Tick(50);
    SetTimer(hwnd, 7, 300, nullptr);
    // Time is now 300. The old period would have fired at 100; the new one counts from the
    // re-arming at 50 and is due at 350.
    EXPECT_TRUE(Tick(250).empty());
    EXPECT_EQ(Tick(50), std::vector<WPARAM>{7});
}

TEST_F(TimerTest, KilledTimerNeverTicksEvenWithATickTaken) {
    SetTimer(hwnd, 3, 100, nullptr);
    EXPECT_TRUE(KillTimer(hwnd, 3));
    EXPECT_FALSE(KillTimer(hwnd, 3));
    EXPECT_TRUE(Tick(500).empty());

    SetTimer(hwnd, 4, 100, nullptr);
    clock->Advance(100);
    MSG msg;
    // The tick has left the queue before the timer is killed, so removing queued messages would
    // not be enough: DispatchMessage itself has to drop it.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    KillTimer(hwnd, 4);
    ticks.clear();
    DispatchMessage(&msg);
    EXPECT_TRUE(ticks.empty());
}

TEST_F(TimerTest, ShortPeriodsAreRaisedToTheFloor) {
    SetTimer(hwnd, 1027, 2, nullptr);
    // The requested 2 ms act as 10 ms: nothing at 9, a tick at 10.
    EXPECT_TRUE(Tick(9).empty());
    EXPECT_EQ(Tick(1), std::vector<WPARAM>{1027});
}

TEST_F(TimerTest, EarliestDueTimerComesFirst) {
    SetTimer(hwnd, 1, 30, nullptr);
    SetTimer(hwnd, 2, 20, nullptr);
    SetTimer(hwnd, 3, 10, nullptr);
    // The order follows the due times 10, 20 and 30, not the order of arming. Timer 3 has gone
    // through three periods but ticks once.
    EXPECT_EQ(Tick(30), (std::vector<WPARAM>{3, 2, 1}));
}

TEST_F(TimerTest, TimerArmedFromAWorkerTicksOnTheOwningThread) {
    DWORD owner = GetCurrentThreadId();
    HANDLE t = CreateThread([this] {
        SetTimer(hwnd, 1000, 20'000, nullptr);
        return 0u;
    });
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    // The timer belongs to the window, not to the thread that armed it, so pumping the test
    // thread's queue delivers the tick.
    EXPECT_EQ(Tick(20'000), std::vector<WPARAM>{1000});
    EXPECT_EQ(GetCurrentThreadId(), owner);
}

TEST_F(TimerTest, TimersTickInsideANestedLoop) {
    SetTimer(hwnd, 9, 100, nullptr);
    // Posted before the worker starts, so the outer GetMessage returns without blocking and the
    // first block the worker can see is the one in the nested loop.
    PostMessage(hwnd, UWM_NESTED, 0, 0);
    // The nested loop blocks in GetMessage; a worker moves time and then ends the loop.
    HANDLE mover = CreateThread([this] {
        testing_support::WaitUntilBlocked(1);
        clock->Advance(100);
        // Let the tick be served before ending the nested loop.
        while (tickCount.load() == 0)
            std::this_thread::yield();
        PostMessage(hwnd, WM_USER + 11, 0, 0);
        return 0u;
    });
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    DispatchMessage(&msg);
    WaitForSingleObject(mover, INFINITE);
    CloseHandle(mover);
    EXPECT_TRUE(nestedRan);
    EXPECT_EQ(ticks, std::vector<WPARAM>{9});
}

TEST_F(TimerTest, DestroyingTheWindowKillsItsTimers) {
    SetTimer(hwnd, 1, 10, nullptr);
    DestroyWindow(hwnd);
    EXPECT_FALSE(KillTimer(hwnd, 1));
    // A destroyed window takes no new timers: SetTimer reports failure with 0.
    EXPECT_EQ(SetTimer(hwnd, 1, 10, nullptr), 0u);
    EXPECT_TRUE(Tick(100).empty());
}

TEST_F(TimerTest, GetMessageWakesForATimerDueOnTheManualClock) {
    SetTimer(hwnd, 1006, 5000, nullptr);
    HANDLE mover = CreateThread([this] {
        // Without this wait the clock could move before GetMessage blocks, and the test would pass
        // without a blocked call having been woken.
        testing_support::WaitUntilBlocked(1);
        clock->Advance(5000);
        return 0u;
    });
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 1006u);
    WaitForSingleObject(mover, INFINITE);
    CloseHandle(mover);
}

// With a slack the wait for timers ends at the first due time, moved later to the last timer due
// within the slack after it, so a thread with several short timers wakes once for all of them;
// without one (the manual clock) it ends at the first due time.
TEST(TimerWakeTest, TimersDueWithinTheSlackShareOneWake) {
    auto* a = reinterpret_cast<HWND>(1);
    auto* b = reinterpret_cast<HWND>(2);
    using detail::TimerEntry;
    struct Case {
        const char* what;
        std::vector<TimerEntry> timers;
        // Null counts the timers of every window; otherwise just those of the given window set the
        // wake time.
        HWND filter;
        std::uint64_t slack;
        std::uint64_t wake;
    };
    // The fourth value of an entry is its due time. In "one beyond" the first is due at 116, so a
    // slack of 8 reaches to 124: the timer at 120 is included, the one at 125 is not, and the wake
    // is 120. The limit itself counts, as the case due at 124 shows.
    const Case cases[] = {
        {"no timer", {}, nullptr, 8, kNoDeadline},
        {"no slack", {{a, 1, 16, 116, nullptr}, {a, 2, 16, 120, nullptr}}, nullptr, 0, 116},
        {"one timer", {{a, 1, 16, 116, nullptr}}, nullptr, 8, 116},
        {"both within", {{a, 1, 16, 120, nullptr}, {a, 2, 16, 116, nullptr}}, nullptr, 8, 120},
        {"edge of the slack",
         {{a, 1, 16, 116, nullptr}, {a, 2, 16, 124, nullptr}},
         nullptr,
         8,
         124},
        {"one beyond",
         {{a, 1, 16, 116, nullptr}, {a, 2, 16, 120, nullptr}, {a, 3, 16, 125, nullptr}},
         nullptr,
         8,
         120},
        {"filtered out", {{a, 1, 16, 116, nullptr}, {b, 2, 16, 120, nullptr}}, a, 8, 116},
        {"filtered in", {{b, 1, 16, 116, nullptr}, {a, 2, 16, 120, nullptr}}, a, 8, 120},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detail::TimerWakeMs(c.timers, c.filter, c.slack), c.wake) << c.what;
}

// A test clock follows no real time: its timers fire exactly when due.
TEST(TimerWakeTest, OnlyTheRealClockHasASlack) {
    EXPECT_EQ(ManualClock().TimerSlackMs(), 0u);
    EXPECT_GT(RealClock().TimerSlackMs(), 0u);
}

}  // namespace
}  // namespace win
