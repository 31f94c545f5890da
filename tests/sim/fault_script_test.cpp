// The fault knobs of a simulated command interface.
#include <gtest/gtest.h>

#include <memory>

#include "sim/command_interface.h"
#include "sim/device_model.h"
#include "sim/model_traits.h"
#include "sim_test_support.h"

namespace sim {
namespace {

using testing::Recorder;
using testing::Request;

// Checks how queued faults change what a simulated keyboard's command interface does with a
// request. A test adds faults, sends requests through the Recorder and compares what came back
// with the interface's own log and counters. Faults can alter, precede, drop, hold or delay a
// reply, fail the write or unplug the device. The last two tests queue no fault and cover
// malformed reports and the limit of the request log.
class FaultScript : public ::testing::Test {
  protected:
    FaultScript() { recorder.Attach(device); }

    CommandInterface device{std::make_shared<DeviceModel>(*FindModelTraits("keyboard"))};
    Recorder recorder;
};

TEST_F(FaultScript, StatusAtTheThirdMatchingRequestOnly) {
    // The values are the status to return, the number of matching requests to let through first,
    // and the command to match. Two reads of 0x05 pass, the third gets 0xFE, and the fourth is
    // normal again because the fault is used up.
    device.AddFault({Fault::Kind::kStatus, 0xFE, 2, 0x05});
    for (int i = 0; i < 4; ++i)
        recorder.Send(device, Request(0x05, 1, 0));
    recorder.Send(device, Request(0x01));  // other commands do not use up the skip count
    ASSERT_EQ(recorder.commands.size(), 5u);
    EXPECT_EQ(recorder.commands[0].bytes[7], 0x00);
    EXPECT_EQ(recorder.commands[1].bytes[7], 0x00);
    EXPECT_EQ(recorder.commands[2].bytes[7], 0xFE);
    EXPECT_EQ(recorder.commands[3].bytes[7], 0x00);
}

TEST_F(FaultScript, NoReplyLeavesTheMemoryAsItWas) {
    device.AddFault({Fault::Kind::kNoReply});
    EXPECT_EQ(recorder.Send(device, Request(0x06, 1, 0, {7})), WriteOutcome::kAccepted);
    EXPECT_TRUE(recorder.commands.empty());
    // The request was accepted and logged, so silence on the reply side does not mean that the
    // write was lost.
    EXPECT_EQ(device.Requests().size(), 1u);
}

TEST_F(FaultScript, StrayReplyBeforeAndWrongEcho) {
    device.AddFault({Fault::Kind::kStrayBefore, 0x12});
    // Both faults act on the same request: the stray 0x12 comes first, then the real reply with
    // its command byte changed to 0x07.
    device.AddFault({Fault::Kind::kWrongEcho, 0x07});
    recorder.Send(device, Request(0x05, 1, 0));
    ASSERT_EQ(recorder.commands.size(), 2u);
    EXPECT_EQ(recorder.commands[0].bytes[3], 0x12);
    EXPECT_EQ(recorder.commands[1].bytes[3], 0x07);
}

TEST_F(FaultScript, HeldRepliesComeOutOnRelease) {
    device.AddFault({Fault::Kind::kHoldReply});
    recorder.Send(device, Request(0x1C));
    EXPECT_TRUE(recorder.commands.empty());
    EXPECT_EQ(device.HeldReplyCount(), 1u);
    // The return value is the number of replies let go, and they have reached the recorder by the
    // time the call returns.
    EXPECT_EQ(device.ReleaseHeldReplies(), 1u);
    ASSERT_EQ(recorder.commands.size(), 1u);
    EXPECT_EQ(recorder.commands[0].bytes[3], 0x1C);
}

TEST_F(FaultScript, DelayIsPassedToTheSink) {
    device.AddFault({.kind = Fault::Kind::kDelayReply, .delayMs = 1500});
    recorder.Send(device, Request(0x1C));
    ASSERT_EQ(recorder.commands.size(), 1u);
    // The interface does not wait itself: it hands the reply over at once with the delay attached,
    // leaving the timing to the receiving side.
    EXPECT_EQ(recorder.commands[0].delayMs, 1500u);
}

TEST_F(FaultScript, FailedWriteReachesNothingAndUnplugIsReported) {
    device.AddFault({Fault::Kind::kFailWrite});
    EXPECT_EQ(recorder.Send(device, Request(0x01)), WriteOutcome::kFailed);
    // A failed write is not even logged, unlike a request whose reply is dropped.
    EXPECT_TRUE(device.Requests().empty());
    device.AddFault({Fault::Kind::kUnplug});
    EXPECT_EQ(recorder.Send(device, Request(0x01)), WriteOutcome::kUnplug);
    EXPECT_EQ(recorder.unplugs, 1);
    EXPECT_TRUE(recorder.commands.empty());
}

TEST_F(FaultScript, MalformedReportsAreIgnored) {
    CommandReport wrongId = Request(0x01);
    wrongId[0] = 5;
    recorder.Send(device, wrongId);
    // Only ten bytes long, so it is passed to the interface directly. Like the report with the
    // wrong first byte, it is counted but gets no answer.
    Byte shortReport[10] = {4};
    device.HandleOutputReport(shortReport, sizeof shortReport);
    EXPECT_TRUE(recorder.commands.empty());
    EXPECT_EQ(device.MalformedCount(), 2u);
}

// A device streaming light sends hundreds of requests a second for as long as the program runs.
TEST_F(FaultScript, RequestLogKeepsTheLatestInOrder) {
    // Three requests over the limit push out the three oldest, so the log must begin with the
    // request for offset 3.
    const std::size_t total = CommandInterface::kRequestLogLimit + 3;
    for (std::size_t i = 0; i < total; ++i)
        recorder.Send(device, Request(0x12, 1, static_cast<Word>(i)));
    const std::vector<CommandReport> log = device.Requests();
    ASSERT_EQ(log.size(), CommandInterface::kRequestLogLimit);
    auto offsetOf = [](const CommandReport& r) { return r[5] | (r[6] << 8); };
    EXPECT_EQ(offsetOf(log.front()), 3);
    // The offset field has 16 bits, so the expected value is cut the same way in case the limit
    // ever exceeds that range.
    EXPECT_EQ(offsetOf(log.back()), static_cast<int>((total - 1) & 0xFFFF));
    // Clearing a log that has already dropped entries must leave it usable: the next request has
    // to be the first and only one in it.
    device.ClearRequests();
    recorder.Send(device, Request(0x01));
    ASSERT_EQ(device.Requests().size(), 1u);
    EXPECT_EQ(device.Requests()[0][3], 0x01);
}

}  // namespace
}  // namespace sim
