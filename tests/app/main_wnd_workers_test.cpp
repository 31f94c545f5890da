// Worker threads of the main window: the table, the channels' identities, the stop (threads that
// send to the window while it stops, a slow thread), the headset LEDs, and the one shutdown every
// way of ending goes through.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

#include "app/services/worker_routines.h"
#include "main_wnd_test_support.h"
#include "platform/win/clock.h"
#include "platform/win/sync.h"
#include "support/param_name.h"
#include "ui/skin_observer.h"

namespace app {
namespace {

using testing::MainWndTest;

using EndFlags = std::array<std::atomic<bool>, kWorkerSlotCount>;

// The program's table with each routine marking its slot when it returns.
WorkerTable MarkingTable(EndFlags& ended, WorkerTable table = DefaultWorkerTable()) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        // A slot without a routine stays empty rather than getting a wrapper, because wrapping it
        // would make the slot look as if it had work to run.
        if (!table[i])
            continue;
        // The routine is copied into the closure before the assignment replaces the slot that held
        // it. The flags are captured by reference, so they have to outlive every thread started
        // from this table.
        table[i] = [routine = table[i], &ended, i](WorkerThreadParam& p) {
            const win::DWORD code = routine(p);
            // Set only after the routine has returned, so a thread ended by force in the middle of
            // its work would leave its flag false.
            ended[i] = true;
            return code;
        };
    }
    return table;
}

class WorkersTest : public MainWndTest {
  protected:
    // Starts the window with the given table (marked), and waits until it is shown.
    void StartWith(WorkerTable table = DefaultWorkerTable()) {
        // The order matters: the table has to be in place before the first pump, because the
        // messages handled there start the threads.
        Create();
        window->SetWorkerTable(MarkingTable(ended, std::move(table)));
        driver.Pump();
        ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    }
    // Only tells filled slots from empty ones, so callers can pass the unmarked table. An empty
    // slot never gets its flag and is skipped.
    [[nodiscard]] bool AllStartedEnded(const WorkerTable& table) const {
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[i] && !ended[i])
                return false;
        }
        return true;
    }
    // Atomic because the worker threads write the flags while the test's thread reads them.
    EndFlags ended{};
};

TEST_F(WorkersTest, StartGivesTheChannelsTheirIdentitiesAndRunsTheTable) {
    StartWith();
    struct Expected {
        int channel;
        win::WORD vendor;
        win::WORD product;
    };
    for (const Expected& e :
         {Expected{2, 0x3938, 0x1167}, Expected{4, 0x450C, 0x6666}, Expected{6, 0x3938, 0x1144},
          Expected{0, 0x3938, 0x1168}, Expected{7, 0x3938, 0x1142}, Expected{8, 0x0C76, 0x1630}}) {
        const device::CHidReportChannel& channel = *window->GetChannel(e.channel);
        EXPECT_EQ(channel.m_nVendorId, e.vendor) << e.channel;
        EXPECT_EQ(channel.m_nProductId, e.product) << e.channel;
        EXPECT_EQ(channel.m_nUsage, 0x92) << e.channel;
        EXPECT_EQ(channel.m_nUsagePage, 0xFF1C) << e.channel;
    }
    EXPECT_TRUE(window->GetChannel(4)->m_bWireless);
    EXPECT_FALSE(window->GetChannel(2)->m_bWireless);
    // These channels get no identity at the start, so their vendor stays 0.
    for (int eventChannel : {1, 3, 5})
        EXPECT_EQ(window->GetChannel(eventChannel)->m_nVendorId, 0) << eventChannel;

    for (int slot = 0; slot < kWorkerSlotCount; ++slot) {
        EXPECT_NE(window->GetWorkerStopEvent(slot), nullptr) << slot;
        // Each slot has a stop event, but slot 11 and any slot above 12 have no thread.
        const bool hasThread = slot <= 10 || slot == 12;
        EXPECT_EQ(window->GetWorkerThread(slot) != nullptr, hasThread) << slot;
    }
    EXPECT_NE(g_hRecheckEvent, nullptr);
    // A wait of 0 ms returns at once, and the timeout result shows that the event exists but is
    // not signalled yet.
    EXPECT_EQ(win::WaitForSingleObject(g_hRecheckEvent, 0), win::WAIT_TIMEOUT);
}

TEST_F(WorkersTest, StoppingEndsEveryThreadByItselfWithoutTimeMoving) {
    StartWith();
    window->Shutdown();
    // Nothing here advances the test's clock during the stop, so a routine that had to sleep out
    // its interval could not get this far.
    EXPECT_TRUE(AllStartedEnded(DefaultWorkerTable()));
    EXPECT_FALSE(window->AreWorkersRunning());
    for (int slot = 0; slot < kWorkerSlotCount; ++slot) {
        EXPECT_EQ(window->GetWorkerThread(slot), nullptr);
        EXPECT_EQ(window->GetWorkerStopEvent(slot), nullptr);
    }
    EXPECT_FALSE(window->IsTrayIconShown());
    EXPECT_FALSE(Visible());
}

