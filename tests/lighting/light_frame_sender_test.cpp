// The light frame senders on one send hub, against simulated devices: the latest frame wins while
// a send runs, an unchanged frame waits for its refresh, failures rest the sender, a device that
// stops answering holds no other device's frames, and a stop or a close ends a wait at once.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <vector>

#include "device/hid_report_channel_test_support.h"
#include "lighting/light_frame_sender.h"
#include "platform/win/kernel_test_support.h"
#include "support/real_time_waits.h"

namespace lighting {
namespace {

using sim::Fault;
using win::BYTE;
using win::DWORD;

class LightFrameSenderTest : public device::testing::ReportChannelTest {
  protected:
    void SetUp() override {
        ReportChannelTest::SetUp();
        OpenWired("keyboard");
        ASSERT_TRUE(
            mouse.OpenRecord(device::CHidReportChannel::Record::kCable, CommandPath("mouse"), 1));
    }
    void TearDown() override {
        keyboardSender.Stop();
        mouseSender.Stop();
        mouse.CloseRecords();
        ReportChannelTest::TearDown();
    }

    static void Offer(LightFrameSender& sender, BYTE value) {
        const BYTE frame[3] = {value, 0, 0};
        sender.Offer(frame, sizeof frame);
    }
    // Waits in real time (bounded) for the hub's thread.
    static bool Until(const std::function<bool()>& done) {
        const auto giveUp = test_support::GiveUpTime();
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            test_support::StepAside();
        }
        return true;
    }
    // The device took `count` requests and the hub waits again: a reply it awaits has its
    // deadline set.
    bool TakenAndWaiting(std::string_view model, std::size_t count) {
        return Until([&] { return Sent(model).size() >= count; }) &&
               win::testing_support::WaitUntilBlocked(1);
    }
    // The first payload byte of each light request the device took.
    std::vector<BYTE> Frames(std::string_view model) {
        std::vector<BYTE> firsts;
        for (const auto& request : Sent(model))
            firsts.push_back(request[device::kFramePayload]);
        return firsts;
    }

