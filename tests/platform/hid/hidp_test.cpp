// Capabilities queries and decoding of usages and values from reports.
#include "platform/hid/hidp.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "descriptor_samples.h"
#include "platform/hid/sim/sample_descriptors.h"
#include "support/param_name.h"

namespace hid {
namespace {

using testing::PreparsedFrom;

// Parses sample descriptors into preparsed data and checks what the HidP calls answer about them
// and about hand-made reports. PreparsedFrom supplies the data, Usages wraps the two-way length
// argument of HidP_GetUsages, and Bytes adapts a byte vector to the char pointer that the calls
// take. The expected numbers follow from the descriptor items, so a change to a sample descriptor
// means working them out again.
const char* Bytes(const std::vector<BYTE>& report) {
    return reinterpret_cast<const char*>(report.data());
}

// Returns the usages found, or an empty list on failure. An empty list can also mean that no
// control is active, so callers that care must look at the status.
std::vector<USAGE> Usages(PHIDP_PREPARSED_DATA pp, USAGE page, const std::vector<BYTE>& report,
                          NTSTATUS* status) {
    std::vector<USAGE> list(16, 0xFFFF);
    // In: the room in the list. Out: the number of usages.
    ULONG length = static_cast<ULONG>(list.size());
    *status = HidP_GetUsages(HidP_Input, page, 0, list.data(), &length, pp, Bytes(report),
                             static_cast<ULONG>(report.size()));
    list.resize(*status == HIDP_STATUS_SUCCESS ? length : 0);
    return list;
}

TEST(HidpTest, CapsReportLengthsAndCounts) {
    auto pp = PreparsedFrom(testing::kBootKeyboard);
    HIDP_CAPS caps;
    ASSERT_EQ(HidP_GetCaps(pp.get(), &caps), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(caps.UsagePage, 0x01);
    EXPECT_EQ(caps.Usage, 0x06);
    // One id byte, one of modifiers, one reserved and six key codes. The id byte counts even
    // though this descriptor declares no report id.
    EXPECT_EQ(caps.InputReportByteLength, 9);
    // The id byte plus five LED bits and three padding bits.
    EXPECT_EQ(caps.OutputReportByteLength, 2);
    // The modifier range and the key array make one entry each; the constant byte makes none.
    EXPECT_EQ(caps.NumberInputButtonCaps, 2);
    EXPECT_EQ(caps.NumberOutputButtonCaps, 1);
    EXPECT_EQ(caps.NumberInputValueCaps, 0);
    // Eight modifier bits and six array slots can each report one usage at the same time.
    EXPECT_EQ(HidP_MaxUsageListLength(HidP_Input, 0x07, pp.get()), 8u + 6u);
    EXPECT_EQ(HidP_MaxUsageListLength(HidP_Input, 0x0C, pp.get()), 0u);
}

TEST(HidpTest, SpecificCapsFilterAndReportShortBuffers) {
    auto pp = PreparsedFrom(testing::kMouseWithLevel);
    std::array<HIDP_VALUE_CAPS, 4> values{};
    USHORT n = static_cast<USHORT>(values.size());
    // Zero for page, collection and usage matches everything, here X, Y and the vendor level.
    EXPECT_EQ(HidP_GetSpecificValueCaps(HidP_Input, 0, 0, 0, values.data(), &n, pp.get()),
              HIDP_STATUS_SUCCESS);
    EXPECT_EQ(n, 3);
    n = 1;
    // Page and usage together leave only Y, so room for one entry is enough.
    EXPECT_EQ(HidP_GetSpecificValueCaps(HidP_Input, 0x01, 0, 0x31, values.data(), &n, pp.get()),
              HIDP_STATUS_SUCCESS);
    EXPECT_EQ(values[0].NotRange.Usage, 0x31);
    n = 1;
    EXPECT_EQ(HidP_GetSpecificValueCaps(HidP_Input, 0, 0, 0, values.data(), &n, pp.get()),
              HIDP_STATUS_BUFFER_TOO_SMALL);
    // On a short buffer the count becomes the number of entries needed.
    EXPECT_EQ(n, 3);
    std::array<HIDP_BUTTON_CAPS, 2> buttons{};
    n = 2;
    // The mouse declares no output items, so nothing can match.
    EXPECT_EQ(HidP_GetSpecificButtonCaps(HidP_Output, 0, 0, 0, buttons.data(), &n, pp.get()),
              HIDP_STATUS_USAGE_NOT_FOUND);
}

TEST(HidpTest, KeyboardReportGivesModifierAndKeyUsages) {
    auto pp = PreparsedFrom(testing::kBootKeyboard);
    // id 0 | modifiers: Left Shift | reserved | keys: a, b, empty slots
    const std::vector<BYTE> report = {0x00, 0x02, 0x00, 0x04, 0x05, 0x00, 0x00, 0x00, 0x00};
    NTSTATUS status = 0;
    // Bit 1 of the modifier byte gives 0xE0 + 1 = 0xE1. The array slots give 4 and 5, and the zero
    // slots are left out although 0 lies within the declared usage range.
    EXPECT_EQ(Usages(pp.get(), 0x07, report, &status), (std::vector<USAGE>{0xE1, 0x04, 0x05}));
    EXPECT_EQ(status, HIDP_STATUS_SUCCESS);

    std::array<USAGE, 2> small{};
    ULONG length = 2;
    EXPECT_EQ(
        HidP_GetUsages(HidP_Input, 0x07, 0, small.data(), &length, pp.get(), Bytes(report), 9),
        HIDP_STATUS_BUFFER_TOO_SMALL);
    // The length now tells how many entries a second call would need.
    EXPECT_EQ(length, 3u);
}

TEST(HidpTest, ConsumerArrayReportsTheCodeAsUsage) {
    auto pp = PreparsedFrom(sim::kConsumerEventDescriptor);
    NTSTATUS status = 0;
    // The code is little-endian after the id byte: 0x01, 0x04 is 0x401.
    EXPECT_EQ(Usages(pp.get(), 0x0C, {0x03, 0x01, 0x04}, &status), (std::vector<USAGE>{0x401}));
    EXPECT_EQ(Usages(pp.get(), 0x0C, {0x03, 0xFF, 0x06}, &status), (std::vector<USAGE>{0x6FF}));
    // 0 names no control; a value beyond the logical maximum is no usage either.
    EXPECT_EQ(Usages(pp.get(), 0x0C, {0x03, 0x00, 0x00}, &status), std::vector<USAGE>{});
    EXPECT_EQ(status, HIDP_STATUS_SUCCESS);
    // 0x0700 is one above the maximum of 0x6FF; it is dropped without an error.
    EXPECT_EQ(Usages(pp.get(), 0x0C, {0x03, 0x00, 0x07}, &status), std::vector<USAGE>{});
    EXPECT_EQ(status, HIDP_STATUS_SUCCESS);
}

struct StatusCase {
    const char* name;
    std::vector<BYTE> report;
    USAGE page;
    NTSTATUS status;
};

class GetUsagesStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(GetUsagesStatusTest, Status) {
    auto pp = PreparsedFrom(sim::kConsumerEventDescriptor);
    NTSTATUS status = 0;
    Usages(pp.get(), GetParam().page, GetParam().report, &status);
    EXPECT_EQ(status, GetParam().status);
}

// Each case spoils one thing: the id is 4 instead of 3, the last byte of the code is missing, or
// the page is not declared.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetUsagesStatusTest,
    ::testing::Values(
        StatusCase{"OtherReportId", {0x04, 0x01, 0x04}, 0x0C, HIDP_STATUS_INCOMPATIBLE_REPORT_ID},
        StatusCase{"ShortReport", {0x03, 0x01}, 0x0C, HIDP_STATUS_INVALID_REPORT_LENGTH},
        StatusCase{"PageNotInCollection", {0x03, 0x01, 0x04}, 0x09, HIDP_STATUS_USAGE_NOT_FOUND}),
    test_support::ParamName());

TEST(HidpTest, ValuesRawAndScaled) {
    auto pp = PreparsedFrom(testing::kMouseWithLevel);
    // id 5 | buttons 1 and 3 | X = -2 | Y = 5 | level 128
    const std::vector<BYTE> report = {0x05, 0x05, 0xFE, 0x05, 0x80};
    NTSTATUS status = 0;
    // The button byte 0x05 has bits 0 and 2 set, which are usages 1 and 3 as the range starts at
    // 1.
    EXPECT_EQ(Usages(pp.get(), 0x09, report, &status), (std::vector<USAGE>{1, 3}));
    ULONG raw = 0;
    EXPECT_EQ(HidP_GetUsageValue(HidP_Input, 0x01, 0, 0x30, &raw, pp.get(), Bytes(report), 5),
              HIDP_STATUS_SUCCESS);
    // The raw value is the plain bit field, with no sign extension.
    EXPECT_EQ(raw, 0xFEu);
    LONG scaled = 0;
    EXPECT_EQ(
        HidP_GetScaledUsageValue(HidP_Input, 0x01, 0, 0x30, &scaled, pp.get(), Bytes(report), 5),
        HIDP_STATUS_SUCCESS);
    // Scaling reads the field as signed because the logical minimum is negative, so 0xFE becomes
    // -2. With no physical range declared, the logical value is the result.
    EXPECT_EQ(scaled, -2);
    EXPECT_EQ(
        HidP_GetScaledUsageValue(HidP_Input, 0x01, 0, 0x31, &scaled, pp.get(), Bytes(report), 5),
        HIDP_STATUS_SUCCESS);
    EXPECT_EQ(scaled, 5);
    EXPECT_EQ(
        HidP_GetScaledUsageValue(HidP_Input, 0xFF00, 0, 0x20, &scaled, pp.get(), Bytes(report), 5),
        HIDP_STATUS_SUCCESS);
    // Logical 0..255 maps to physical 0..100 with the fraction cut off: 12800 / 255 gives 50.
    EXPECT_EQ(scaled, 128 * 100 / 255);
    EXPECT_EQ(HidP_GetUsageValue(HidP_Input, 0x01, 0, 0x38, &raw, pp.get(), Bytes(report), 5),
              HIDP_STATUS_USAGE_NOT_FOUND);
    const std::vector<BYTE> otherId = {0x06, 0, 0, 0, 0};
    EXPECT_EQ(HidP_GetUsageValue(HidP_Input, 0x01, 0, 0x30, &raw, pp.get(), Bytes(otherId), 5),
              HIDP_STATUS_INCOMPATIBLE_REPORT_ID);
}

TEST(HidpTest, ValueArrayReadsItsFirstElement) {
    auto pp = PreparsedFrom(sim::kVendorCommandDescriptor);
    std::vector<BYTE> report(64, 0);
    report[0] = 4;
    // The two elements differ, so the result shows which of them was read.
    report[1] = 0x3A;
    report[2] = 0x77;
    ULONG raw = 0;
    EXPECT_EQ(HidP_GetUsageValue(HidP_Input, 0xFF1C, 0, 0x01, &raw, pp.get(), Bytes(report), 64),
              HIDP_STATUS_SUCCESS);
    EXPECT_EQ(raw, 0x3Au);
}

TEST(HidpTest, ForeignPointerIsNotPreparsedData) {
    HIDP_PREPARSED_DATA fake;
    // A tag other than the default marks the structure as foreign.
    fake.tag = 0;
    HIDP_CAPS caps;
    EXPECT_EQ(HidP_GetCaps(&fake, &caps), HIDP_STATUS_INVALID_PREPARSED_DATA);
    EXPECT_EQ(HidP_GetCaps(nullptr, &caps), HIDP_STATUS_INVALID_PREPARSED_DATA);
    // This call has no status to return, so bad data counts as no usages.
    EXPECT_EQ(HidP_MaxUsageListLength(HidP_Input, 0, nullptr), 0u);
}

}  // namespace
}  // namespace hid
