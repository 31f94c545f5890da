// The descriptor parser against real-world shaped descriptors, and its refusal of broken ones.
#include "platform/hid/report_descriptor.h"

#include <gtest/gtest.h>

#include <vector>

#include "descriptor_samples.h"
#include "platform/hid/sim/sample_descriptors.h"
#include "support/param_name.h"

namespace hid {
namespace {

// Hands raw HID report descriptor bytes to ParseReportDescriptor and checks the models it builds,
// one for each top-level collection. Items set running state such as usage page, report size and
// count, and a main item turns that state into fields and capabilities, so what is compared here
// is the outcome: lengths, ids, usage ranges and bit offsets. Report lengths are in bytes and
// include the leading id byte: 64 below is one id byte plus 63 values of 8 bits. Refused input
// gives an error and no collections.
TEST(ReportDescriptorTest, VendorCommandCollectionHas64ByteReportsWithId4) {
    DescriptorParse parsed = ParseReportDescriptor(sim::kVendorCommandDescriptor);
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed.collections.size(), 1u);
    const CollectionModel& m = parsed.collections[0];
    EXPECT_EQ(m.usagePage, 0xFF1C);
    EXPECT_EQ(m.usage, 0x92);
    EXPECT_TRUE(m.usesReportIds);
    EXPECT_EQ(m.reportByteLength[HidP_Input], 64);
    EXPECT_EQ(m.reportByteLength[HidP_Output], 64);
    // A direction without any item has length 0; the id byte is added only where there is a
    // report.
    EXPECT_EQ(m.reportByteLength[HidP_Feature], 0);
    // The 63 values share one usage, so they form a single capability with a ReportCount, not 63
    // capabilities.
    ASSERT_EQ(m.valueCaps[HidP_Input].size(), 1u);
    const HIDP_VALUE_CAPS& v = m.valueCaps[HidP_Input][0];
    EXPECT_EQ(v.ReportID, 4);
    EXPECT_FALSE(v.IsRange);
    EXPECT_EQ(v.NotRange.Usage, 1);
    EXPECT_EQ(v.ReportCount, 63);
    EXPECT_EQ(v.BitSize, 8);
    EXPECT_EQ(v.LogicalMax, 255);
    EXPECT_TRUE(m.buttonCaps[HidP_Input].empty());
    EXPECT_EQ(m.valueCaps[HidP_Output].size(), 1u);
}

TEST(ReportDescriptorTest, ConsumerArrayIsOneRangedButtonCapability) {
    DescriptorParse parsed = ParseReportDescriptor(sim::kConsumerEventDescriptor);
    ASSERT_TRUE(parsed.ok());
    const CollectionModel& m = parsed.collections.at(0);
    EXPECT_EQ(m.usagePage, 0x0C);
    EXPECT_EQ(m.usage, 0x01);
    // One id byte plus two data bytes: usages up to 0x6FF need 11 bits, more than one byte can
    // hold.
    EXPECT_EQ(m.reportByteLength[HidP_Input], 3);
    ASSERT_EQ(m.buttonCaps[HidP_Input].size(), 1u);
    const HIDP_BUTTON_CAPS& b = m.buttonCaps[HidP_Input][0];
    EXPECT_EQ(b.UsagePage, 0x0C);
    EXPECT_EQ(b.ReportID, 3);
    EXPECT_TRUE(b.IsRange);
    EXPECT_EQ(b.Range.UsageMin, 0x000);
    EXPECT_EQ(b.Range.UsageMax, 0x6FF);
    EXPECT_TRUE(m.valueCaps[HidP_Input].empty());
}

TEST(ReportDescriptorTest, BootKeyboardLayout) {
    DescriptorParse parsed = ParseReportDescriptor(testing::kBootKeyboard);
    ASSERT_TRUE(parsed.ok());
    const CollectionModel& m = parsed.collections.at(0);
    EXPECT_EQ(m.usagePage, 0x01);
    EXPECT_EQ(m.usage, 0x06);
    EXPECT_FALSE(m.usesReportIds);
    // The report-id byte counts even without report ids.
    EXPECT_EQ(m.reportByteLength[HidP_Input], 9);
    // One byte of LED bits plus the id byte. The input length of 9 is reached the same way: 8
    // modifier bits, 8 reserved bits and 6 keys of 8 bits make 64 bits, or 8 bytes, plus one.
    EXPECT_EQ(m.reportByteLength[HidP_Output], 2);
    ASSERT_EQ(m.buttonCaps[HidP_Input].size(), 2u);
    EXPECT_EQ(m.buttonCaps[HidP_Input][0].Range.UsageMin, 0xE0);
    EXPECT_EQ(m.buttonCaps[HidP_Input][0].Range.UsageMax, 0xE7);
    EXPECT_EQ(m.buttonCaps[HidP_Input][1].Range.UsageMax, 0x65);
    EXPECT_EQ(m.buttonCaps[HidP_Input][1].ReportCount, 6);
    ASSERT_EQ(m.buttonCaps[HidP_Output].size(), 1u);
    EXPECT_EQ(m.buttonCaps[HidP_Output][0].UsagePage, 0x08);
    // The reserved byte takes up room in the report but is constant padding, so it must not show
    // up as a value.
    EXPECT_TRUE(m.valueCaps[HidP_Input].empty());
    // Modifiers at bit 0, reserved byte at 8, keys at 16.
    ASSERT_EQ(m.fields.size(), 5u);
    // Modifiers and reserved byte fill bits 0 to 15. The keys are the third input part yet sit at
    // index 4, so the list also holds fields that do not advance the input offset.
    EXPECT_EQ(m.fields[4].bitOffset, 16u);
}

TEST(ReportDescriptorTest, NestedCollectionsAndValueCaps) {
    DescriptorParse parsed = ParseReportDescriptor(testing::kMouseWithLevel);
    ASSERT_TRUE(parsed.ok());
    const CollectionModel& m = parsed.collections.at(0);
    // The top-level collection is node 0 and the one nested in it node 1, which is where the
    // buttons below belong.
    EXPECT_EQ(m.linkCollectionNodes, 2);
    EXPECT_EQ(m.reportByteLength[HidP_Input], 5);
    ASSERT_EQ(m.buttonCaps[HidP_Input].size(), 1u);
    EXPECT_EQ(m.buttonCaps[HidP_Input][0].LinkCollection, 1);
    // X and Y are listed usages: one capability each; then the level.
    ASSERT_EQ(m.valueCaps[HidP_Input].size(), 3u);
    EXPECT_EQ(m.valueCaps[HidP_Input][0].NotRange.Usage, 0x30);
    // Logical minimums are signed: a data byte of 0x81 means -127, and reading it unsigned would
    // give 129.
    EXPECT_EQ(m.valueCaps[HidP_Input][0].LogicalMin, -127);
    EXPECT_FALSE(m.valueCaps[HidP_Input][0].IsAbsolute);
    EXPECT_EQ(m.valueCaps[HidP_Input][1].NotRange.Usage, 0x31);
    EXPECT_EQ(m.valueCaps[HidP_Input][2].UsagePage, 0xFF00);
    EXPECT_EQ(m.valueCaps[HidP_Input][2].PhysicalMax, 100);
}

TEST(ReportDescriptorTest, EachTopLevelCollectionIsItsOwnModel) {
    // Both descriptors end up in one byte stream, so state left by the first is still in force
    // when the second starts. The second must still come out with its own id 3 and length 3, not
    // mixed with the 64 bytes of the first.
    std::vector<BYTE> both(sim::kVendorCommandDescriptor.begin(),
                           sim::kVendorCommandDescriptor.end());
    both.insert(both.end(), sim::kConsumerEventDescriptor.begin(),
                sim::kConsumerEventDescriptor.end());
    DescriptorParse parsed = ParseReportDescriptor(both);
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed.collections.size(), 2u);
    EXPECT_EQ(parsed.collections[0].reportIds[HidP_Input], std::set<UCHAR>{4});
    EXPECT_EQ(parsed.collections[1].reportIds[HidP_Input], std::set<UCHAR>{3});
    EXPECT_EQ(parsed.collections[1].reportByteLength[HidP_Input], 3);
}

