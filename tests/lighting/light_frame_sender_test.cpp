// The light frame sender: the latest frame wins while a send runs, an unchanged frame waits for its
// refresh, failures rest the sender, and a stop ends a send that waits for its device.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "light_test_support.h"
#include "lighting/light_frame_sender.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"

namespace lighting {
namespace {

class LightFrameSenderTest : public testing::ManualClockFixture {
  protected:
    ~LightFrameSenderTest() override { win::CloseHandle(m_hRelease); }
    // A device that holds each send until released (or stopped), then answers `m_nResult`.
    LightFrameSender::SendFn Device() {
        return [this](const BYTE* frame, win::WORD, win::HANDLE stop) {
            {
                std::lock_guard lock(m_mutex);
                m_sent.push_back(frame[0]);
            }
            m_nWaiting.fetch_add(1);
            // A release given just before a stop still answers.
            const win::HANDLE waits[] = {m_hRelease, stop};
            const DWORD woken = win::WaitForMultipleObjects(2, waits, win::FALSE, win::INFINITE);
            return woken == win::WAIT_OBJECT_0 ? m_nResult.load() : 0;
        };
    }
    void Offer(BYTE value) {
        const BYTE frame[3] = {value, 0, 0};
        m_Sender.Offer(frame, sizeof frame);
    }
    bool WaitForSends(int count) {
        for (int spin = 0; spin < 2'000'000 && m_nWaiting.load() < count; ++spin)
            std::this_thread::yield();
        return m_nWaiting.load() >= count;
    }
    std::vector<BYTE> Sent() {
        std::lock_guard lock(m_mutex);
        return m_sent;
    }

    win::HANDLE m_hRelease = win::CreateEventW(nullptr, win::FALSE, win::FALSE, nullptr);
    std::atomic<int> m_nResult{1};
    std::atomic<int> m_nWaiting{0};
    std::mutex m_mutex;
    std::vector<BYTE> m_sent;
    std::vector<int> m_failures;
    LightFrameSender m_Sender{Device(), 200, [this](int result) { m_failures.push_back(result); }};
};

TEST_F(LightFrameSenderTest, FramesOfferedDuringASendReplaceEachOther) {
    ASSERT_TRUE(m_Sender.Start());
    Offer(1);
    ASSERT_TRUE(WaitForSends(1));
    Offer(2);
    Offer(3);
    win::SetEvent(m_hRelease);
    ASSERT_TRUE(WaitForSends(2));
    win::SetEvent(m_hRelease);
    m_Sender.Stop();
    EXPECT_EQ(Sent(), (std::vector<BYTE>{1, 3}));
}

// The offers are made while the device holds a send, so whether one was taken is settled before
// the worker looks again.
TEST_F(LightFrameSenderTest, AnUnchangedFrameWakesNobodyUntilItsRefresh) {
    constexpr DWORD kRefresh = LightFrameSender::kUnchangedRefreshMs;
    ASSERT_TRUE(m_Sender.Start());
    Offer(1);
    ASSERT_TRUE(WaitForSends(1));
    m_clock->Advance(kRefresh - 1);
    Offer(1);  // unchanged: dropped
    win::SetEvent(m_hRelease);
    Offer(2);  // changed: taken at once
    ASSERT_TRUE(WaitForSends(2));
    m_clock->Advance(kRefresh - 1);
    Offer(2);  // dropped
    m_clock->Advance(1);
    Offer(2);  // due for its refresh
    win::SetEvent(m_hRelease);
    ASSERT_TRUE(WaitForSends(3));
    win::SetEvent(m_hRelease);
    m_Sender.Stop();
    EXPECT_EQ(Sent(), (std::vector<BYTE>{1, 2, 2}));
}

TEST_F(LightFrameSenderTest, AFailureRestsTheSenderForItsBackOff) {
    ASSERT_TRUE(m_Sender.Start());
    m_nResult = -1;
    Offer(1);
    ASSERT_TRUE(WaitForSends(1));
    win::SetEvent(m_hRelease);
    for (int spin = 0; spin < 2'000'000 && m_Sender.FailedCount() == 0; ++spin)
        std::this_thread::yield();
    ASSERT_EQ(m_Sender.FailedCount(), 1u);
    m_nResult = 1;
    m_clock->Advance(199);
    Offer(2);  // dropped: still resting
    m_clock->Advance(1);
    // The failed frame may never have arrived: the same bytes go again at once.
    Offer(1);
    ASSERT_TRUE(WaitForSends(2));
    win::SetEvent(m_hRelease);
    m_Sender.Stop();
    EXPECT_EQ(Sent(), (std::vector<BYTE>{1, 1}));
    EXPECT_EQ(m_failures, (std::vector<int>{-1}));
}

TEST_F(LightFrameSenderTest, StopEndsASendThatWaitsForItsDevice) {
    ASSERT_TRUE(m_Sender.Start());
    Offer(1);
    ASSERT_TRUE(WaitForSends(1));
    // The device never answers and the clock stands still: only the stop ends the wait.
    m_Sender.Stop();
    EXPECT_EQ(m_Sender.SentCount(), 0u);
}

}  // namespace
}  // namespace lighting
