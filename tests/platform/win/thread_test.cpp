// Threads: exit codes, waits on thread handles, abandonment instead of termination.
#include "platform/win/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "kernel_test_support.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"

namespace win {
namespace {

using ThreadTest = testing_support::ManualClockTest;

// Runs real threads against the kernel layer and checks their exit codes and waits, while timeouts
// follow a manual clock that moves when a test advances it. Tests therefore first wait until the
// expected number of threads is blocked, then advance the clock or set an event, then read the
// results. Exit codes are read through the handle, which stays usable until CloseHandle.
DWORD Doubler(void* p) {
    return *static_cast<DWORD*>(p) * 2;
}

TEST_F(ThreadTest, ParameterReachesThreadAndExitCodeComesBack) {
    DWORD value = 21;
    DWORD id = 0;
    HANDLE h = CreateThread(nullptr, 0, Doubler, &value, 0, &id);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_FALSE(WasThreadAbandoned(h));
    CloseHandle(h);
}

TEST_F(ThreadTest, AnExceptionEndsOnlyItsRoutineAsAFailure) {
    for (const bool standard : {true, false}) {
        HANDLE h = CreateThread([standard]() -> DWORD {
            if (standard)
                throw std::runtime_error("Exceeded stackLimit in readValue().");
            // An int does not derive from std::exception, so catching that base alone would let
            // this one escape the thread.
            throw 17;
        });
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeThread(h, &code));
        EXPECT_EQ(code, ERROR_UNHANDLED_EXCEPTION);
        CloseHandle(h);
    }
}

TEST_F(ThreadTest, RunningThreadReportsStillActiveAndTimedWaitTimesOut) {
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE h = CreateThread([&] {
        WaitForSingleObject(stop, INFINITE);
        return 0u;
    });
    DWORD code = 0;
    GetExitCodeThread(h, &code);
    // The thread cannot have finished, since `stop` has not been set yet.
    EXPECT_EQ(code, STILL_ACTIVE);
    ASSERT_TRUE(testing_support::WaitUntilBlocked(1));
    DWORD result = 0;
    HANDLE waiter = CreateThread([&] {
        result = WaitForSingleObject(h, 1000);
        return 0u;
    });
    // The waiter must be inside its wait before time moves. If it started afterwards, its 1000 ms
    // would count from the later time and nothing would advance the clock again.
    ASSERT_TRUE(testing_support::WaitUntilBlocked(2));
    clock->Advance(1000);
    WaitForSingleObject(waiter, INFINITE);
    EXPECT_EQ(result, WAIT_TIMEOUT);
    SetEvent(stop);
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    for (HANDLE x : {h, waiter, stop})
        CloseHandle(x);
}

TEST_F(ThreadTest, TerminateAbandonsWithoutFreeingWhatTheThreadStillUses) {
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The routine holds its own reference to the counter, and copies of both captures, because it
    // keeps running after its handle has been closed.
    auto alive = std::make_shared<std::atomic<int>>(0);
    HANDLE h = CreateThread([release, alive] {
        WaitForSingleObject(release, INFINITE);
        alive->fetch_add(1);
        return 3u;
    });
    ASSERT_TRUE(testing_support::WaitUntilBlocked(1));
    EXPECT_TRUE(TerminateThread(h, 9));
    // The handle is signaled at once with the code given to TerminateThread, although the routine
    // still sits in its wait and its own 3 is yet to be returned.
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(h, &code);
    EXPECT_EQ(code, 9u);
    EXPECT_TRUE(WasThreadAbandoned(h));
    CloseHandle(h);
    // The abandoned thread still runs to its end and finds its state intact.
    SetEvent(release);
    // The increment shows that the thread is past its wait, so `release` can be closed.
    while (alive->load() == 0)
        std::this_thread::yield();
    CloseHandle(release);
}

TEST_F(ThreadTest, SleepFollowsTheManualClock) {
    std::atomic<bool> woke{false};
    HANDLE h = CreateThread([&] {
        Sleep(2000);
        woke = true;
        return 0u;
    });
    ASSERT_TRUE(testing_support::WaitUntilBlocked(1));
    // One millisecond short of the 2000 slept: the thread must still be asleep, and the next
    // single step wakes it.
    clock->Advance(1999);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
    clock->Advance(1);
    WaitForSingleObject(h, INFINITE);
    EXPECT_TRUE(woke);
    CloseHandle(h);
}

}  // namespace
}  // namespace win