TEST(ReportDescriptorTest, LongItemsAreSkipped) {
    // A long item is the prefix 0xFE, a data size, a tag and then the data: here size 2, so five
    // bytes in all. Skipping one byte too few or too many would make the parser read the keyboard
    // descriptor out of step.
    std::vector<BYTE> bytes = {0xFE, 0x02, 0x10, 0xAA, 0xBB};
    bytes.insert(bytes.end(), testing::kBootKeyboard.begin(), testing::kBootKeyboard.end());
    DescriptorParse parsed = ParseReportDescriptor(bytes);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.collections.at(0).reportByteLength[HidP_Input], 9);
}

// One descriptor to be refused. The bytes are the whole input, so the error expected is the first
// one the parser meets.
struct BrokenCase {
    const char* name;
    std::vector<BYTE> bytes;
    DescriptorError error;
};

class BrokenDescriptorTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenDescriptorTest, IsRefusedWithItsReason) {
    DescriptorParse parsed = ParseReportDescriptor(GetParam().bytes);
    EXPECT_EQ(parsed.error, GetParam().error);
    // No half-built model may get out, even where a collection was already opened before the fault
    // showed.
    EXPECT_TRUE(parsed.collections.empty());
}

// The cut-off cases announce more data than follows: 0x09 wants one byte and has none, and the
// long item wants 8 and has one. ReportTooLong asks for 65025 bits outside any collection, and the
// length is still the error reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDescriptorTest,
    ::testing::Values(
        BrokenCase{"ItemDataCutOff", {0x05, 0x01, 0x09}, DescriptorError::kTruncated},
        BrokenCase{"LongItemCutOff", {0xFE, 0x08, 0x00, 0x01}, DescriptorError::kTruncated},
        BrokenCase{"EndWithoutCollection", {0xC0}, DescriptorError::kUnbalancedCollection},
        BrokenCase{
            "CollectionLeftOpen", {0x09, 0x01, 0xA1, 0x01}, DescriptorError::kUnbalancedCollection},
        BrokenCase{"PopWithoutPush", {0xB4}, DescriptorError::kUnbalancedPushPop},
        BrokenCase{"ReportIdZero", {0x85, 0x00}, DescriptorError::kInvalidReportId},
        // 255 x 255 bits is far beyond any report.
        BrokenCase{"ReportTooLong",
                   {0x75, 0xFF, 0x95, 0xFF, 0x81, 0x02},
                   DescriptorError::kReportTooLong}),
    test_support::ParamName());

