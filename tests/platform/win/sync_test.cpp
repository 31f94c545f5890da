// Events, mutexes and waits on handles, driven by the manual clock.
#include "platform/win/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "kernel_test_support.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/last_error.h"
#include "platform/win/thread.h"

namespace win {
namespace {

using SyncTest = testing_support::ManualClockTest;

// Checks events, mutexes, critical sections and handle lookups through the Windows-shaped calls.
// Waits with a zero timeout serve as probes: they report whether an object is signalled without
// blocking, though a successful probe also consumes an auto-reset event. Tests with workers first
// call WaitUntilBlocked, so that the worker is known to be waiting before the test signals an
// event or advances the manual clock. Results written by a worker are read after a wait on its
// thread handle.
TEST_F(SyncTest, ManualResetEventStaysSignalledUntilReset) {
    HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
    SetEvent(ev);
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
    ResetEvent(ev);
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
    CloseHandle(ev);
}

TEST_F(SyncTest, AutoResetEventReleasesOneWait) {
    // Auto-reset and created set, so the first wait takes the signal and the second finds none.
    HANDLE ev = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
    CloseHandle(ev);
}

TEST_F(SyncTest, WaitForMultipleReportsLowestSignalledIndexAndConsumesOnlyIt) {
    HANDLE evs[3] = {CreateEventW(nullptr, FALSE, FALSE, nullptr),
                     CreateEventW(nullptr, FALSE, TRUE, nullptr),
                     CreateEventW(nullptr, FALSE, TRUE, nullptr)};
    // Events 1 and 2 start set. This wait reports 1 and resets it alone; the next therefore finds
    // 2, and the third finds nothing.
    EXPECT_EQ(WaitForMultipleObjects(3, evs, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(3, evs, FALSE, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(WaitForMultipleObjects(3, evs, FALSE, 0), WAIT_TIMEOUT);
    for (HANDLE h : evs)
        CloseHandle(h);
}

TEST_F(SyncTest, WaitAllNeedsEverySignal) {
    HANDLE evs[2] = {CreateEventW(nullptr, TRUE, TRUE, nullptr),
                     CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    // One of two signals is not enough for a wait on all, even though event 0 is set.
    EXPECT_EQ(WaitForMultipleObjects(2, evs, TRUE, 0), WAIT_TIMEOUT);
    SetEvent(evs[1]);
    EXPECT_EQ(WaitForMultipleObjects(2, evs, TRUE, 0), WAIT_OBJECT_0);
    for (HANDLE h : evs)
        CloseHandle(h);
}

// Few handles are kept inline, more on the heap: index and wait-all hold at every count.
TEST_F(SyncTest, WaitsOnManyHandlesKeepTheirOrder) {
    // Only the last event is set at first, so the expected index is count - 1: 4 for five handles.
    // The events are manual-reset, so the waits do not use up the signals that later checks need.
    for (const DWORD count : {1U, 4U, 5U, static_cast<DWORD>(MAXIMUM_WAIT_OBJECTS)}) {
        std::vector<HANDLE> evs;
        for (DWORD i = 0; i < count; ++i)
            evs.push_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        SetEvent(evs.back());
        EXPECT_EQ(WaitForMultipleObjects(count, evs.data(), FALSE, 0), WAIT_OBJECT_0 + count - 1)
            << count;
        // With a single handle the last event is also the only one, so waiting for all succeeds;
        // with more, the others are still unset.
        EXPECT_EQ(WaitForMultipleObjects(count, evs.data(), TRUE, 0),
                  count == 1 ? WAIT_OBJECT_0 : WAIT_TIMEOUT)
            << count;
        for (HANDLE h : evs)
            SetEvent(h);
        EXPECT_EQ(WaitForMultipleObjects(count, evs.data(), TRUE, 0), WAIT_OBJECT_0) << count;
        for (HANDLE h : evs)
            CloseHandle(h);
    }
}

TEST_F(SyncTest, TimedWaitEndsExactlyWhenTheManualClockPassesTheDeadline) {
    HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD result = 0;
    HANDLE worker = CreateThread([&] {
        result = WaitForSingleObject(ev, 500);
        return 0u;
    });
    // The worker must have begun its wait before the clock moves. If it started after the first
    // advance, its 500 would count from 499 and the second advance would not reach the deadline.
    ASSERT_TRUE(testing_support::WaitUntilBlocked(1));
    clock->Advance(499);
    // A thread handle is signalled when its thread ends, so a timeout here means the worker is
    // still waiting at 499.
    EXPECT_EQ(WaitForSingleObject(worker, 0), WAIT_TIMEOUT);
    // 499 + 1 reaches the 500 deadline exactly.
    clock->Advance(1);
    EXPECT_EQ(WaitForSingleObject(worker, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(result, WAIT_TIMEOUT);
    CloseHandle(worker);
    CloseHandle(ev);
}

TEST_F(SyncTest, SetEventWakesAnInfiniteWait) {
    HANDLE ev = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    DWORD result = 0;
    HANDLE worker = CreateThread([&] {
        result = WaitForSingleObject(ev, INFINITE);
        return 7u;
    });
    // Makes sure the set wakes a thread already waiting, rather than leaving a signal for a wait
    // that starts later.
    ASSERT_TRUE(testing_support::WaitUntilBlocked(1));
    SetEvent(ev);
    EXPECT_EQ(WaitForSingleObject(worker, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(result, WAIT_OBJECT_0);
    // The exit code is the value the worker's function returned.
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(worker, &code));
    EXPECT_EQ(code, 7u);
    CloseHandle(worker);
    CloseHandle(ev);
}

TEST_F(SyncTest, AutoResetEventReleasesOneWaiterPerSetAndASecondSetOfASetEventIsLost) {
    HANDLE ev = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> released{0};
    // The counter goes up only after the wait returns, so it tells how many waiters the sets have
    // let through.
    auto waitOnce = [&] {
        WaitForSingleObject(ev, INFINITE);
        released.fetch_add(1);
        return 0u;
    };
    HANDLE workers[2] = {CreateThread(waitOnce), CreateThread(waitOnce)};
    ASSERT_TRUE(testing_support::WaitUntilBlocked(2));
    SetEvent(ev);
    // Either worker may be the one released, so the next check accepts index 0 or 1 and rejects a
    // timeout or failure.
    const DWORD first = WaitForMultipleObjects(2, workers, FALSE, INFINITE);
    ASSERT_LT(first, WAIT_OBJECT_0 + 2);
    // One thread still blocked, together with a count of 1, shows that the set did not release
    // both.
    ASSERT_TRUE(testing_support::WaitUntilBlocked(1));
    EXPECT_EQ(released.load(), 1);
    // The other waiter is still there: the next set reaches it.
    SetEvent(ev);
    // The first worker's handle stays signalled after its end, so waiting for all needs just the
    // second to finish.
    EXPECT_EQ(WaitForMultipleObjects(2, workers, TRUE, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(released.load(), 2);

    // With nobody waiting, setting a set event changes nothing: one wait takes it.
    SetEvent(ev);
    // An event holds one signal at most, so two sets satisfy one wait and not two.
    SetEvent(ev);
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
    for (HANDLE h : workers)
        CloseHandle(h);
    CloseHandle(ev);
}

TEST_F(SyncTest, ManualResetEventSetReleasesEveryWaiter) {
    HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The wait's result becomes the thread's exit code, which is checked for each worker below.
    auto waitOnce = [&] { return WaitForSingleObject(ev, INFINITE); };
    // More waiters than one wake-up keeps inline.
    HANDLE workers[6];
    for (HANDLE& h : workers)
        h = CreateThread(waitOnce);
    ASSERT_TRUE(testing_support::WaitUntilBlocked(6));
    SetEvent(ev);
    // Setting it again must not disturb the release; a manual-reset event simply stays set.
    SetEvent(ev);
    EXPECT_EQ(WaitForMultipleObjects(6, workers, TRUE, INFINITE), WAIT_OBJECT_0);
    for (HANDLE h : workers) {
        // WAIT_OBJECT_0 is 0, so a starting value of 99 keeps a failed query from passing as
        // success.
        DWORD code = 99;
        GetExitCodeThread(h, &code);
        EXPECT_EQ(code, WAIT_OBJECT_0);
        CloseHandle(h);
    }
    CloseHandle(ev);
}

TEST_F(SyncTest, NamedEventIsSharedWithinTheProcess) {
    // The last error tells a new event from an existing one, so it is read right after each
    // create, before another call can change it.
    HANDLE a = CreateEventW(nullptr, FALSE, FALSE, u"MouCustom_Event_Test");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE b = CreateEventW(nullptr, FALSE, FALSE, u"MouCustom_Event_Test");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    SetEvent(a);
    // The signal set through one handle is taken through the other: both refer to the same event.
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
    CloseHandle(a);
    CloseHandle(b);
}

TEST_F(SyncTest, MutexIsRecursiveForItsOwnerAndBlocksOthers) {
    // Created already owned, which counts as one acquisition. The wait below adds a second, so two
    // releases succeed and the third fails.
    HANDLE m = CreateMutexW(nullptr, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    DWORD other = 0;
    HANDLE worker = CreateThread([&] {
        other = WaitForSingleObject(m, 0);
        return 0u;
    });
    // The owner keeps the mutex until the worker has tried, so the worker's zero wait must time
    // out.
    WaitForSingleObject(worker, INFINITE);
    EXPECT_EQ(other, WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m));
    CloseHandle(worker);
    CloseHandle(m);
}

TEST_F(SyncTest, BadHandlesFail) {
    // A number that was never handed out as a handle fails the wait, which is different from
    // timing out.
    EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(0x12345), 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(nullptr));
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x12345)));
    HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CloseHandle(ev);
    EXPECT_FALSE(SetEvent(ev)) << "a closed handle stays invalid";
}

// Threads remember the handles they looked up; a close on any thread must still end the handle
// for all of them, also while something else keeps its object alive.
TEST_F(SyncTest, AHandleClosedOnAnotherThreadIsInvalidHereAtOnce) {
    HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Keeps the event object alive past the close, so the failures below must come from the handle
    // having ended and not from the object being gone.
    const std::shared_ptr<KernelObject> held = LookupHandle(ev);
    ASSERT_NE(held, nullptr);
    // Uses the handle on this thread before another thread closes it.
    EXPECT_TRUE(SetEvent(ev));
    HANDLE closer = CreateThread([&] { return CloseHandle(ev) ? 0u : 1u; });
    WaitForSingleObject(closer, INFINITE);
    CloseHandle(closer);
    // Cleared so that the invalid-handle error below must come from the lookup.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LookupHandle(ev), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ResetEvent(ev));
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_FAILED);
}

TEST_F(SyncTest, AHandleOfAnotherKindIsAnInvalidHandle) {
    HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE m = CreateMutexW(nullptr, FALSE, nullptr);
    DWORD code = 0;
    // Each call gets a live handle of the wrong kind, so a check that the handle merely exists
    // would not be enough to refuse it.
    const struct {
        const char* what;
        std::function<BOOL()> call;
    } cases[] = {
        {"SetEvent on a mutex", [&] { return SetEvent(m); }},
        {"ResetEvent on a mutex", [&] { return ResetEvent(m); }},
        {"ReleaseMutex on an event", [&] { return ReleaseMutex(ev); }},
        {"GetExitCodeThread on an event", [&] { return GetExitCodeThread(ev, &code); }},
        {"TerminateThread on an event", [&] { return TerminateThread(ev, 0); }},
    };
    for (const auto& c : cases) {
        // Reset for each case, or the error left by the previous one would satisfy the check.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.what;
    }
    CloseHandle(m);
    CloseHandle(ev);
}

TEST_F(SyncTest, CriticalSectionIsRecursive) {
    CCriticalSection cs;
    cs.Lock();
    // The thread already holds the lock, so this succeeds only because the section is recursive.
    // Each acquisition needs its own Unlock, hence the two below.
    EXPECT_TRUE(cs.TryLock());
    cs.Unlock();
    cs.Unlock();
}

}  // namespace
}  // namespace win
