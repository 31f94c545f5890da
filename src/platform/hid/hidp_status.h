// Status codes of the HidP_* calls, with their Windows values (callers store and compare them).
#pragma once

#include "platform/win/types.h"

namespace hid {

constexpr win::NTSTATUS HidpStatus(win::DWORD value) {
    return static_cast<win::NTSTATUS>(value);
}

// The call did what was asked.
inline constexpr win::NTSTATUS HIDP_STATUS_SUCCESS = HidpStatus(0x00110000);
// The value is the field's null value (outside its logical range, and the field has a null state).
inline constexpr win::NTSTATUS HIDP_STATUS_NULL = HidpStatus(0x80110001);
// The preparsed-data pointer does not name preparsed data.
inline constexpr win::NTSTATUS HIDP_STATUS_INVALID_PREPARSED_DATA = HidpStatus(0xC0110001);
// The report type is not input, output or feature.
inline constexpr win::NTSTATUS HIDP_STATUS_INVALID_REPORT_TYPE = HidpStatus(0xC0110002);
// The report is shorter than the collection's report byte length of that type.
inline constexpr win::NTSTATUS HIDP_STATUS_INVALID_REPORT_LENGTH = HidpStatus(0xC0110003);
// No field of the collection has the usage (or usage page) asked for.
inline constexpr win::NTSTATUS HIDP_STATUS_USAGE_NOT_FOUND = HidpStatus(0xC0110004);
// The value lies outside the field's logical range and the field has no null state.
inline constexpr win::NTSTATUS HIDP_STATUS_VALUE_OUT_OF_RANGE = HidpStatus(0xC0110005);
// Logical or physical range unusable for scaling.
inline constexpr win::NTSTATUS HIDP_STATUS_BAD_LOG_PHY_VALUES = HidpStatus(0xC0110006);
// The caller's list is too short; the length argument says how many are needed.
inline constexpr win::NTSTATUS HIDP_STATUS_BUFFER_TOO_SMALL = HidpStatus(0xC0110007);
// The usage exists, but in reports with another report id than the report's first byte.
inline constexpr win::NTSTATUS HIDP_STATUS_INCOMPATIBLE_REPORT_ID = HidpStatus(0xC011000A);

}  // namespace hid
