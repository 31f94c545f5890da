// The command channel against simulated device models: byte-exact requests, reply matching,
// device status, time-outs, the link mode, light frames yielding to commands, calibration.
#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include "hid_report_channel_test_support.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"
#include "support/param_name.h"
#include "support/real_time_waits.h"

namespace device {
namespace {

using sim::Fault;
using testing::ReportChannelTest;

// Bytes 0..7 of a request as the device received it.
std::array<BYTE, 8> Head(const sim::CommandReport& r) {
    std::array<BYTE, 8> head;
    // The payload starts at byte 8, so a comparison of heads leaves it out, though the checksum in
    // bytes 1 and 2 still covers it.
    std::copy_n(r.begin(), 8, head.begin());
    return head;
}

using ChannelCommands = ReportChannelTest;

TEST_F(ChannelCommands, BeginSessionIsAnEmptyRequestWithChecksumOne) {
    OpenWired("keyboard");
    EXPECT_EQ(channel.BeginSession(), kResultOk);
    ASSERT_EQ(Sent("keyboard").size(), 1u);
    // The checksum is the sum of the bytes from 3 on. With no length, offset or payload, only the
    // command counts, so the sum is 1.
    sim::CommandReport expected{};
    expected[0] = 0x04;  // report id
    expected[1] = 0x01;  // checksum low
    expected[3] = 0x01;  // command
    EXPECT_EQ(Sent("keyboard")[0], expected);
}

TEST_F(ChannelCommands, DeviceInfoInChunksOf24WhenNoModeWasGiven) {
    OpenWired("keyboard", 0);
    DeviceInfoRecord info;
    EXPECT_EQ(channel.ReadDeviceInfo(info), kResultOk);
    auto sent = Sent("keyboard");
    // The record's 37 bytes go as 24 and 13, the second part at offset 24 (0x18). The checksums
    // follow: 0x03 + 0x18 = 0x1B, and 0x03 + 0x0D + 0x18 = 0x28.
    ASSERT_EQ(sent.size(), 2u);
    //        id    sum lo sum hi cmd   len   off lo off hi status
    EXPECT_EQ(Head(sent[0]), (std::array<BYTE, 8>{0x04, 0x1B, 0x00, 0x03, 0x18, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Head(sent[1]), (std::array<BYTE, 8>{0x04, 0x28, 0x00, 0x03, 0x0D, 0x18, 0x00, 0x00}));
    EXPECT_EQ(info.KeyCount(), 104);
    EXPECT_EQ(info.MacroUnits(), 32);
}

TEST_F(ChannelCommands, DeviceInfoInOneRequestWired) {
    OpenWired("mouse");
    DeviceInfoRecord info;
    EXPECT_EQ(channel.ReadDeviceInfo(info), kResultOk);
    auto sent = Sent("mouse");
    ASSERT_EQ(sent.size(), 1u);
    // All 37 bytes fit, since a wired chunk takes up to 56.
    EXPECT_EQ(sent[0][4], 37);
    EXPECT_EQ(info.MaxDpi(), 16000);
    EXPECT_EQ(info.MinDpi(), 200);
}

TEST_F(ChannelCommands, KeyTableOfProfile9AtOffset4608AndIndex10Refused) {
    OpenWired("keyboard");
    // Three bytes for each of 104 keys, 312 in all. The key table calls take no length of their
    // own, so this has to be set before them.
    ASSERT_EQ(channel.SetBlockSize(104 * 3), 1);
    std::vector<BYTE> table(104 * 3);
    // The values wrap after 255, so the last 56 bytes repeat 0 to 55.
    std::iota(table.begin(), table.end(), BYTE{0});
    // The index is checked before anything is sent. The last argument is the distance between
    // profiles, so index 9 lands at 9 * 512 = 4608.
    EXPECT_EQ(channel.WriteKeyTable(table.data(), 10, 512), kResultBadProfileIndex);
    EXPECT_TRUE(Sent("keyboard").empty());

    EXPECT_EQ(channel.WriteKeyTable(table.data(), 9, 512), kResultOk);
    auto sent = Sent("keyboard");
    ASSERT_EQ(sent.size(), 6u);  // 312 bytes in chunks of 56
    EXPECT_EQ(sent[0][5], 0x00);
    EXPECT_EQ(sent[0][6], 0x12);  // 4608, low byte first
    // Five full chunks carry 280 bytes, which leaves 32 for the sixth.
    EXPECT_EQ(sent[5][4], 32);
    EXPECT_EQ(set.Model("keyboard")->KeyMemory(4608, table.size()), table);
}

TEST_F(ChannelCommands, KeyTableAndKeyCodesReadBack) {
    OpenWired("keyboard");
    ASSERT_EQ(channel.SetBlockSize(104 * 3), 1);
    // The table takes three bytes a key and the code list one, hence the two sizes.
    std::vector<BYTE> keys(104 * 3);
    std::vector<BYTE> codes(104);
    EXPECT_EQ(channel.ReadKeyTable(keys.data()), kResultOk);
    EXPECT_EQ(channel.ReadKeyCodes(codes.data()), kResultOk);
    // The factory table lists the keys by code: the empty code, then usage 4 (A).
    EXPECT_EQ(std::vector<BYTE>(keys.begin(), keys.begin() + 6),
              (std::vector<BYTE>{0x20, 0x00, 0x00, 0x20, 0x00, 0x04}));
    EXPECT_EQ(codes[57], 57);
    // The last request came from ReadKeyCodes, which has command 0x1B.
    EXPECT_EQ(Sent("keyboard").back()[3], 0x1B);
}

TEST_F(ChannelCommands, BlockSizeAbove512IsRefused) {
    EXPECT_EQ(channel.SetBlockSize(300), 1);
    // A refused size gives 0 and leaves the earlier one in force. No device is needed for this.
    EXPECT_EQ(channel.SetBlockSize(513), 0);
    EXPECT_EQ(channel.m_nBlockSize, 300);
}

TEST_F(ChannelCommands, LaterChunksCarryStalePayloadAsSent) {
    OpenWired("mouse", 0);  // chunks of 24
    std::vector<BYTE> record(30);
    std::iota(record.begin(), record.end(), BYTE{1});
    EXPECT_EQ(channel.WriteSettings(record.data(), 30, 128), kResultOk);
    auto sent = Sent("mouse");
    // 30 bytes make chunks of 24 and 6, and the second goes to 128 + 24 = 152 (0x98). Its checksum
    // covers the stale bytes too: 0x06 + 0x06 + 0x98 is 164, the new bytes 25 to 30 add 165 and
    // the left-over 7 to 24 add 279, together 608 or 0x0260.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Head(sent[1]), (std::array<BYTE, 8>{0x04, 0x60, 0x02, 0x06, 0x06, 0x98, 0x00, 0x00}));
    // The six new bytes fill 8 to 13; from byte 14 on the first chunk's payload is still there.
    // The length byte says 6, so the device stores none of the rest.
    EXPECT_EQ(sent[1][8], 25);
    EXPECT_EQ(sent[1][14], 7);  // left from the first chunk
    EXPECT_EQ(sent[1][31], 24);
    EXPECT_EQ(Device("mouse").MalformedCount(), 0u);  // the device accepted the checksum
    auto memory = set.Model("mouse")->SettingsMemory();
    EXPECT_EQ(std::vector<BYTE>(memory.begin() + 128, memory.begin() + 158), record);
}

TEST_F(ChannelCommands, MacroDataFromOffsetZero) {
    OpenWired("keyboard");
    std::vector<BYTE> macros = {0xAA, 0x55, 0x10, 0x00};
    // The call takes no offset; the data lands at the start of the macro memory.
    EXPECT_EQ(channel.WriteMacroData(macros.data(), 4), kResultOk);
    std::vector<BYTE> memory = set.Model("keyboard")->MacroMemory();
    EXPECT_EQ(std::vector<BYTE>(memory.begin(), memory.begin() + 4), macros);
}

TEST_F(ChannelCommands, StatusCopiesAtMost56Bytes) {
    OpenWired("mouse");
    set.Model("mouse")->SetStatusBytes(0, {77, 1});
    std::array<BYTE, 64> out;
    // The filler shows where copying stops: byte 55 is the last one written.
    out.fill(0xCC);
    // The length of 200 goes into the request as given, but a 64-byte report has room for 56 bytes
    // after its 8-byte head, so no more than that is copied.
    EXPECT_EQ(channel.ReadStatus(out.data(), 200, 0), kResultOk);
    EXPECT_EQ(out[0], 77);
    EXPECT_EQ(out[55], 0);
    EXPECT_EQ(out[56], 0xCC);
    EXPECT_EQ(Sent("mouse")[0][4], 200);
}

TEST_F(ChannelCommands, EndSessionPausesTenMillisecondsFirst) {
    OpenWired("keyboard");
    // Runs on its own thread because the pause waits on the manual clock, which only this thread
    // moves.
    auto done = std::async(std::launch::async, [&] { return channel.EndSession(); });
    ASSERT_TRUE(win::testing_support::WaitUntilBlocked(1));
    clock->Advance(9);
    // One millisecond before the end the call is still waiting, and the request has not gone out.
    ASSERT_TRUE(win::testing_support::WaitUntilBlocked(1));
    EXPECT_TRUE(Sent("keyboard").empty());
    clock->Advance(1);
    EXPECT_EQ(done.get(), kResultOk);
    EXPECT_EQ(Sent("keyboard").at(0)[3], 0x02);
}

TEST_F(ChannelCommands, DisconnectedOrSuspendedSendsNothing) {
    std::array<BYTE, 64> buffer{};
    DeviceInfoRecord info;
    EXPECT_EQ(channel.ReadSettings(buffer.data(), 4, 0), kResultNothingDone);  // not open at all
    OpenWired("mouse");
    // The handle stays open, so the flag alone is what holds the requests back.
    channel.m_bConnected = 0;
    EXPECT_EQ(channel.BeginSession(), kResultNothingDone);
    EXPECT_EQ(channel.ReadDeviceInfo(info), kResultNothingDone);
    EXPECT_EQ(channel.SendLightFrame(buffer.data(), 3), kResultNothingDone);
    EXPECT_EQ(channel.StartCalibration(), kResultNothingDone);
    EXPECT_TRUE(channel.IsLinkUp());  // wired: true without asking
    // Connected again, so that suspension is now the only reason to send nothing.
    channel.m_bConnected = 1;
    channel.m_bSuspended = 1;
    EXPECT_EQ(channel.ReadSettings(buffer.data(), 4, 0), kResultNothingDone);
    EXPECT_EQ(channel.SendLightFrame(buffer.data(), 3), kResultNothingDone);
    EXPECT_TRUE(Sent("mouse").empty());
}

TEST_F(ChannelCommands, CalibrationGoesOutWhileSuspendedWithoutChecksum) {
    OpenWired("mouse");
    // Suspension stops settings reads and light frames, but not this request.
    channel.m_bSuspended = 1;
    EXPECT_EQ(channel.StartCalibration(), kResultOk);
    // Bytes 1 and 2 stay 0; with a checksum, byte 1 would be 0x19 as well.
    sim::CommandReport expected{};
    expected[0] = 0x04;
    expected[3] = 0x19;
    ASSERT_EQ(Sent("mouse").size(), 1u);
    EXPECT_EQ(Sent("mouse")[0], expected);
    EXPECT_EQ(set.Model("mouse")->CalibrationCount(), 1u);
}

TEST_F(ChannelCommands, CalibrationThroughTheReceiversSecondRecord) {
    OpenWireless("receiver");
    // The call is the same as over the cable; the request still reaches the mouse behind the
    // receiver.
    EXPECT_EQ(channel.StartCalibration(), kResultOk);
    EXPECT_EQ(set.Model("mouse")->CalibrationCount(), 1u);
}

using ReplyMatching = ReportChannelTest;

TEST_F(ReplyMatching, OneStrayReplyIsSkippedByTheSecondRead) {
    OpenWired("mouse");
    set.Model("mouse")->SetSettingsBytes(0, {3});
    // Puts a foreign reply in front of the real one. The first read takes it and finds no match,
    // and the second gets the answer.
    Device("mouse").AddFault({Fault::Kind::kStrayBefore, 0x12});
    BYTE current = 0xEE;
    EXPECT_EQ(channel.ReadSettings(&current, 1, 0), kResultOk);
    EXPECT_EQ(current, 3);
}

TEST_F(ReplyMatching, TwoMismatchedRepliesAreNotTakenAsData) {
    OpenWired("mouse");
    Device("mouse").AddFault({Fault::Kind::kStrayBefore, 0x12});
    // With the stray reply this uses up both reads of the command: neither matches, so it gives up
    // without touching the buffer.
    Device("mouse").AddFault({Fault::Kind::kWrongEcho, 0x07});
    BYTE current = 0xEE;
    EXPECT_EQ(channel.ReadSettings(&current, 1, 0), kResultNothingDone);
    EXPECT_EQ(current, 0xEE);
}

TEST_F(ReplyMatching, ALateReplyIsSkippedByTheNextCommand) {
    OpenWired("mouse");
    // The last field limits the fault to command 0x1C, so the settings read further down is
    // answered as usual.
    Device("mouse").AddFault({Fault::Kind::kHoldReply, 0, 0, 0x1C});
    // Both reads have to time out first, so the command runs while the clock is moved on.
    EXPECT_EQ(RunWithClock([&] { return channel.Command1C(); }, 1000), kResultNothingDone);
    EXPECT_EQ(Device("mouse").ReleaseHeldReplies(), 1u);  // the device answers at last
    set.Model("mouse")->SetSettingsBytes(0, {2});
    // The late answer to 0x1C is now queued ahead of the next reply. The settings read drops it
    // with its first read and takes its own answer with the second.
    BYTE current = 0xEE;
    EXPECT_EQ(channel.ReadSettings(&current, 1, 0), kResultOk);
    EXPECT_EQ(current, 2);
}

TEST_F(ReplyMatching, NoReplyGivesNothingDoneAfterTwoReads) {
    OpenWired("keyboard");
    Device("keyboard").AddFault({Fault::Kind::kNoReply});
    EXPECT_EQ(RunWithClock([&] { return channel.BeginSession(); }, 500), kResultNothingDone);
    // The manual clock starts at 1,000,000 ms, so the difference is the time the command took.
    EXPECT_GE(clock->NowMs() - 1'000'000, 2000u);  // two reads of 1000 ms
}

TEST_F(ReplyMatching, ASlowReplyWithinTheTimeOutIsTaken) {
    OpenWired("keyboard");
    // 900 ms lies inside the 1000 ms of a single read.
    Device("keyboard").AddFault({.kind = Fault::Kind::kDelayReply, .delayMs = 900});
    auto command = std::async(std::launch::async, [&] { return channel.BeginSession(); });
    // The channel waits in its read, the device's reply waits for its time.
    ASSERT_TRUE(win::testing_support::WaitUntilBlocked(2));
    clock->Advance(900);
    EXPECT_EQ(command.get(), kResultOk);
    // Less than one time-out has passed, so the first read took the reply and no second one was
    // needed.
    EXPECT_LT(clock->NowMs() - 1'000'000, 1000u);
}

TEST_F(ReplyMatching, AFailedWriteGivesMinusOne) {
    OpenWired("keyboard");
    Device("keyboard").AddFault({Fault::Kind::kFailWrite});
    // A failed write has a result of its own, apart from the one for a missing reply.
    EXPECT_EQ(channel.BeginSession(), kResultWriteFailed);
}

TEST_F(ReplyMatching, UnplugWhileWaitingForTheReplyGivesNothingDone) {
    OpenWired("keyboard");
    Device("keyboard").AddFault({Fault::Kind::kHoldReply});
    BYTE byte = 0;
    auto command =
        std::async(std::launch::async, [&] { return channel.ReadSettings(&byte, 1, 0); });
    // The request must be out before the unplug. An unplug that met the write would give
    // kResultWriteFailed instead, as in the next test.
    ASSERT_TRUE(win::testing_support::WaitUntilBlocked(1));
    backend->Unplug(set.Device("keyboard"));
    EXPECT_EQ(command.get(), kResultNothingDone);
    EXPECT_EQ(channel.BeginSession(), kResultWriteFailed);  // the record's handle is dead now
}

TEST_F(ReplyMatching, UnplugDuringTheWriteGivesMinusOne) {
    OpenWired("keyboard");
    Device("keyboard").AddFault({Fault::Kind::kUnplug});
    EXPECT_EQ(channel.BeginSession(), kResultWriteFailed);
    EXPECT_FALSE(set.Device("keyboard")->plugged());
}

// One status reply put into a read of several chunks: which status, at which chunk counted from 0,
// and what the command returns.
struct StatusCase {
    const char* name;
    BYTE status;
    unsigned atChunk;
    int result;
};

class DeviceStatus : public ReportChannelTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(DeviceStatus, EndsTheCommandAtThatChunk) {
    const StatusCase& c = GetParam();
    OpenWired("mouse", 0);  // chunks of 24
    // Applies to command 0x05, the settings read, at the given chunk.
    Device("mouse").AddFault({Fault::Kind::kStatus, c.status, c.atChunk, 0x05});
    std::vector<BYTE> out(128, 0xEE);
    EXPECT_EQ(channel.ReadSettings(out.data(), 128, 0), c.result);
    // 128 bytes in chunks of 24 take six requests, five full ones and one of 8. A failure at chunk
    // 2 ends the command after three, with bytes 0 to 47 already filled.
    const std::size_t sent = c.result == kResultOk ? 6 : c.atChunk + 1;
    EXPECT_EQ(Sent("mouse").size(), sent);
    // Chunks before the failing one are kept, the rest left as they were.
    EXPECT_EQ(out[0], c.atChunk == 0 ? 0xEE : 0);
    // The last byte belongs to the sixth chunk, so it is written only when the command runs to its
    // end.
    EXPECT_EQ(out[127], c.result == kResultOk ? 0 : 0xEE);
}

INSTANTIATE_TEST_SUITE_P(Chunks, DeviceStatus,
                         ::testing::Values(StatusCase{"FFAtFirst", 0xFF, 0, kResultStatusFF},
                                           StatusCase{"FEAtThird", 0xFE, 2, kResultStatusFE},
                                           StatusCase{"OtherStatusIsFine", 0x01, 1, kResultOk}),
                         test_support::ParamName());

TEST_F(ReplyMatching, DeviceInfoIsUntouchedWhenALaterChunkFails) {
    OpenWired("keyboard", 0);
    // Fails the second chunk, after the first has arrived in good order.
    Device("keyboard").AddFault({Fault::Kind::kStatus, 0xFE, 1});
    DeviceInfoRecord info;
    info.bytes.fill(0x5A);
    EXPECT_EQ(channel.ReadDeviceInfo(info), kResultStatusFE);
    // Byte 5 was in the good first chunk and is still unchanged: the record is filled only once
    // the whole read succeeds, whereas ReadSettings keeps the chunks before a failure.
    EXPECT_EQ(info.bytes[5], 0x5A);
}

using Wireless = ReportChannelTest;

TEST_F(Wireless, ReceiverWithoutMouseGivesMinus101AtTheFirstRead) {
    OpenWireless("receiver");
    set.Receiver("receiver")->SetLinked(false);
    BYTE byte = 0;
    EXPECT_EQ(channel.ReadSettings(&byte, 1, 0), kResultNotLinked);
    // The receiver's answer settles it at once, so no further request follows.
    EXPECT_EQ(Sent("receiver").size(), 1u);
    EXPECT_FALSE(channel.IsLinkUp());
    // Over the receiver the link is asked for with a request of its own, command 0xAA; on a cable
    // the answer is true without one.
    EXPECT_EQ(Sent("receiver").back()[3], 0xAA);
}

TEST_F(Wireless, LinkQueryAnswersTheReceiversLink) {
    OpenWireless("receiver");
    EXPECT_TRUE(channel.IsLinkUp());
    // A status of 0xFF in the reply counts as no link, although the exchange itself went through.
    Device("receiver").AddFault({Fault::Kind::kStatus, 0xFF});
    EXPECT_FALSE(channel.IsLinkUp());
    EXPECT_EQ(Sent("receiver").size(), 2u);
}

TEST_F(Wireless, CommandsReachTheMouseInChunksOf24AndLightFramesStayHome) {
    OpenWireless("receiver");
    DeviceInfoRecord info;
    EXPECT_EQ(channel.ReadDeviceInfo(info), kResultOk);
    EXPECT_EQ(info.FirmwareVersion(), 0x0203);
    // No mode was given here, yet the 37 bytes still go as 24 and 13: the wireless link sets the
    // smaller chunk.
    EXPECT_EQ(Sent("receiver").size(), 2u);
    std::vector<BYTE> light(30, 9);
    // Gives kResultOk although nothing is sent, so callers need not treat the wireless link
    // differently.
    EXPECT_EQ(channel.SendLightFrame(light.data(), 30), kResultOk);
    EXPECT_EQ(Sent("receiver").size(), 2u);
}

// An exchange with a stop event (a page's link question) that queues behind another still
// waiting for the receiver gives up when stopped, instead of when the other one ends: whoever
// stops it may be the interface thread, waiting to join it.
TEST_F(Wireless, AStoppedExchangeGivesUpWhileAnotherHoldsTheChannel) {
    OpenWireless("receiver");
    Device("receiver").AddFault({Fault::Kind::kHoldReply});
    // Manual reset, so the signal is not used up by a single wait.
    const win::HANDLE stop = win::CreateEventW(nullptr, win::TRUE, win::FALSE, nullptr);
    auto holding = std::async(std::launch::async, [&] { return channel.IsLinkUp(); });
    // It waits in its read, holding the channel.
    EXPECT_TRUE(win::testing_support::WaitUntilBlocked(1));
    auto queued = std::async(std::launch::async, [&] { return channel.IsLinkUp(stop); });
    // Two blocked threads: one in its read, the other waiting for its turn on the channel. Only
    // then does the stop test the queued one.
    EXPECT_TRUE(win::testing_support::WaitUntilBlocked(2));
    win::SetEvent(stop);
    // Bounded in real time. The manual clock stands still, so no time-out can end the queued call
    // in place of the stop.
    EXPECT_EQ(queued.wait_for(test_support::kGiveUp), std::future_status::ready);
    EXPECT_EQ(Sent("receiver").size(), 1u);  // the stopped one sent nothing
    // The first exchange still needs its answer; without this the get below would block.
    Device("receiver").ReleaseHeldReplies();
    EXPECT_TRUE(holding.get());
    EXPECT_FALSE(queued.get());
    win::CloseHandle(stop);
}

// The mouse's cable arrives while an exchange waits for the receiver: the switch (on the
// interface thread) ends that exchange instead of waiting out its time-outs, and both links
// work afterwards.
TEST_F(Wireless, ASwitchToTheCableEndsAnExchangeWaitingOnTheReceiver) {
    OpenWireless("receiver");
    Device("receiver").AddFault({Fault::Kind::kHoldReply});
    auto waiting = std::async(std::launch::async, [&] { return channel.IsLinkUp(); });
    // It waits in its read, holding the channel.
    EXPECT_TRUE(win::testing_support::WaitUntilBlocked(1));
    auto switching = std::async(
        std::launch::async, [&] { return channel.SwitchLink(true, CommandPath("mouse"), true); });
    // An expectation and not an assertion, so that after a failure the held reply is still
    // released. Leaving early would block in the futures, whose destructors wait for their
    // threads.
    EXPECT_EQ(switching.wait_for(test_support::kGiveUp), std::future_status::ready);
    // Released only after the wait above, so the late reply cannot be what let the switch through.
    Device("receiver").ReleaseHeldReplies();
    EXPECT_EQ(switching.get(), CHidReportChannel::LinkSwitch::kSwitched);
    // The interrupted exchange ends without an answer, which IsLinkUp reports as no link.
    EXPECT_FALSE(waiting.get());
    // The signal that ended the old exchange must not linger, or this one would be cut short too.
    EXPECT_EQ(channel.BeginSession(), kResultOk);
    EXPECT_EQ(Sent("mouse").size(), 1u);
    EXPECT_EQ(channel.SwitchLink(false, CommandPath("receiver"), true),
              CHidReportChannel::LinkSwitch::kSwitched);
    EXPECT_TRUE(channel.IsLinkUp());
}

// The receiver is pulled while the mouse runs over its cable and the cable does not answer: the
// close (on the interface thread) ends the exchange waiting on the cable instead of waiting out
// its time-outs, and the cable serves the next exchange.
TEST_F(Wireless, ClosingTheReceiverEndsAnExchangeWaitingOnTheCable) {
    OpenWireless("receiver");
    // The cable takes over while the receiver's record stays open, so there is still one to close.
    ASSERT_EQ(channel.SwitchLink(true, CommandPath("mouse"), true),
              CHidReportChannel::LinkSwitch::kSwitched);
    Device("mouse").AddFault({Fault::Kind::kHoldReply});
    auto waiting = std::async(std::launch::async, [&] { return channel.BeginSession(); });
    // It waits in its read, holding the channel.
    EXPECT_TRUE(win::testing_support::WaitUntilBlocked(1));
    auto closing = std::async(std::launch::async, [&] {
        channel.CloseRecord(CHidReportChannel::Record::kReceiver, false);
    });
    EXPECT_EQ(closing.wait_for(test_support::kGiveUp), std::future_status::ready);
    Device("mouse").ReleaseHeldReplies();
    closing.get();
    EXPECT_EQ(waiting.get(), kResultNothingDone);
    // Only the receiver's handle is gone; the channel stays connected through the cable, and its
    // next exchange runs normally.
    EXPECT_EQ(channel.m_HidWireless.File, nullptr);
    EXPECT_TRUE(channel.IsConnected());
    EXPECT_EQ(channel.BeginSession(), kResultOk);
}

// The window goes while an exchange waits for the receiver: closing the channel ends it.
TEST_F(Wireless, ClosingTheChannelEndsAnExchangeWaitingOnTheReceiver) {
    OpenWireless("receiver");
    Device("receiver").AddFault({Fault::Kind::kHoldReply});
    auto waiting = std::async(std::launch::async, [&] { return channel.IsLinkUp(); });
    EXPECT_TRUE(win::testing_support::WaitUntilBlocked(1));
    auto closing = std::async(std::launch::async, [&] { channel.CloseRecords(); });
    // The reply is still held at this point, so it is the close that ends the exchange.
    EXPECT_EQ(closing.wait_for(test_support::kGiveUp), std::future_status::ready);
    Device("receiver").ReleaseHeldReplies();
    closing.get();
    EXPECT_FALSE(waiting.get());
    // With all records closed no link remains, unlike after closing the receiver alone.
    EXPECT_FALSE(channel.IsConnected());
    EXPECT_EQ(channel.m_HidWireless.File, nullptr);
}

TEST_F(Wireless, NoReplyWaitsFiveSecondsPerRead) {
    OpenWireless("receiver");
    Device("receiver").AddFault({Fault::Kind::kNoReply});
    EXPECT_EQ(RunWithClock([&] { return channel.BeginSession(); }, 1000), kResultNothingDone);
    // Two reads of 5000 ms each, against 1000 ms each on a cable.
    EXPECT_GE(clock->NowMs() - 1'000'000, 10000u);
}

using LightFrames = ReportChannelTest;

TEST_F(LightFrames, OneWriteAndOneReadPerChunkKeptByTheDevice) {
    OpenWired("keyboard");
    std::vector<BYTE> frame(100);
    std::iota(frame.begin(), frame.end(), BYTE{0});
    EXPECT_EQ(channel.SendLightFrame(frame.data(), 100), kResultOk);
    // 100 bytes go as 56 and 44.
    EXPECT_EQ(set.Model("keyboard")->LightChunkCount(), 2u);
    auto kept = set.Model("keyboard")->LightFrame();
    EXPECT_EQ(std::vector<BYTE>(kept.begin(), kept.begin() + 100), frame);
}

TEST_F(LightFrames, AChunkIsDroppedWhileACommandWaitsForItsReply) {
    OpenWired("keyboard");
    // Held for command 0x05 only, so a light chunk that did go out would reach the device and be
    // counted.
    Device("keyboard").AddFault({Fault::Kind::kHoldReply, 0, 0, 0x05});
    BYTE byte = 0;
    auto command =
        std::async(std::launch::async, [&] { return channel.ReadSettings(&byte, 1, 0); });
    ASSERT_TRUE(win::testing_support::WaitUntilBlocked(1));  // the command waits in its read
    // Set while the command is under way; it is what makes the light frame yield.
    ASSERT_TRUE(channel.m_bBusy);
    std::array<BYTE, 3> colour = {255, 0, 0};
    // Dropping the chunk still counts as success: the sender does not wait and gets no error to
    // handle.
    EXPECT_EQ(channel.SendLightFrame(colour.data(), 3), kResultOk);
    EXPECT_EQ(set.Model("keyboard")->LightChunkCount(), 0u);
    // The I/O lock is held from the command's write to its read.
    EXPECT_FALSE(std::async(std::launch::async, [&] {
                     // Tries without blocking, because the lock is not free until the reply is
                     // released further down.
                     bool got = channel.IoLock().try_lock();
                     if (got)
                         channel.IoLock().unlock();
                     return got;
                 }).get());
    Device("keyboard").ReleaseHeldReplies();
    EXPECT_EQ(command.get(), kResultOk);
    // Cleared with the end of the command, so later light frames go out again.
    EXPECT_FALSE(channel.m_bBusy);
}

TEST_F(LightFrames, StatusOfALightChunkIsEvaluated) {
    OpenWired("keyboard");
    Device("keyboard").AddFault({Fault::Kind::kStatus, 0xFE, 1, 0x12});
    std::vector<BYTE> frame(120, 1);
    // 120 bytes would take three chunks, 56, 56 and 8. The status on the second ends the frame
    // there, so the device has counted two.
    EXPECT_EQ(channel.SendLightFrame(frame.data(), 120), kResultStatusFE);
    EXPECT_EQ(set.Model("keyboard")->LightChunkCount(), 2u);
}

}  // namespace
}  // namespace device
