// The non-blocking light frame exchange, stepped by the test thread itself: a transfer that goes
// pending hands back what to wait for, and the frame goes on from where it stopped.
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "device/light_frame_exchange.h"
#include "hid_report_channel_test_support.h"
#include "platform/win/sync.h"

namespace device {
namespace {

using sim::Fault;
using Step = LightFrameExchange::Step;

class LightFrameExchangeTest : public testing::ReportChannelTest {
  protected:
    std::vector<BYTE> Frame(std::size_t length) {
        std::vector<BYTE> frame(length);
        for (std::size_t i = 0; i < length; ++i)
            frame[i] = static_cast<BYTE>(i + 1);
        return frame;
    }
    Step Begin(const std::vector<BYTE>& frame) {
        return exchange.Begin(frame.data(), static_cast<WORD>(frame.size()));
    }
    // The test thread waits for the transfer as the hub would, then resumes.
    Step WaitAndResume() {
        const HANDLE waits[] = {exchange.Waiting().recordStop, exchange.Waiting().ioEvent};
        const DWORD woken = win::WaitForMultipleObjects(2, waits, FALSE, 0);
        return exchange.Resume(woken == win::WAIT_OBJECT_0 + 1 ? HidTransferEnd::kIoEnded
                                                               : HidTransferEnd::kStopped);
    }

    // Asked from another thread: the channel's locks are recursive.
    bool IoLockFree() {
        return std::async(std::launch::async,
                          [&] {
                              if (!channel.IoLock().try_lock())
                                  return false;
                              channel.IoLock().unlock();
                              return true;
                          })
            .get();
    }

    LightFrameExchange exchange{channel};
};

TEST_F(LightFrameExchangeTest, ASimulatedDeviceTakesTheWholeFrameInOneStep) {
    OpenWired("keyboard");
    const std::vector<BYTE> frame = Frame(120);  // three chunks of 56
    ASSERT_EQ(Begin(frame), Step::kDone);
    EXPECT_EQ(exchange.Result(), kResultOk);
    EXPECT_EQ(Sent("keyboard").size(), 3u);
    std::vector<sim::Byte> got = set.Model("keyboard")->LightFrame();
    got.resize(frame.size());
    EXPECT_EQ(got, frame);
}

TEST_F(LightFrameExchangeTest, AHeldReplyPausesTheFrameWhichGoesOnFromThatChunk) {
    OpenWired("keyboard");
    Device("keyboard").AddFault({Fault::Kind::kHoldReply, 0, 1, 0x12});  // the second chunk's
    const std::vector<BYTE> frame = Frame(120);
    ASSERT_EQ(Begin(frame), Step::kWaiting);
    EXPECT_EQ(exchange.Waiting().deadlineMs, clock->NowMs() + CHidReportChannel::kWiredTimeoutMs);
    EXPECT_EQ(Sent("keyboard").size(), 2u);
    // The channel stays held for the reply: a command exchange cannot take it meanwhile.
    EXPECT_FALSE(IoLockFree());
    ASSERT_EQ(Device("keyboard").ReleaseHeldReplies(), 1u);
    ASSERT_EQ(WaitAndResume(), Step::kDone);
    EXPECT_EQ(exchange.Result(), kResultOk);
    EXPECT_EQ(Sent("keyboard").size(), 3u);
    EXPECT_TRUE(IoLockFree());
}

TEST_F(LightFrameExchangeTest, ASilentDeviceFailsAtItsDeadlineAndACloseEndsTheWait) {
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "record closed" : "deadline");
        OpenWired("keyboard");
        Device("keyboard").AddFault({Fault::Kind::kNoReply, 0, 0, 0x12});
        ASSERT_EQ(Begin(Frame(3)), Step::kWaiting);
        if (close) {
            // The close waits for the pending read: the record's stop says so.
            auto closing = std::async(std::launch::async, [&] { HidChannelClose(&channel.m_Hid); });
            ASSERT_EQ(win::WaitForSingleObject(exchange.Waiting().recordStop, win::INFINITE),
                      win::WAIT_OBJECT_0);
            ASSERT_EQ(exchange.Resume(HidTransferEnd::kStopped), Step::kDone);
            closing.get();
        } else {
            ASSERT_EQ(exchange.Resume(HidTransferEnd::kTimedOut), Step::kDone);
        }
        EXPECT_EQ(exchange.Result(), kResultNothingDone);
        EXPECT_FALSE(exchange.InFlight());
        channel.CloseRecords();
    }
}

TEST_F(LightFrameExchangeTest, AChannelInUseDropsTheChunksWithoutWaiting) {
    OpenWired("keyboard");
    const std::vector<BYTE> frame = Frame(3);
    channel.m_bBusy = true;  // a command exchange runs
    EXPECT_EQ(Begin(frame), Step::kDone);
    channel.m_bBusy = false;
    {
        // A reader sharing the record holds it on its own thread.
        std::promise<void> taken;
        std::promise<void> done;
        std::thread reader([&] {
            std::lock_guard held(channel.IoLock());
            taken.set_value();
            done.get_future().wait();
        });
        taken.get_future().wait();
        EXPECT_EQ(Begin(frame), Step::kDone);
        done.set_value();
        reader.join();
    }
    EXPECT_EQ(exchange.Result(), kResultOk);
    EXPECT_TRUE(Sent("keyboard").empty());
    channel.m_bConnected = 0;
    EXPECT_EQ(Begin(frame), Step::kDone);
    EXPECT_EQ(exchange.Result(), kResultNothingDone);
}

}  // namespace
}  // namespace device
