// Our HID report-descriptor parser: turns a device's descriptor into one model per top-level
// collection, with the report layout and the capabilities Windows would report for it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/hid/collection_model.h"

namespace hid {

enum class DescriptorError {
    kNone,
    kTruncated,             // an item runs past the end
    kUnbalancedCollection,  // End Collection without Collection, or a collection left open
    kUnbalancedPushPop,     // Pop without Push
    kInvalidReportId,       // Report ID 0
    kReportTooLong,         // a report beyond kMaxReportBytes, or an absurd size or count
    kTooManyUsages,         // more usages in one main item than kMaxUsagePieces
};

// Limits that keep a hostile or broken descriptor from costing unbounded memory.
inline constexpr std::size_t kMaxReportBytes = 4096;
inline constexpr std::size_t kMaxUsagePieces = 1024;

struct [[nodiscard]] DescriptorParse {
    DescriptorError error = DescriptorError::kNone;
    std::size_t offset = 0;  // where the error was found
    std::vector<CollectionModel> collections;
    [[nodiscard]] bool ok() const { return error == DescriptorError::kNone; }
};

DescriptorParse ParseReportDescriptor(std::span<const BYTE> descriptor);

// The usage of element `element` of a variable field, or of array value `value` of an array
// field; false when the element or value names no usage.
[[nodiscard]] bool VariableElementUsage(const ReportField& field, std::uint32_t element,
                                        UsagePiece* usage);
[[nodiscard]] bool ArrayValueUsage(const ReportField& field, LONG value, UsagePiece* usage);

}  // namespace hid
