// Descriptors come from devices: mutated ones must parse or be refused, and the HidP calls over
// whatever parsed must stay inside the report, under the sanitizers.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "descriptor_samples.h"
#include "platform/hid/hidp.h"
#include "platform/hid/sim/sample_descriptors.h"

namespace hid {
namespace {

// Damages sample descriptors at random, parses them, and runs the usage and value queries over
// each collection of those that parse. Exercise wraps a collection in preparsed data and decodes a
// report of random bytes. It ignores the status of the decoding calls, because random data may
// rightly be refused; what counts is that returned lengths fit the list and that memory accesses
// stay in bounds.
void Exercise(const CollectionModel& model, std::mt19937& random) {
    HIDP_PREPARSED_DATA data;
    data.model = model;
    HIDP_CAPS caps;
    ASSERT_EQ(HidP_GetCaps(&data, &caps), HIDP_STATUS_SUCCESS);
    // The extra byte keeps report[0] valid even for a collection whose input report length is 0.
    std::vector<char> report(caps.InputReportByteLength + 1u);
    for (char& c : report)
        c = static_cast<char>(random());
    // A declared report id goes first, so that decoding is not cut short by an id mismatch.
    if (!model.reportIds[HidP_Input].empty())
        report[0] = static_cast<char>(*model.reportIds[HidP_Input].begin());
    // One spare entry keeps the list non-empty when the collection has no input usages.
    std::vector<USAGE> usages(HidP_MaxUsageListLength(HidP_Input, 0, &data) + 1);
    for (const auto& b : model.buttonCaps[HidP_Input]) {
        // Set anew for each call, which overwrites it with a count.
        ULONG length = static_cast<ULONG>(usages.size());
        HidP_GetUsages(HidP_Input, b.UsagePage, 0, usages.data(), &length, &data, report.data(),
                       static_cast<ULONG>(report.size()));
        EXPECT_LE(length, usages.size());
    }
    for (const auto& v : model.valueCaps[HidP_Input]) {
        ULONG raw = 0;
        LONG scaled = 0;
        HidP_GetUsageValue(HidP_Input, v.UsagePage, 0, v.Range.UsageMax, &raw, &data, report.data(),
                           static_cast<ULONG>(report.size()));
        HidP_GetScaledUsageValue(HidP_Input, v.UsagePage, 0, v.Range.UsageMin, &scaled, &data,
                                 report.data(), static_cast<ULONG>(report.size()));
    }
}

TEST(DescriptorRobustnessTest, MutatedDescriptorsAreParsedOrRefusedSafely) {
    const std::vector<std::vector<BYTE>> seeds = {
        {testing::kBootKeyboard.begin(), testing::kBootKeyboard.end()},
        {testing::kMouseWithLevel.begin(), testing::kMouseWithLevel.end()},
        {testing::kTwoConsumerArrays.begin(), testing::kTwoConsumerArrays.end()},
        {sim::kVendorCommandDescriptor.begin(), sim::kVendorCommandDescriptor.end()},
    };
    // The fixed seed gives the same mutations in each run, so a failure can be reproduced.
    std::mt19937 random(20261217);
    int parsed = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<BYTE> bytes = seeds[random() % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % bytes.size();
            // Overwrite, remove or insert one byte; the last two also shift all the bytes after
            // it.
            switch (random() % 3) {
                case 0:
                    bytes[at] = static_cast<BYTE>(random());
                    break;
                case 1:
                    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
                    break;
                default:
                    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                 static_cast<BYTE>(random()));
            }
            // At least one byte must remain, or the modulo of the next edit would divide by zero.
            if (bytes.empty())
                bytes.push_back(0xC0);
        }
        DescriptorParse result = ParseReportDescriptor(bytes);
        if (!result.ok())
            continue;
        // Counted so that a parser refusing nearly everything fails the test instead of passing it
        // idly.
        ++parsed;
        for (const CollectionModel& model : result.collections)
            Exercise(model, random);
    }
    // Most single-byte changes still leave a descriptor that parses.
    EXPECT_GT(parsed, 40);
}

}  // namespace
}  // namespace hid
