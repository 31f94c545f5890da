// The parsed description of one top-level collection: its report fields and capabilities. It is
// what the preparsed data holds and what the HidP_* calls and the input filter work from.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "platform/hid/hid_types.h"

namespace hid {

// A usage or a usage range as a local item of the descriptor gave it; page already resolved.
struct UsagePiece {
    USAGE page = 0;
    USAGE min = 0;
    USAGE max = 0;
    [[nodiscard]] std::uint32_t Size() const { return static_cast<std::uint32_t>(max - min) + 1; }
};

// Main-item data bits.
inline constexpr std::uint32_t kFieldConstant = 0x01;
inline constexpr std::uint32_t kFieldVariable = 0x02;
inline constexpr std::uint32_t kFieldRelative = 0x04;
inline constexpr std::uint32_t kFieldNullState = 0x40;

// Where a value usage sits: `field`'s elements from `firstElement`, one per usage of the range
// (a single usage may own several elements: a value array).
struct ValueSlot {
    std::size_t field = 0;
    UsagePiece usage;
    std::uint32_t firstElement = 0;
    std::uint32_t elementCount = 0;
};

// One Input, Output or Feature main item.
struct ReportField {
    HIDP_REPORT_TYPE type = HidP_Input;
    UCHAR reportId = 0;
    // Offset of the first element in bits, counted from the byte after the report id.
    std::uint32_t bitOffset = 0;
    USHORT bitSize = 0;
    USHORT count = 0;
    std::uint32_t flags = 0;
    std::vector<UsagePiece> usages;
    LONG logicalMin = 0;
    LONG logicalMax = 0;
    LONG physicalMin = 0;
    LONG physicalMax = 0;
    ULONG units = 0;
    ULONG unitsExp = 0;
    USHORT linkCollection = 0;
    USAGE linkUsagePage = 0;
    USAGE linkUsage = 0;
    // For a variable field: which usage each element has, worked out once.
    std::vector<ValueSlot> variableSlots;

    [[nodiscard]] bool IsConstant() const { return (flags & kFieldConstant) != 0; }
    [[nodiscard]] bool IsArray() const { return (flags & kFieldVariable) == 0; }
    // Arrays and one-bit variables are buttons; every other data field holds values.
    [[nodiscard]] bool IsButton() const { return IsArray() || bitSize == 1; }
};

struct CollectionModel {
    USAGE usagePage = 0;
    USAGE usage = 0;
    // Reports carry an id byte on the wire; without ids the id byte is added as 0 on reading.
    bool usesReportIds = false;
    USHORT linkCollectionNodes = 1;
    std::vector<ReportField> fields;
    std::array<USHORT, kReportTypeCount> reportByteLength{};
    std::array<std::set<UCHAR>, kReportTypeCount> reportIds;
    // Byte length of each report id's report, report-id byte included.
    std::array<std::map<UCHAR, USHORT>, kReportTypeCount> reportLengths;
    std::array<std::vector<HIDP_BUTTON_CAPS>, kReportTypeCount> buttonCaps;
    std::array<std::vector<HIDP_VALUE_CAPS>, kReportTypeCount> valueCaps;
    std::array<std::vector<ValueSlot>, kReportTypeCount> valueSlots;
};

}  // namespace hid
