// Unpacking reports into data lists: event codes, foreign report ids, usage ranges and failures.
#include <gtest/gtest.h>

#include <vector>

#include "hid_channel_test_support.h"
#include "platform/hid/descriptor_samples.h"

namespace device {
namespace {

// Most tests here unpack handwritten reports into the opened record's own data list. The list
// persists between calls within a test, which lets a test see what a later report clears or
// leaves.
class HidUnpackReportTest : public testing::HidChannelTest {
  protected:
    void OpenDevice(std::span<const BYTE> descriptor) {
        auto device = PlugDevice(descriptor, 0x2000);
        ASSERT_EQ(HidChannelOpen(&record, backend->PathsOf(*device).at(0).c_str(), TRUE, TRUE, TRUE,
                                 FALSE),
                  1);
    }

    // The first byte of `report` is the report id. A true result doesn't mean that an entry
    // received data: a foreign id also returns true.
    bool Unpack(const std::vector<BYTE>& report) {
        return HidUnpackReport(record.Input.DataList, report.data(),
                               static_cast<ULONG>(report.size()), hid::HidP_Input,
                               record.Input.DataCount, record.PreparsedData);
    }

    // Copies the entry's whole usage buffer, not just the codes found, so the zeros after the last
    // code are compared too.
    std::vector<USAGE> UsagesOf(ULONG entry) {
        const HidButtonData& b = record.Input.DataList[entry].ButtonData;
        return std::vector<USAGE>(b.Usages, b.Usages + b.MaxUsageLength);
    }
};

// Takes the report through a real channel read, so the unpack gets the buffer and byte count that
// the read produced.
TEST_F(HidUnpackReportTest, EventCodeIsTheFirstUsageOfTheFirstEntry) {
    ASSERT_EQ(OpenEcho(1), 1);
    echo->SendEventCode(0x401);
    DWORD n = 0;
    ASSERT_EQ(HidChannelRead(&record, record.Input.ReportBuffer, record.Caps.InputReportByteLength,
                             &n, 0),
              1);
    ASSERT_TRUE(HidUnpackReport(record.Input.DataList, record.Input.ReportBuffer, n,
                                hid::HidP_Input, record.Input.DataCount, record.PreparsedData));
    const HidDataEntry& entry = record.Input.DataList[0];
    EXPECT_EQ(entry.IsDataSet, 1);
    EXPECT_EQ(entry.Status, hid::HIDP_STATUS_SUCCESS);
    EXPECT_EQ(entry.ButtonData.Usages[0], 0x401);
}

TEST_F(HidUnpackReportTest, ReportOfAnotherIdChangesNothing) {
    ASSERT_EQ(OpenEcho(1), 1);
    // The payload holds 0x401, low byte first, a code this device does report under id 3. Only the
    // id 9 keeps it out of the list.
    EXPECT_TRUE(Unpack({0x09, 0x01, 0x04}));
    EXPECT_EQ(record.Input.DataList[0].IsDataSet, 0);
    EXPECT_EQ(UsagesOf(0), std::vector<USAGE>{0});
}

TEST_F(HidUnpackReportTest, EachButtonEntryKeepsOnlyItsRangeZeroTerminated) {
    OpenDevice(hid::testing::kTwoConsumerArrays);
    ASSERT_EQ(record.Input.DataCount, 2u);
    // id 7 | first array: 0x401 | second array: 0x502
    ASSERT_TRUE(Unpack({0x07, 0x01, 0x04, 0x02, 0x05}));
    // 0x502 is not in this entry's list, so the slot after 0x401 must be zero. The second entry
    // lists both codes, which fills its two slots and leaves no room for a zero.
    EXPECT_EQ(UsagesOf(0), (std::vector<USAGE>{0x401, 0}));
    EXPECT_EQ(UsagesOf(1), (std::vector<USAGE>{0x401, 0x502}));
}

TEST_F(HidUnpackReportTest, FailedUsageQueryLeavesTheEntryEmpty) {
    ASSERT_EQ(OpenEcho(1), 1);
    ASSERT_TRUE(Unpack({0x03, 0x01, 0x04}));
    // Makes sure there is an earlier code to clear, or the last check would prove nothing.
    ASSERT_EQ(UsagesOf(0), std::vector<USAGE>{0x401});
    // Too short for the report: the earlier code must not be taken for this report's.
    EXPECT_TRUE(Unpack({0x03, 0x02}));
    // A failed button query is recorded in the entry's status but doesn't fail the call, unlike a
    // failed value query.
    EXPECT_EQ(record.Input.DataList[0].Status, hid::HIDP_STATUS_INVALID_REPORT_LENGTH);
    EXPECT_EQ(UsagesOf(0), std::vector<USAGE>{0});
}

// The bytes after the id are buttons, X, Y and level. X = 0xFE stays 254 as the raw value and
// becomes -2 when scaled, while a level of 0xFF scales to 100. One pressed button leaves the other
// two usage slots zero.
TEST_F(HidUnpackReportTest, ValuesRawAndScaled) {
    OpenDevice(hid::testing::kMouseWithLevel);
    // Entries: buttons, then X, Y and the level.
    ASSERT_EQ(record.Input.DataCount, 4u);
    ASSERT_TRUE(Unpack({0x05, 0x01, 0xFE, 0x03, 0xFF}));
    EXPECT_EQ(UsagesOf(0), (std::vector<USAGE>{1, 0, 0}));
    EXPECT_EQ(record.Input.DataList[1].ValueData.Value, 0xFEu);
    EXPECT_EQ(record.Input.DataList[1].ValueData.ScaledValue, -2);
    EXPECT_EQ(record.Input.DataList[2].ValueData.ScaledValue, 3);
    EXPECT_EQ(record.Input.DataList[3].ValueData.ScaledValue, 100);
    for (ULONG i = 0; i < 4; ++i)
        EXPECT_EQ(record.Input.DataList[i].IsDataSet, 1);
}

TEST_F(HidUnpackReportTest, UnreadableValueStopsTheUnpackAndLeavesTheRestAlone) {
    OpenDevice(hid::testing::kMouseWithLevel);
    // Three bytes of a five-byte report. The X byte itself is present, but the length is checked
    // against the whole report, so X is the first value to fail.
    EXPECT_FALSE(Unpack({0x05, 0x01, 0xFE}));
    EXPECT_EQ(record.Input.DataList[1].Status, hid::HIDP_STATUS_INVALID_REPORT_LENGTH);
    EXPECT_EQ(record.Input.DataList[1].IsDataSet, 0);
    EXPECT_EQ(record.Input.DataList[2].IsDataSet, 0);
    EXPECT_EQ(record.Input.DataList[3].IsDataSet, 0);
    // This status is the one the entry held before the call, not the outcome of a read. Only
    // IsDataSet tells that the entry was never reached.
    EXPECT_EQ(record.Input.DataList[2].Status, hid::HIDP_STATUS_SUCCESS);
}

}  // namespace
}  // namespace device