TEST(ReportDescriptorTest, UsagesPerItemAreBounded) {
    std::vector<BYTE> bytes = {0xA1, 0x01};
    // The bound is inclusive, so this adds one usage more than the limit. The collection stays
    // open on purpose: if the usages were accepted, the parse would end in kUnbalancedCollection
    // instead.
    for (std::size_t i = 0; i <= kMaxUsagePieces; ++i) {
        bytes.push_back(0x09);
        bytes.push_back(0x01);
    }
    DescriptorParse parsed = ParseReportDescriptor(bytes);
    EXPECT_EQ(parsed.error, DescriptorError::kTooManyUsages);
}

TEST(ReportDescriptorTest, PushAndPopRestoreGlobals) {
    const std::vector<BYTE> bytes = {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01,  // consumer collection
                                     0x75, 0x08, 0x95, 0x01,              // size 8, count 1
                                     0xA4,                                // Push
                                     0x75, 0x10, 0x95, 0x02,              // size 16, count 2
                                     0x09, 0x05, 0x81, 0x02,              // 32 bits of input
                                     0xB4,                    // Pop: size 8, count 1 again
                                     0x09, 0x06, 0x81, 0x02,  // 8 bits of input
                                     0xC0};
    DescriptorParse parsed = ParseReportDescriptor(bytes);
    ASSERT_TRUE(parsed.ok());
    const CollectionModel& m = parsed.collections.at(0);
    // The first field takes 2 x 16 = 32 bits, so the second starts at bit 32 and, after the Pop,
    // is 8 bits wide. Together that is 40 bits, 5 bytes plus the id byte. Had the Pop restored
    // nothing, the second would take 32 bits as well and the length would be 9.
    ASSERT_EQ(m.fields.size(), 2u);
    EXPECT_EQ(m.fields[1].bitSize, 8);
    EXPECT_EQ(m.fields[1].bitOffset, 32u);
    EXPECT_EQ(m.reportByteLength[HidP_Input], 1 + 5);
}

}  // namespace
}  // namespace hid
