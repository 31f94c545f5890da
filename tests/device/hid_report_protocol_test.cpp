// Byte-exact frames, chunk plans and reply classification of the command report protocol.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "device/hid_report_protocol.h"
#include "support/param_name.h"

namespace device {
namespace {

// The checksum leaves out the report id: with 0x04 counted, the low byte would be 5 instead of 1.
// Comparing the whole report also proves that a new frame is zero everywhere past the command.
TEST(RequestFrame, EmptyBeginSessionHasChecksumOne) {
    RequestFrame frame;
    frame.Begin(cmd::kBeginSession);
    frame.Seal();
    ReportBytes expected{};
    expected[0] = 0x04;  // report id
    expected[1] = 0x01;  // checksum low: the command byte alone
    expected[2] = 0x00;  // checksum high
    expected[3] = 0x01;  // command
    EXPECT_EQ(frame.Bytes(), expected);
}

// One request header: the arguments given to the frame and the bytes they must produce.
struct ChunkHeaderCase {
    const char* name;
    BYTE command;
    BYTE length;
    // Wider than the 16 bits the frame has for it, so a case can pass an offset that doesn't fit.
    unsigned offset;
    std::array<BYTE, 7> head;  // bytes 0..6 after sealing
};

// The checksum is the sum of the bytes after it, kept to 16 bits and stored low byte first. The
// last case gives 0xAA + 0xFF + 0xFF + 0xFF = 0x3A7, sent as A7 03. An offset of 0x10002 loses its
// top bit before the sum, so 5 + 1 + 2 = 8.
const ChunkHeaderCase kChunkHeaders[] = {
    // name, command, length, offset, then bytes 0..6: report id, checksum low and high, command,
    // length, offset low and high.
    {"InfoFirstChunk", 0x03, 24, 0, {0x04, 0x1B, 0x00, 0x03, 0x18, 0x00, 0x00}},
    {"InfoSecondChunk", 0x03, 13, 24, {0x04, 0x28, 0x00, 0x03, 0x0D, 0x18, 0x00}},
    {"InfoOneChunk", 0x03, 37, 0, {0x04, 0x28, 0x00, 0x03, 0x25, 0x00, 0x00}},
    {"KeyTableProfile9", 0x07, 56, 4608, {0x04, 0x51, 0x00, 0x07, 0x38, 0x00, 0x12}},
    {"OffsetAbove16BitsSendsLowBits", 0x05, 1, 0x10002, {0x04, 0x08, 0x00, 0x05, 0x01, 0x02, 0x00}},
    {"ChecksumCarriesIntoHighByte", 0xAA, 0xFF, 0xFFFF, {0x04, 0xA7, 0x03, 0xAA, 0xFF, 0xFF, 0xFF}},
};

class ChunkHeader : public ::testing::TestWithParam<ChunkHeaderCase> {};

TEST_P(ChunkHeader, IsByteExact) {
    const ChunkHeaderCase& c = GetParam();
    RequestFrame frame;
    frame.Begin(c.command);
    // A null data pointer leaves the payload at zero while the length is still written, so the
    // checksum depends on the header alone: 0x03 + 0x18 = 0x1B for the first case.
    frame.SetChunk(c.length, c.offset, nullptr);
    frame.Seal();
    std::array<BYTE, 7> head;
    std::copy_n(frame.Bytes().begin(), 7, head.begin());
    EXPECT_EQ(head, c.head);
    // The status byte isn't part of the compared head, and a request must send it as zero.
    EXPECT_EQ(frame.Bytes()[kFrameStatus], 0);
}

INSTANTIATE_TEST_SUITE_P(Frames, ChunkHeader, ::testing::ValuesIn(kChunkHeaders),
                         test_support::ParamName());

// One frame serves all the chunks of a transfer, and setting a chunk overwrites only as many
// payload bytes as that chunk has. The rest goes out again, so these bytes are part of the exact
// frame expected here.
TEST(RequestFrame, LaterChunksKeepStalePayloadBeyondTheirLength) {
    std::vector<BYTE> data(30);
    std::iota(data.begin(), data.end(), BYTE{1});  // 1..30
    RequestFrame frame;
    frame.Begin(cmd::kWriteSettings);
    std::vector<ReportBytes> sent;
    // 30 bytes by 24 give two chunks: 24 bytes at offset 0, then 6 at offset 24.
    for (Chunk c : ChunkPlan(data.size(), 0, 24)) {
        frame.SetChunk(c.length, c.deviceOffset, data.data() + c.dataOffset);
        // Each chunk needs its own seal, since its length, offset and payload change the sum.
        frame.Seal();
        // Stored as a copy, because the next chunk is written into the same frame.
        sent.push_back(frame.Bytes());
    }
    ASSERT_EQ(sent.size(), 2u);
    const ReportBytes& last = sent[1];
    EXPECT_EQ(last[kFrameLength], 6);
    EXPECT_EQ(last[kFrameOffsetLow], 24);
    // Six new bytes 25..30, then bytes 7..24 left from the first chunk.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(last[8 + i], 25 + i);
    // Payload position i still holds the first chunk's byte i + 1: position 6 holds 7 and position
    // 23 holds 24.
    for (int i = 6; i < 24; ++i)
        EXPECT_EQ(last[8 + i], 1 + i);
    // The first position past the longest chunk, which neither chunk wrote.
    EXPECT_EQ(last[8 + 24], 0);
    // The checksum covers the stale bytes as sent.
    unsigned sum = 0;
    // Starts at the command, past the report id and the two checksum bytes, so the sum never
    // includes itself.
    for (std::size_t i = 3; i < kReportSize; ++i)
        sum += last[i];
    EXPECT_EQ(last[1] | (last[2] << 8), static_cast<int>(sum & 0xFFFF));
}

// A transfer of `total` bytes to device offset `base`, and the chunks it must be split into.
struct PlanCase {
    const char* name;
    std::size_t total;
    unsigned base;
    std::size_t chunkSize;
    std::vector<std::array<unsigned, 3>> chunks;  // data offset, device offset, length
};

// The data offset starts at 0 and the device offset at the base; both advance by the chunk size.
// For the key table, 312 = 5 * 56 + 32, so the last chunk has 32 bytes at 4608 + 280 = 4888. An
// empty transfer has no chunk at all, and an exact multiple has no empty chunk at its end.
const PlanCase kPlans[] = {
    {"InfoBy24", 37, 0, 24, {{0, 0, 24}, {24, 24, 13}}},
    {"InfoBy56", 37, 0, 56, {{0, 0, 37}}},
    {"Empty", 0, 0, 24, {}},
    {"ExactMultiple", 48, 100, 24, {{0, 100, 24}, {24, 124, 24}}},
    {"KeyboardKeyTable",
     312,
     4608,
     56,
     {{0, 4608, 56},
      {56, 4664, 56},
      {112, 4720, 56},
      {168, 4776, 56},
      {224, 4832, 56},
      {280, 4888, 32}}},
};

class Plan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Plan, SplitsInOrderWithAShortLastChunk) {
    const PlanCase& c = GetParam();
    ChunkPlan plan(c.total, c.base, c.chunkSize);
    std::vector<std::array<unsigned, 3>> got;
    for (Chunk ch : plan)
        got.push_back({static_cast<unsigned>(ch.dataOffset), ch.deviceOffset, ch.length});
    EXPECT_EQ(got, c.chunks);
    // The count must agree with what iterating yields, including 0 for the empty plan.
    EXPECT_EQ(plan.Count(), c.chunks.size());
}

INSTANTIATE_TEST_SUITE_P(Chunking, Plan, ::testing::ValuesIn(kPlans), test_support::ParamName());

struct ReplyCase {
    const char* name;
    BYTE command;
    BYTE echoed;
    bool wireless;
    ReplyMatch match;
};

// The echo is tested before the special meaning of 0xAA. Otherwise a wireless link query, whose
// own command is 0xAA, would have its answer taken for a lost link.
const ReplyCase kReplies[] = {
    {"Echo", 0x05, 0x05, false, ReplyMatch::kEcho},
    {"OtherCommand", 0x05, 0x12, false, ReplyMatch::kOther},
    {"AAWiredIsJustAnotherCommand", 0x05, 0xAA, false, ReplyMatch::kOther},
    {"AAWirelessMeansNotLinked", 0x05, 0xAA, true, ReplyMatch::kNotLinked},
    {"LinkQueryEchoWins", 0xAA, 0xAA, true, ReplyMatch::kEcho},
};

class Reply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(Reply, IsClassified) {
    const ReplyCase& c = GetParam();
    ReportBytes reply{};
    reply[kFrameCommand] = c.echoed;
    EXPECT_EQ(ClassifyReply(reply.data(), c.command, c.wireless), c.match);
}

INSTANTIATE_TEST_SUITE_P(Matching, Reply, ::testing::ValuesIn(kReplies), test_support::ParamName());

// Failure is matched by exact value, not by the high bit: 0x80 and 0xFD still count as success,
// and the two failures keep separate results.
TEST(ReplyStatus, OnlyFFAndFEAreFailures) {
    ReportBytes reply{};
    for (int status : {0x00, 0x01, 0x80, 0xFD}) {
        reply[kFrameStatus] = static_cast<BYTE>(status);
        EXPECT_EQ(ReplyStatusResult(reply.data()), kResultOk) << status;
    }
    reply[kFrameStatus] = 0xFF;
    EXPECT_EQ(ReplyStatusResult(reply.data()), kResultStatusFF);
    reply[kFrameStatus] = 0xFE;
    EXPECT_EQ(ReplyStatusResult(reply.data()), kResultStatusFE);
}

// The two-byte fields put the low byte first: 0x80, 0x3E is 0x3E80 = 16000, and 0x03, 0x02 is
// version 0x0203. The key count and macro units are read from one byte each.
TEST(DeviceInfoRecord, ReadsItsFieldsLowByteFirst) {
    DeviceInfoRecord info;
    info.bytes[5] = 104;
    info.bytes[6] = 32;
    info.bytes[12] = 0x80;
    info.bytes[13] = 0x3E;  // 16000
    info.bytes[14] = 0xC8;  // 200
    info.bytes[25] = 0x03;
    info.bytes[26] = 0x02;
    EXPECT_EQ(info.KeyCount(), 104);
    EXPECT_EQ(info.MacroUnits(), 32);
    EXPECT_EQ(info.MaxDpi(), 16000);
    EXPECT_EQ(info.MinDpi(), 200);
    EXPECT_EQ(info.FirmwareVersion(), 0x0203);
}

}  // namespace
}  // namespace device