TEST_F(WorkersTest, AThreadSendingToTheWindowDuringTheStopGetsItsAnswer) {
    std::atomic<bool> answered{false};
    WorkerTable table = DefaultWorkerTable();
    table[kProcessWatchSlot] = [&answered](WorkerThreadParam& p) {
        // Holds the thread back until the stop has begun, so that the send below falls inside it.
        WaitForWorkerStop(p);
        // The interface thread is inside the stop now; the send must still be served.
        win::SendMessage(p.m_pMainWnd->GetHWND(), win::WM_USER + 0x300, 0, 0);
        // Reached only once the send has returned. If the stop waited for threads without serving
        // sent messages, the two sides would block each other.
        answered = true;
        return win::DWORD{0};
    };
    StartWith(table);
    window->Shutdown();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(AllStartedEnded(table));
}

TEST_F(WorkersTest, ASlowThreadIsWaitedForAndNeverEndedByForce) {
    std::atomic<bool> finished{false};
    WorkerTable table = DefaultWorkerTable();
    table[kProcessWatchSlot] = [&finished](WorkerThreadParam& p) {
        WaitForWorkerStop(p);
        win::Sleep(2500);  // well beyond the stop's 1000 ms bound
        finished = true;
        return win::DWORD{0};
    };
    StartWith(table);
    std::atomic<bool> stopDone{false};
    // Shutdown keeps the test's own thread busy, so another thread has to move the clock. In steps
    // of 50 ms, the 2500 ms sleep takes 50 of them.
    std::thread clockMover([&] {
        while (!stopDone) {
            driver.Clock().Advance(50);
            std::this_thread::yield();
        }
    });
    window->Shutdown();
    // Raised only after the stop has returned, and the join follows before the flag goes out of
    // scope.
    stopDone = true;
    clockMover.join();
    // Would still be false if the stop had given up on the thread at its bound.
    EXPECT_TRUE(finished);
    EXPECT_TRUE(AllStartedEnded(table));
}

struct HeadsetCase {
    const char* name;
    bool present;
    bool ledsOff;
};

class HeadsetStopTest : public WorkersTest, public ::testing::WithParamInterface<HeadsetCase> {};

TEST_P(HeadsetStopTest, HeadsetLedsGoOffOnlyWhenTheHeadsetIsPresent) {
    StartWith();
    // Presence is set directly on the channel, after the start and before the stop that reads it.
    window->GetChannel(8)->m_bConnected = GetParam().present ? 1 : 0;
    // Drops the calls made during the start, so the loop below sees only those of the stop.
    ext::HeadsetAudioStandIn::Instance().ClearCalls();
    window->Shutdown();
    bool off = false;
    for (const ext::HeadsetAudioCall& call : ext::HeadsetAudioStandIn::Instance().Calls()) {
        // A first argument of 0 counts as switching off; the check for empty arguments has to come
        // before the access.
        if (call.name == "DLL3S_PWM_SetConfig_ById" && !call.args.empty() && call.args[0] == 0)
            off = true;
    }
    EXPECT_EQ(off, GetParam().ledsOff);
}

INSTANTIATE_TEST_SUITE_P(Presence, HeadsetStopTest,
                         ::testing::Values(HeadsetCase{"Present", true, true},
                                           HeadsetCase{"Absent", false, false}),
                         test_support::ParamName());

TEST_F(WorkersTest, ClosingTheWindowShutsDownAndPostsTheQuitMessage) {
    StartWith();
    // Posting only queues the close; the pump below carries it out.
    win::PostMessage(window->GetHWND(), win::WM_CLOSE, 0, 0);
    driver.Pump();
    EXPECT_FALSE(win::IsWindow(window->GetHWND()));
    EXPECT_TRUE(AllStartedEnded(DefaultWorkerTable()));
    EXPECT_FALSE(window->IsTrayIconShown());
    // Starts at -1 so that the 0 expected below must come from the quit message.
    int code = -1;
    EXPECT_TRUE(driver.QuitPosted(&code));
    EXPECT_EQ(code, 0);
    driver.TakeQuit();
}

TEST_F(WorkersTest, AQuitFromElsewhereStillStopsEveryThreadBeforeTheObjectGoes) {
    StartWith();
    // A dialog's system close ends the loop with the quit message; the window is never closed.
    win::PostQuitMessage(0);
    driver.TakeQuit();
    // Neither a close nor a shutdown was asked for, so destroying the object has to stop the
    // threads itself.
    window.reset();
    EXPECT_TRUE(AllStartedEnded(DefaultWorkerTable()));
    // The first quit message was taken above, so this shows that the destruction posts no second
    // one.
    EXPECT_FALSE(driver.QuitPosted());
    // The skin broadcast no longer reaches the destroyed window.
    ui::SkinChangedParam param;
    param.bColor = true;
    // There is no result to check: the broadcast just has to return without calling into the
    // destroyed window.
    ui::BroadcastSkinChanged(ui::GetSkinObserver(), param);
}

// Does without StartWith, which would wait for the window to be shown and give the threads time to
// settle.
TEST_F(WorkersTest, AStopRightAfterTheStartStillEndsEveryThread) {
    Create();
    window->SetWorkerTable(MarkingTable(ended));
    driver.Pump();  // "windowinit": the threads start
    window->Shutdown();
    EXPECT_TRUE(AllStartedEnded(DefaultWorkerTable()));
}

}  // namespace
}  // namespace app
