// Settings records and macro buffers written to and read from simulated devices through the real
// command channel: the bytes that reach the device's memory and the framing around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "device/hid_report_channel_test_support.h"
#include "pages/channel_settings_adapter.h"
#include "profile/device_record_io.h"
#include "profile/settings_records.h"

namespace profile {
namespace {

using device::testing::ReportChannelTest;
using pages::ChannelSettingsAdapter;

// Sends records and macro lists through an adapter over the channel, then checks both ends: the
// command bytes the simulated device received, and the memory it holds afterwards. Each transfer
// is expected to open with kBegin and close with kEnd. The channel has to be opened before a
// transfer; the last test leaves it closed and expects 0 and no traffic, where a completed
// transfer gives 1.
constexpr win::BYTE kBegin = 0x01;
constexpr win::BYTE kEnd = 0x02;
constexpr win::BYTE kWriteSettings = 0x06;
constexpr win::BYTE kWriteMacro = 0x15;

// The command byte sits at index 3 of a report; keeping only that byte lets the tests compare the
// order of commands without the addresses and data.
std::vector<win::BYTE> Commands(const std::vector<sim::CommandReport>& sent) {
    std::vector<win::BYTE> commands;
    for (const auto& r : sent)
        commands.push_back(r[3]);
    return commands;
}

// Adds nothing to its base, which supplies the channel, the simulated devices and the clock
// helper; it only gives these tests a suite name of their own.
class ChannelRecordIoTest : public ReportChannelTest {};

TEST_F(ChannelRecordIoTest, MouseRecordLandsAtItsSlotFramedByOpenAndClose) {
    OpenWired("mouse");
    // Drops whatever opening the device sent, so the first command seen below belongs to this
    // write.
    Device("mouse").ClearRequests();
    MouseSettingsRecord record{};
    // The bytes run from 1 to 74, all different and none zero, so a chunk that is lost, repeated
    // or shifted shows up in the comparison.
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<win::BYTE>(i + 1);
    ChannelSettingsAdapter adapter(channel);
    const win::WORD address = 3 * kMouseRecordStride;

    EXPECT_EQ(RunWithClock([&] { return WriteSettingsRecord(adapter, record, address); }, 10), 1);

    auto commands = Commands(Sent("mouse"));
    // Begin, at least one chunk and end make three. Stopping here also keeps front(), back() and
    // the inner range below valid.
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands.front(), kBegin);
    EXPECT_EQ(commands.back(), kEnd);
    EXPECT_TRUE(std::all_of(commands.begin() + 1, commands.end() - 1, [](win::BYTE c) {
        return c == kWriteSettings;
    })) << "74 bytes travel as settings chunks only";
    auto memory = set.Model("mouse")->SettingsMemory();
    // Must stop the test when the memory is too short, since std::equal would read past its end.
    ASSERT_GE(memory.size(), address + record.size());
    EXPECT_TRUE(std::equal(record.begin(), record.end(), memory.begin() + address));
}

TEST_F(ChannelRecordIoTest, KeyboardRecordReadsBackAsWritten) {
    OpenWired("keyboard");
    ChannelSettingsAdapter adapter(channel);
    KeyboardSettingsRecord written{};
    written[0] = 2;  // the device's current profile is taken from byte 0 of the memory
    written[3] = 1;
    written[7] = 0x5A;
    ASSERT_EQ(RunWithClock([&] { return WriteSettingsRecord(adapter, written, 0); }, 10), 1);
    // The profile byte says 2: the record is read from slot 2.
    ASSERT_EQ(
        RunWithClock(
            [&] { return WriteSettingsRecord(adapter, written, 2 * kKeyboardRecordStride); }, 10),
        1);

    // Both targets start at zero, so the 2 and the 0x5A expected below can only have come from the
    // device.
    win::BYTE profileIndex = 0;
    KeyboardSettingsRecord read{};
    EXPECT_EQ(
        RunWithClock(
            [&] { return ReadSettingsRecord(adapter, kKeyboardRecordStride, profileIndex, read); },
            10),
        1);
    EXPECT_EQ(profileIndex, 2);
    EXPECT_EQ(read[7], 0x5A);
}

TEST_F(ChannelRecordIoTest, MacroBufferFillsMacroMemoryFromOffsetZero) {
    OpenWired("keyboard");
    ChannelSettingsAdapter adapter(channel);
    MacroEventLists macros = {{{10, 0x81, 0x04}, {20, 0x01, 0x04}}, {{5, 0x82, 0x01}}};
    // Built by the same code family as the sent bytes, so the comparison checks where the buffer
    // lands and that it arrives whole, not its layout.
    std::vector<win::BYTE> expected = BuildMacroBuffer(macros);
    Device("keyboard").ClearRequests();

    EXPECT_EQ(RunWithClock([&] { return SendMacroBuffer(adapter, macros, 32); }, 10), 1);

    auto commands = Commands(Sent("keyboard"));
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands.front(), kBegin);
    EXPECT_EQ(commands[1], kWriteMacro);
    EXPECT_EQ(commands.back(), kEnd);
    auto memory = set.Model("keyboard")->MacroMemory();
    ASSERT_GE(memory.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), memory.begin()));
}

TEST_F(ChannelRecordIoTest, NothingIsSentWhileTheDeviceIsNotConnected) {
    // No device was opened in this test, so both calls must give up before a report goes out.
    ChannelSettingsAdapter adapter(channel);
    PadSettingsRecord record{};
    EXPECT_EQ(WriteSettingsRecord(adapter, record, 0), 0);
    EXPECT_EQ(SendMacroBuffer(adapter, MacroEventLists{{{1, 0x81, 4}}}, 32), 0);
    EXPECT_TRUE(Sent("pad").empty());
}

}  // namespace
}  // namespace profile
