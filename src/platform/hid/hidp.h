// The HidP_* calls: capabilities of a collection and the usages and values inside its reports.
// Usage page 0, link collection 0 and usage 0 are wildcards where the calls take them. Every call
// returns one of the status codes of hidp_status.h.
#pragma once

#include "platform/hid/hid_types.h"
#include "platform/hid/hidp_status.h"

namespace hid {

// SUCCESS or INVALID_PREPARSED_DATA.
NTSTATUS HidP_GetCaps(PHIDP_PREPARSED_DATA preparsed, HIDP_CAPS* caps);

// Copies the matching entries; *length holds the room on entry and the entries found on return
// (BUFFER_TOO_SMALL when more matched than fitted). SUCCESS, USAGE_NOT_FOUND (none matched),
// BUFFER_TOO_SMALL, INVALID_REPORT_TYPE, INVALID_PREPARSED_DATA.
NTSTATUS HidP_GetSpecificButtonCaps(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection,
                                    USAGE usage, HIDP_BUTTON_CAPS* caps, USHORT* length,
                                    PHIDP_PREPARSED_DATA preparsed);
NTSTATUS HidP_GetSpecificValueCaps(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection,
                                   USAGE usage, HIDP_VALUE_CAPS* caps, USHORT* length,
                                   PHIDP_PREPARSED_DATA preparsed);

// How many button usages one report of the type can hold at most (page 0: every page); 0 for
// bad arguments.
ULONG HidP_MaxUsageListLength(HIDP_REPORT_TYPE type, USAGE usagePage,
                              PHIDP_PREPARSED_DATA preparsed);

// The usages of `usagePage` that are on in the report (set bits, and array entries naming a
// usage). `report[0]` is the report id. *length: room on entry, usages found on return.
// SUCCESS, BUFFER_TOO_SMALL (the list holds the first ones), USAGE_NOT_FOUND (no button of that
// page in any report), INCOMPATIBLE_REPORT_ID (none in this report), INVALID_REPORT_LENGTH,
// INVALID_REPORT_TYPE, INVALID_PREPARSED_DATA.
NTSTATUS HidP_GetUsages(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection,
                        USAGE* usageList, ULONG* length, PHIDP_PREPARSED_DATA preparsed,
                        const char* report, ULONG reportLength);

// The raw value of a value usage (the first element when the usage is a value array).
// SUCCESS, USAGE_NOT_FOUND, INCOMPATIBLE_REPORT_ID, INVALID_REPORT_LENGTH, INVALID_REPORT_TYPE,
// INVALID_PREPARSED_DATA.
NTSTATUS HidP_GetUsageValue(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection,
                            USAGE usage, ULONG* value, PHIDP_PREPARSED_DATA preparsed,
                            const char* report, ULONG reportLength);

// The value scaled from the logical to the physical range (logical when no physical range is
// given). Besides the codes of HidP_GetUsageValue: NULL, VALUE_OUT_OF_RANGE, BAD_LOG_PHY_VALUES.
NTSTATUS HidP_GetScaledUsageValue(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection,
                                  USAGE usage, LONG* value, PHIDP_PREPARSED_DATA preparsed,
                                  const char* report, ULONG reportLength);

}  // namespace hid
