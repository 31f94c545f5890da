// Settings records and macro buffers through the channel: framing, reachability and results.
#include "profile/device_record_io.h"

#include <gtest/gtest.h>

#include "device/hid_report_protocol.h"
#include "profile/settings_records.h"
#include "recording_settings_channel.h"

namespace profile {
namespace {

using testing::RecordingSettingsChannel;
using Commands = std::vector<win::BYTE>;

// Drives record and macro transfers against a recording channel that logs each command and keeps
// the device's memory in arrays. Writes run inside a session: 0x01 opens it, 0x05 reads bytes to
// be carried over, 0x06 writes settings or 0x15 macros, and 0x02 closes it even after a failure.
// Reading a record uses 0x05 alone, first for the current profile and then for its record. Results
// are 1 for done, 0 for nothing done, and other codes passed through from the channel.
TEST(WriteSettingsRecordTest, FramedByOpeningAndClosingCommands) {
    RecordingSettingsChannel channel;
    const PadSettingsRecord record = BuildPadSettingsRecord(2, LightInfoRecord{});
    EXPECT_EQ(WriteSettingsRecord(channel, record, 128), 1);
    EXPECT_EQ(channel.Commands(), (Commands{0x01, 0x06, 0x02}));
    // Call 0 is the opening command, so the record itself is call 1.
    EXPECT_EQ(channel.calls[1].address, 128);
    EXPECT_EQ(channel.calls[1].data, std::vector<win::BYTE>(record.begin(), record.end()));
    EXPECT_EQ(channel.settingsMemory[128], 2);
}

TEST(WriteSettingsRecordTest, NothingIsSentToAnUnreachableDevice) {
    RecordingSettingsChannel disconnected;
    disconnected.connected = false;
    // An unreachable device gives 0, and not even the opening command is sent.
    EXPECT_EQ(WriteSettingsRecord(disconnected, PadSettingsRecord{}, 0), 0);
    EXPECT_TRUE(disconnected.calls.empty());

    RecordingSettingsChannel unlinked;
    unlinked.linkUp = false;
    EXPECT_EQ(WriteSettingsRecord(unlinked, PadSettingsRecord{}, 0), 0);
    EXPECT_TRUE(unlinked.calls.empty());
}

TEST(WriteSettingsRecordTest, FailedWriteIsNotReportedAsDone) {
    // Each result, 0 included, must come back unchanged: the success of the closing command may
    // not hide it.
    for (const int failure : {-1, -102, -103, 0}) {
        RecordingSettingsChannel channel;
        channel.writeResult = failure;
        EXPECT_EQ(WriteSettingsRecord(channel, PadSettingsRecord{}, 0), failure);
        EXPECT_EQ(channel.Commands(), (Commands{0x01, 0x06, 0x02})) << "session still closed";
    }
}

// Bytes the writer does not own go back as the device holds them; a run past the record is cut
// to it, and a failed read sends no record at all.
TEST(WriteSettingsRecordTest, CarriedBytesAreReadFromTheDeviceFirst) {
    RecordingSettingsChannel channel;
    channel.settingsMemory[128 + 66] = 0x5A;
    channel.settingsMemory[128 + 67] = 0x6B;
    channel.settingsMemory[128 + 73] = 0x7C;
    MouseSettingsRecord record{};
    record.fill(0x11);
    // The first range covers bytes 66 and 67. The second asks for 8 bytes from 72, but the record
    // has 74, so just 72 and 73 are read.
    const RecordBytes carried[] = {kMouseCalibrationResult, {72, 8}};
    EXPECT_EQ(WriteSettingsRecord(channel, record, 128, carried), 1);
    // One read for each carried range, both before the write and in the same session.
    EXPECT_EQ(channel.Commands(), (Commands{0x01, 0x05, 0x05, 0x06, 0x02}));
    EXPECT_EQ(channel.calls[2].data.size(), 2u);  // bytes 72 and 73 only
    std::vector<win::BYTE> expected(record.begin(), record.end());
    expected[66] = 0x5A;
    expected[67] = 0x6B;
    // The device holds 0 at this byte, and that replaces the 0x11 of the record: carried bytes win
    // whatever their value.
    expected[72] = 0;
    expected[73] = 0x7C;
    EXPECT_EQ(channel.calls[3].data, expected);

    RecordingSettingsChannel silent;
    // The first read fails, so the second range is not tried and nothing is written, but the
    // session is still closed.
    silent.readResult = device::kResultStatusFF;
    EXPECT_EQ(WriteSettingsRecord(silent, record, 128, carried), device::kResultStatusFF);
    EXPECT_EQ(silent.Commands(), (Commands{0x01, 0x05, 0x02}));
}

TEST(ReadSettingsRecordTest, ReadsTheCurrentProfilesRecordAndUndoesTheSpeed) {
    RecordingSettingsChannel channel;
    LightInfoRecord light;
    light.bySpeed = 0;
    light.byEffect = 3;
    const MouseSettingsRecord written = BuildMouseSettingsRecord(2, light, {}, {}, 0, {}, {});
    // Records lie one stride apart, so profile 2 with a stride of 128 starts at 256.
    std::copy(written.begin(), written.end(), channel.settingsMemory.begin() + 256);
    // Address 0 holds the number of the current profile, which the read fetches first to find the
    // record.
    channel.settingsMemory[0] = 2;

    MouseSettingsRecord read{};
    win::BYTE profile = 0xEE;
    ASSERT_EQ(ReadSettingsRecord(channel, kMouseRecordStride, profile, read), 1);
    EXPECT_EQ(profile, 2);
    EXPECT_EQ(channel.Commands(), (Commands{0x05, 0x05}));
    EXPECT_EQ(channel.calls[0].address, 0);
    EXPECT_EQ(channel.calls[0].data.size(), 1u);
    EXPECT_EQ(channel.calls[1].address, 256);
    EXPECT_EQ(channel.calls[1].data.size(), 74u);
    EXPECT_EQ(written[3], 2);  // speed 0 goes as 2 ...
    EXPECT_EQ(read[3], 0);     // ... and reads back as 0
    EXPECT_EQ(LightInfoFromSettingsRecord(read.data()).byEffect, 3);
    EXPECT_EQ(LightInfoFromSettingsRecord(read.data()).bySpeed, 0);
}

TEST(ReadSettingsRecordTest, ProfileOutOfRangeAndFailuresStopTheRead) {
    RecordingSettingsChannel channel;
    // 10 is beyond the valid profiles. Using it unchecked would read at ten strides, far from any
    // profile's record.
    channel.settingsMemory[0] = 10;
    KeyboardSettingsRecord record{};
    win::BYTE profile = 0xEE;
    EXPECT_EQ(ReadSettingsRecord(channel, kKeyboardRecordStride, profile, record),
              device::kResultBadProfileIndex);
    EXPECT_EQ(channel.calls.size(), 1u);
    // The caller's profile is left untouched when the number read is rejected.
    EXPECT_EQ(profile, 0xEE);

    RecordingSettingsChannel failing;
    failing.readResult = -102;
    EXPECT_EQ(ReadSettingsRecord(failing, kKeyboardRecordStride, profile, record), -102);
    EXPECT_EQ(failing.calls.size(), 1u);

    RecordingSettingsChannel disconnected;
    disconnected.connected = false;
    EXPECT_EQ(ReadSettingsRecord(disconnected, kKeyboardRecordStride, profile, record), 0);
}

// Builds one macro per count, each with that many identical events; these tests depend on the
// buffer's size rather than on what the events do.
MacroEventLists Macros(std::initializer_list<std::size_t> counts) {
    MacroEventLists macros;
    for (const std::size_t count : counts) {
        macros.emplace_back(count, MacroActionRecord{1000, 0x8A, 4});
    }
    return macros;
}

TEST(SendMacroBufferTest, SendsTheWholeBufferInASession) {
    RecordingSettingsChannel channel;
    int over = -1;
    EXPECT_EQ(SendMacroBuffer(channel, Macros({3, 5}), 1, &over), 1);
    // Success also writes the output, replacing the -1 with 0.
    EXPECT_EQ(over, 0);
    EXPECT_EQ(channel.Commands(), (Commands{0x01, 0x15, 0x02}));
    EXPECT_EQ(channel.macroMemory, BuildMacroBuffer(Macros({3, 5})));
}

TEST(SendMacroBufferTest, OverCapacityIsRefusedWhole) {
    RecordingSettingsChannel channel;
    struct Case {
        MacroEventLists macros;
        win::BYTE units;
        int result;
        int over;
    };
    // A buffer takes 16 bytes, 6 more per macro and 4 per event, against 128 bytes per unit. The
    // excess is reported in events, rounded up: 6 bytes over give 2, 4 bytes give 1, and the bare
    // 16 bytes against a capacity of 0 give 4.
    const Case cases[] = {
        // 16 + 6 + 4 x 28 = 134 bytes for 128: 6 bytes over, two events too many.
        {Macros({28}), 1, kResultMacroOverCapacity, 2},
        // 16 + 12 + 4 x 26 = 132 bytes: one event too many, not two.
        {Macros({13, 13}), 1, kResultMacroOverCapacity, 1},
        // Without device information the capacity is 0: even no macros do not fit.
        {{}, 0, kResultMacroOverCapacity, 4},
    };
    for (const Case& c : cases) {
        int over = -1;
        EXPECT_EQ(SendMacroBuffer(channel, c.macros, c.units, &over), c.result);
        EXPECT_EQ(over, c.over);
    }
    // The size is checked before the session opens, so a refused buffer leaves the device's macros
    // as they were.
    EXPECT_TRUE(channel.calls.empty());
    // Exactly at capacity goes out.
    EXPECT_EQ(SendMacroBuffer(channel, Macros({22, 3}), 1), 1);  // 16 + 12 + 100 = 128
    EXPECT_EQ(channel.macroMemory.size(), 128u);
}

TEST(SendMacroBufferTest, UnreachableOrFailingDevice) {
    RecordingSettingsChannel disconnected;
    disconnected.connected = false;
    EXPECT_EQ(SendMacroBuffer(disconnected, Macros({1}), 4), 0);  // nothing done, not "sent"
    EXPECT_TRUE(disconnected.calls.empty());

    RecordingSettingsChannel failing;
    // Just the write fails here; its code is returned and the closing command still follows.
    failing.writeResult = -103;
    EXPECT_EQ(SendMacroBuffer(failing, Macros({1}), 4), -103);
    EXPECT_EQ(failing.Commands(), (Commands{0x01, 0x15, 0x02}));
}

}  // namespace
}  // namespace profile
