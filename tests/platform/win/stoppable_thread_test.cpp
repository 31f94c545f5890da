// Stoppable threads are never given up on: a stop waits for a late body, which then still finds
// what its owner keeps for it.
#include "platform/win/stoppable_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "kernel_test_support.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"
#include "platform/win/thread.h"

namespace win {
namespace {

using StoppableThreadTest = testing_support::ManualClockTest;

TEST_F(StoppableThreadTest, AStopWaitsForABodyThatIsLateAndItsOwnerOutlivesIt) {
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> finished{0};
    std::atomic<bool> stopSeen{false};
    auto owner = std::make_unique<CStoppableThread>();
    ASSERT_TRUE(owner->Start([&](HANDLE stop) {
        WaitForSingleObject(stop, INFINITE);
        stopSeen = true;
        // Slower than the stop's bound: the owner must still be there afterwards.
        WaitForSingleObject(release, INFINITE);
        finished = 1;
        return DWORD{0};
    }));
    HANDLE helper = CreateThread([&] {
        // The stop has begun (the body saw it) and the stopping thread and the body are both
        // waiting: the bound passes; once the stop has seen that, the body may finish.
        while (!stopSeen)
            test_support::StepAside();
        testing_support::WaitUntilBlocked(2);
        clock->Advance(CStoppableThread::kDefaultStopMs);
        const auto giveUp = test_support::GiveUpTime();
        while (!owner->EndedLate() && std::chrono::steady_clock::now() < giveUp)
            test_support::StepAside();
        SetEvent(release);
        return DWORD{0};
    });
    owner->Stop(CStoppableThread::kDefaultStopMs, "late body");
    EXPECT_EQ(finished.load(), 1);
    EXPECT_TRUE(owner->EndedLate());
    EXPECT_FALSE(owner->IsRunning());
    owner.reset();
    WaitForSingleObject(helper, INFINITE);
    CloseHandle(helper);
    CloseHandle(release);
}

TEST_F(StoppableThreadTest, ItsEndStopsWhatStillRuns) {
    std::atomic<bool> stopped{false};
    {
        CStoppableThread thread;
        ASSERT_TRUE(thread.Start([&](HANDLE stop) {
            WaitForSingleObject(stop, INFINITE);
            stopped = true;
            return DWORD{0};
        }));
    }
    EXPECT_TRUE(stopped.load());
}

}  // namespace
}  // namespace win
