// Unpacking a report into the entries of a data list.
#include "device/hid_channel.h"
#include "platform/hid/hidp.h"

namespace device {

namespace {

// Fills the entries of a data list from one raw HID report. HidUnpackReport walks the list, takes
// the entries whose ReportID matches the report's first byte and leaves the rest untouched. Value
// entries get their raw and scaled values there; button entries go through UnpackButtons, which
// keeps only usages within the entry's own range. Each entry handled holds the status of its last
// parser call.
void UnpackButtons(HidDataEntry& entry, const BYTE* report, ULONG reportLength,
                   HIDP_REPORT_TYPE reportType, PHIDP_PREPARSED_DATA preparsedData) {
    HidButtonData& button = entry.ButtonData;
    const ULONG capacity = button.MaxUsageLength;
    ULONG length = capacity;
    entry.Status =
        hid::HidP_GetUsages(reportType, entry.UsagePage, 0, button.Usages, &length, preparsedData,
                            reinterpret_cast<const char*>(report), reportLength);
    if (button.Usages == nullptr)
        return;
    if (entry.Status != hid::HIDP_STATUS_SUCCESS) {
        // Usages of an earlier report must not pass for this one's.
        for (ULONG i = 0; i < capacity; ++i)
            button.Usages[i] = 0;
        return;
    }
    // The parser reports the whole usage page, so the array is compacted in place to this entry's
    // range. With range 1 to 5, usages 7, 2, 4 become 2, 4, 0: the zero ends the list, and a full
    // array gets none.
    ULONG kept = 0;
    for (ULONG i = 0; i < length && i < capacity; ++i) {
        const USAGE usage = button.Usages[i];
        if (usage >= button.UsageMin && usage <= button.UsageMax)
            button.Usages[kept++] = usage;
    }
    if (kept < capacity)
        button.Usages[kept] = 0;
}

}  // namespace

bool HidUnpackReport(HidDataEntry* dataList, const BYTE* report, ULONG reportLength,
                     HIDP_REPORT_TYPE reportType, ULONG dataCount,
                     PHIDP_PREPARSED_DATA preparsedData) {
    if (dataList == nullptr || report == nullptr || reportLength == 0)
        return true;
    const UCHAR reportId = report[0];
    for (ULONG i = 0; i < dataCount; ++i) {
        HidDataEntry& entry = dataList[i];
        if (entry.ReportID != reportId)
            continue;
        if (entry.IsButton) {
            UnpackButtons(entry, report, reportLength, reportType, preparsedData);
        } else {
            HidValueData& value = entry.ValueData;
            entry.Status = hid::HidP_GetUsageValue(
                reportType, entry.UsagePage, 0, value.Usage, &value.Value, preparsedData,
                reinterpret_cast<const char*>(report), reportLength);
            // A failed value read ends the walk, leaving IsDataSet as it was and later entries
            // unread; a failed button read shows only in Status.
            if (entry.Status != hid::HIDP_STATUS_SUCCESS)
                return false;
            entry.Status = hid::HidP_GetScaledUsageValue(
                reportType, entry.UsagePage, 0, value.Usage, &value.ScaledValue, preparsedData,
                reinterpret_cast<const char*>(report), reportLength);
        }
        entry.IsDataSet = 1;
    }
    return true;
}

}  // namespace device