    device::CHidReportChannel mouse;
    LightSendHub hub;
    std::vector<int> failures;  // written on the hub's thread, read once it settled
    LightFrameSender keyboardSender{channel, 200,
                                    [this](int result) { failures.push_back(result); }, hub};
    LightFrameSender mouseSender{mouse, 20, {}, hub};
};

TEST_F(LightFrameSenderTest, FramesOfferedDuringASendReplaceEachOther) {
    ASSERT_TRUE(keyboardSender.Start());
    Device("keyboard").AddFault({Fault::Kind::kHoldReply, 0, 0, 0x12});
    Offer(keyboardSender, 1);
    ASSERT_TRUE(TakenAndWaiting("keyboard", 1));
    Offer(keyboardSender, 2);
    Offer(keyboardSender, 3);
    ASSERT_EQ(Device("keyboard").ReleaseHeldReplies(), 1u);
    ASSERT_TRUE(Until([&] { return keyboardSender.SentCount() == 2; }));
    EXPECT_EQ(Frames("keyboard"), (std::vector<BYTE>{1, 3}));
}

// The offers are made while the device holds a send, so whether one was taken is settled before
// the hub looks again.
TEST_F(LightFrameSenderTest, AnUnchangedFrameWakesNobodyUntilItsRefresh) {
    constexpr DWORD kRefresh = LightFrameSender::kUnchangedRefreshMs;
    ASSERT_TRUE(keyboardSender.Start());
    Device("keyboard").AddFault({Fault::Kind::kHoldReply, 0, 0, 0x12});
    Offer(keyboardSender, 1);
    ASSERT_TRUE(TakenAndWaiting("keyboard", 1));
    clock->Advance(kRefresh - 1);
    Offer(keyboardSender, 1);  // unchanged: dropped
    Device("keyboard").AddFault({Fault::Kind::kHoldReply, 0, 0, 0x12});
    Offer(keyboardSender, 2);  // changed: taken
    ASSERT_EQ(Device("keyboard").ReleaseHeldReplies(), 1u);
    ASSERT_TRUE(TakenAndWaiting("keyboard", 2));
    clock->Advance(kRefresh - 1);
    Offer(keyboardSender, 2);  // dropped
    clock->Advance(1);
    Offer(keyboardSender, 2);  // due for its refresh
    ASSERT_EQ(Device("keyboard").ReleaseHeldReplies(), 1u);
    ASSERT_TRUE(Until([&] { return keyboardSender.SentCount() == 3; }));
    EXPECT_EQ(Frames("keyboard"), (std::vector<BYTE>{1, 2, 2}));
}

// The keyboard stops answering: the mouse's frames still go out while its reply is awaited; at
// its deadline the keyboard fails and rests, then its frames flow again.
TEST_F(LightFrameSenderTest, ASilentDeviceHoldsNoOtherDevicesFramesAndRestsAfterItsDeadline) {
    ASSERT_TRUE(keyboardSender.Start());
    ASSERT_TRUE(mouseSender.Start());
    Device("keyboard").AddFault({Fault::Kind::kNoReply, 0, 0, 0x12});
    Offer(keyboardSender, 1);
    ASSERT_TRUE(TakenAndWaiting("keyboard", 1));
    for (BYTE value = 1; value <= 3; ++value) {
        Offer(mouseSender, value);
        ASSERT_TRUE(Until([&] { return mouseSender.SentCount() == value; }));
    }
    EXPECT_EQ(keyboardSender.SentCount() + keyboardSender.FailedCount(), 0u);

    clock->Advance(device::CHidReportChannel::kWiredTimeoutMs);
    ASSERT_TRUE(Until([&] { return keyboardSender.FailedCount() == 1; }));
    EXPECT_EQ(failures, (std::vector<int>{device::kResultNothingDone}));
    clock->Advance(199);
    Offer(keyboardSender, 2);  // dropped: still resting
    Offer(mouseSender, 4);
    ASSERT_TRUE(Until([&] { return mouseSender.SentCount() == 4; }));
    clock->Advance(1);
    // The failed frame may never have arrived: the same bytes go again at once.
    Offer(keyboardSender, 1);
    ASSERT_TRUE(Until([&] { return keyboardSender.SentCount() == 1; }));
    EXPECT_EQ(Frames("keyboard"), (std::vector<BYTE>{1, 1}));
}

TEST_F(LightFrameSenderTest, StopEndsAWaitForASilentDevice) {
    ASSERT_TRUE(keyboardSender.Start());
    ASSERT_TRUE(mouseSender.Start());
    Device("keyboard").AddFault({Fault::Kind::kNoReply, 0, 0, 0x12});
    Offer(keyboardSender, 1);
    ASSERT_TRUE(TakenAndWaiting("keyboard", 1));
    // The clock stands still: only the stop ends the wait. The hub goes on for the mouse.
    keyboardSender.Stop();
    EXPECT_EQ(keyboardSender.SentCount() + keyboardSender.FailedCount(), 0u);
    EXPECT_TRUE(hub.IsRunning());
    Offer(mouseSender, 1);
    ASSERT_TRUE(Until([&] { return mouseSender.SentCount() == 1; }));
    mouseSender.Stop();
    EXPECT_FALSE(hub.IsRunning());  // ends with its last sender
}

TEST_F(LightFrameSenderTest, ClosingTheRecordEndsAWaitForItsReply) {
    ASSERT_TRUE(keyboardSender.Start());
    Device("keyboard").AddFault({Fault::Kind::kNoReply, 0, 0, 0x12});
    Offer(keyboardSender, 1);
    ASSERT_TRUE(TakenAndWaiting("keyboard", 1));
    // The close waits for the pending read, which the hub ends on the record's stop; the clock
    // stands still.
    device::HidChannelClose(&channel.m_Hid);
    ASSERT_TRUE(Until([&] { return keyboardSender.FailedCount() == 1; }));
    EXPECT_EQ(keyboardSender.SentCount(), 0u);
}

}  // namespace
}  // namespace lighting
