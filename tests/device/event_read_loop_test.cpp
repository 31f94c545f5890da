// The event read loop on a simulated event interface: an idle thread waits for the open without
// any timed wait, wakes and reads once the record opens, goes idle again after a close, and picks
// up a flag set only after the open.
#include "device/event_read_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device_thread_test_support.h"
#include "platform/hid/backend.h"
#include "platform/hid/sim/sim_backend.h"
#include "platform/win/clock.h"
#include "platform/win/kernel.h"
#include "platform/win/thread.h"
#include "sim/device_set.h"
#include "sim/model_device.h"

namespace device {
namespace {

using testing::WorkerThread;

// A manual clock that counts, per thread, the wait steps made with a deadline: a thread that
// idles by polling makes them, one that blocks until something happens does not.
class StepCountingClock final : public win::Clock {
  public:
    std::uint64_t NowMs() const override { return m_manual.NowMs(); }
    win::SYSTEMTIME LocalTime() const override { return m_manual.LocalTime(); }
    void WaitStep(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                  std::uint64_t deadlineMs) const override {
        if (deadlineMs != win::kNoDeadline) {
            std::lock_guard counts(m_countsMutex);
            ++m_timedSteps[win::GetCurrentThreadId()];
        }
        m_manual.WaitStep(lock, cv, deadlineMs);
    }

    void Advance(std::uint64_t ms) { m_manual.Advance(ms); }
    int TimedStepsOf(win::HANDLE thread) const {
        std::lock_guard counts(m_countsMutex);
        const auto found = m_timedSteps.find(win::GetThreadId(thread));
        return found == m_timedSteps.end() ? 0 : found->second;
    }

  private:
    win::ManualClock m_manual;
    mutable std::mutex m_countsMutex;
    mutable std::map<win::DWORD, int> m_timedSteps;
};

class EventReadLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        set.PlugInto(backend);
        HidChannelInit(&record);
    }
    void TearDown() override { HidChannelDestroy(&record); }

    // The open handling: open and flag under the lock (the flag last unless `flagLater`).
    void Open(bool flagLater = false) {
        const std::u16string path =
            backend->PathsOf(*set.Device("keyboard"))[sim::ModelDevice::kEventCollection];
        std::lock_guard lock(recordLock);
        ASSERT_EQ(HidChannelOpen(&record, path.c_str(), TRUE, FALSE, TRUE, FALSE), 1);
        if (!flagLater)
            open = 1;
    }
    // The loss handling: flag cleared first, then the close under the lock.
    void Close() {
        open = 0;
        std::lock_guard lock(recordLock);
        HidChannelClose(&record);
    }
    WorkerThread StartReader() {
        return WorkerThread([this](HANDLE stop) {
            return RunEventReadLoop(ref, stop, [this](USHORT code) {
                std::lock_guard lock(codesMutex);
                codes.push_back(code);
            });
        });
    }
    std::vector<USHORT> Codes() {
        std::lock_guard lock(codesMutex);
        return codes;
    }
    // Waits in real time, bounded, with the clock standing still.
    static bool WaitFor(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::yield();
        }
        return true;
    }
    // Moves the clock a millisecond at a time until `done`.
    bool DriveUntil(const std::function<bool()>& done) {
        return WaitFor([&] {
            clock->Advance(1);
            return done();
        });
    }
    bool WaitUntilIdle(std::size_t blockedBefore) {
        return WaitFor([&] { return win::detail::BlockedThreadCount() > blockedBefore; });
    }

    std::shared_ptr<StepCountingClock> clock = std::make_shared<StepCountingClock>();
    win::ScopedClock scoped{clock};
    std::shared_ptr<hid::sim::SimBackend> backend = std::make_shared<hid::sim::SimBackend>();
    hid::ScopedBackends installed{hid::BackendList{backend}};
    sim::DeviceSet set = sim::DeviceSet::FromList("keyboard");
    HidChannel record;
    std::atomic<BOOL> open{0};
    win::CCriticalSection recordLock;
    EventRecordRef ref{&record, &open, &recordLock};
    std::mutex codesMutex;
    std::vector<USHORT> codes;
};

TEST_F(EventReadLoopTest, AClosedRecordIsAwaitedWithoutPollingAndReadAsSoonAsItOpens) {
    const std::size_t blockedBefore = win::detail::BlockedThreadCount();
    WorkerThread reader = StartReader();
    ASSERT_TRUE(WaitUntilIdle(blockedBefore));
    EXPECT_EQ(clock->TimedStepsOf(reader.thread), 0);

    // The open alone wakes it: the clock stands still from here on.
    Open();
    set.Device("keyboard")->InjectEvent(0x541);
    ASSERT_TRUE(WaitFor([&] { return !Codes().empty(); }));
    EXPECT_EQ(Codes(), std::vector<USHORT>{0x541});

    // A close ends the read and the thread idles again, until a reopen.
    ASSERT_TRUE(WaitFor([&] { return record.ReadPending.load() == 1; }));
    Close();
    ASSERT_TRUE(WaitUntilIdle(blockedBefore));
    Open();
    set.Device("keyboard")->InjectEvent(0x642);
    ASSERT_TRUE(WaitFor([&] { return Codes().size() == 2; }));
    EXPECT_EQ(Codes().back(), 0x642);
    // Closed while the thread is back in its read: a close between two reads is met by one
    // timed retry instead, which the clock standing still would never end.
    ASSERT_TRUE(WaitFor([&] { return record.ReadPending.load() == 1; }));
    Close();
    ASSERT_TRUE(WaitUntilIdle(blockedBefore));
    EXPECT_EQ(clock->TimedStepsOf(reader.thread), 0);

    // A stop ends the idle thread at once.
    EXPECT_TRUE(reader.Stop());
    EXPECT_EQ(reader.ExitCode(), 0u);
}

TEST_F(EventReadLoopTest, AFlagSetOnlyAfterTheOpenIsStillSeen) {
    const std::size_t blockedBefore = win::detail::BlockedThreadCount();
    WorkerThread reader = StartReader();
    ASSERT_TRUE(WaitUntilIdle(blockedBefore));
    Open(/*flagLater=*/true);
    // The open woke the thread, which finds nothing it may read yet and retries.
    ASSERT_TRUE(WaitFor([&] { return clock->TimedStepsOf(reader.thread) > 0; }));
    open = 1;
    set.Device("keyboard")->InjectEvent(0x401);
    ASSERT_TRUE(DriveUntil([&] { return !Codes().empty(); }));
    EXPECT_EQ(Codes(), std::vector<USHORT>{0x401});
    EXPECT_TRUE(reader.Stop());
}

}  // namespace
}  // namespace device
