// Life of a HidChannel record: initialisation, opening with capabilities and data lists,
// closing and destruction.
#include <new>

#include "device/hid_channel.h"
#include "device/hid_path_number.h"
#include "platform/hid/file_io.h"
#include "platform/hid/hidd.h"
#include "platform/hid/hidp.h"
#include "platform/win/sync.h"

namespace device {

namespace {

// Picks the record's member for a report type, so that building and freeing can share one loop
// over kReportTypes.
HidReportTypeData* TypeData(HidChannel* record, HIDP_REPORT_TYPE type) {
    switch (type) {
        case hid::HidP_Input:
            return &record->Input;
        case hid::HidP_Output:
            return &record->Output;
        case hid::HidP_Feature:
            return &record->Feature;
    }
    // Reached only for a value outside the three cases, which kReportTypes does not contain.
    return &record->Input;
}

struct TypeCaps {
    USHORT reportLength;
    USHORT buttonCaps;
    USHORT valueCaps;
};

TypeCaps CapsOf(const HIDP_CAPS& caps, HIDP_REPORT_TYPE type) {
    switch (type) {
        case hid::HidP_Input:
            return {caps.InputReportByteLength, caps.NumberInputButtonCaps,
                    caps.NumberInputValueCaps};
        case hid::HidP_Output:
            return {caps.OutputReportByteLength, caps.NumberOutputButtonCaps,
                    caps.NumberOutputValueCaps};
        case hid::HidP_Feature:
            return {caps.FeatureReportByteLength, caps.NumberFeatureButtonCaps,
                    caps.NumberFeatureValueCaps};
    }
    return {};
}

// HidChannelReadCaps builds in this order and HidChannelFreeCaps walks the same list, so a type
// added here is both allocated and released.
constexpr HIDP_REPORT_TYPE kReportTypes[] = {hid::HidP_Input, hid::HidP_Output, hid::HidP_Feature};

// Builds one report type's buffer, capability arrays and data list; 0 when an allocation fails.
int ReadTypeCaps(HidChannel* record, HIDP_REPORT_TYPE type) {
    // A failure below returns with what was already allocated still in the record;
    // HidChannelReopen then releases it through CloseOpenHandle.
    HidReportTypeData* data = TypeData(record, type);
    const TypeCaps counts = CapsOf(record->Caps, type);
    // A count of 0 still gives a non-null pointer from new[], so a device without, say, feature
    // reports passes the null check, and null means only that memory ran out.
    data->ReportBuffer = new (std::nothrow) BYTE[counts.reportLength]();
    data->ButtonCaps = new (std::nothrow) HIDP_BUTTON_CAPS[counts.buttonCaps];
    data->ValueCaps = new (std::nothrow) HIDP_VALUE_CAPS[counts.valueCaps];
    if (data->ReportBuffer == nullptr || data->ButtonCaps == nullptr || data->ValueCaps == nullptr)
        return 0;
    USHORT buttons = counts.buttonCaps;
    // The three zeros (usage page, link collection, usage) are wildcards: the call returns the
    // capabilities of the whole report type.
    if (buttons != 0)
        hid::HidP_GetSpecificButtonCaps(type, 0, 0, 0, data->ButtonCaps, &buttons,
                                        record->PreparsedData);
    USHORT values = counts.valueCaps;
    if (values != 0)
        hid::HidP_GetSpecificValueCaps(type, 0, 0, 0, data->ValueCaps, &values,
                                       record->PreparsedData);

    ULONG valueCount = 0;
    for (USHORT i = 0; i < counts.valueCaps; ++i) {
        const HIDP_VALUE_CAPS& caps = data->ValueCaps[i];
        // A range counts once per usage, both ends included: UsageMin 0x30 and UsageMax 0x32 give
        // 3 entries, a single usage gives 1.
        valueCount +=
            caps.IsRange ? static_cast<ULONG>(caps.Range.UsageMax - caps.Range.UsageMin) + 1 : 1;
    }
    data->DataCount = counts.buttonCaps + valueCount;
    // The zero fill matters when a later allocation fails: entries not yet reached have IsButton
    // 0, so HidChannelFreeCaps does not take their bytes for a Usages pointer.
    data->DataList = new (std::nothrow) HidDataEntry[data->DataCount]();
    if (data->DataList == nullptr) {
        data->DataCount = 0;
        return 0;
    }

    // Shared by both loops, which puts the button entries first and the value entries after them.
    ULONG next = 0;
    for (USHORT i = 0; i < counts.buttonCaps; ++i) {
        const HIDP_BUTTON_CAPS& caps = data->ButtonCaps[i];
        HidDataEntry& entry = data->DataList[next++];
        entry.IsButton = 1;
        entry.Status = hid::HIDP_STATUS_SUCCESS;
        entry.UsagePage = caps.UsagePage;
        entry.ButtonData.UsageMin = caps.IsRange ? caps.Range.UsageMin : caps.NotRange.Usage;
        entry.ButtonData.UsageMax = caps.IsRange ? caps.Range.UsageMax : caps.NotRange.Usage;
        // The capacity depends on the report type and usage page, not on this entry's own range,
        // so two entries on one page each get room for the page's full list.
        entry.ButtonData.MaxUsageLength =
            hid::HidP_MaxUsageListLength(type, caps.UsagePage, record->PreparsedData);
        entry.ButtonData.Usages = new (std::nothrow) USAGE[entry.ButtonData.MaxUsageLength]();
        entry.ReportID = caps.ReportID;
        if (entry.ButtonData.Usages == nullptr)
            return 0;
    }
    for (USHORT i = 0; i < counts.valueCaps && next < data->DataCount; ++i) {
        const HIDP_VALUE_CAPS& caps = data->ValueCaps[i];
        const ULONG first = caps.IsRange ? caps.Range.UsageMin : caps.NotRange.Usage;
        const ULONG last = caps.IsRange ? caps.Range.UsageMax : caps.NotRange.Usage;
        // The counter is wider than USAGE: with a last usage of 0xFFFF it reaches 0x10000 and the
        // loop ends, where a 16-bit counter would wrap to 0. The test on next keeps the writes
        // inside the list.
        for (ULONG usage = first; usage <= last && next < data->DataCount; ++usage) {
            HidDataEntry& entry = data->DataList[next++];
            entry.IsButton = 0;
            entry.Status = hid::HIDP_STATUS_SUCCESS;
            entry.UsagePage = caps.UsagePage;
            entry.ValueData.Usage = static_cast<USAGE>(usage);
            entry.ReportID = caps.ReportID;
        }
    }
    return 1;
}

// Sets the closing mark, then ends every pending read and write through the stop event and
// waits until none is pending. The mark stays until EndClosing.
void BeginClosing(HidChannel* record) {
    std::unique_lock lock(record->Guard.Mutex);
    record->Guard.Closing = true;
    // The flags fall only in EndIo, so a thread that started a transfer must finish it before it
    // closes, reopens or suspends the same record; otherwise it waits here for itself.
    while (record->ReadPending != 0 || record->WritePending != 0) {
        // Auto-reset: one signal ends one waiter; signal again while another is still pending.
        win::SetEvent(record->StopEvent);
        // The wait gives up the mutex, which EndIo needs to clear its flag. As the mark was set
        // under that mutex, EndIo sees it and notifies.
        record->Guard.Idle.wait(lock);
    }
}

// Clears the closing mark and makes the open event say whether the open or close left a handle.
void EndClosing(HidChannel* record) {
    std::lock_guard lock(record->Guard.Mutex);
    record->Guard.Closing = false;
    if (record->File != nullptr)
        win::SetEvent(record->OpenEvent);
    else
        win::ResetEvent(record->OpenEvent);
}

// Overwrites the fields without releasing anything, so it is meant for a record that holds no
// handle, list or event.
void ClearPart(HidChannel* record) {
    record->PathList = nullptr;
    record->PathCount = 0;
    record->PathPosition = 0;
    record->ReadAccess = FALSE;
    record->WriteAccess = FALSE;
    record->Overlapped = FALSE;
    record->Exclusive = FALSE;
    record->File = nullptr;
    for (WCHAR& c : record->DevicePath)
        c = 0;
    record->PreparsedData = nullptr;
    record->Caps = HIDP_CAPS{};
    record->Attributes = HIDD_ATTRIBUTES{};
    record->Input = HidReportTypeData{};
    record->Output = HidReportTypeData{};
    record->Feature = HidReportTypeData{};
    record->InterfaceNumber = 0;
    record->CollectionNumber = 0;
    record->ReadEvent = nullptr;
    record->WriteEvent = nullptr;
    record->StopEvent = nullptr;
    record->OpenEvent = nullptr;
    record->ReadPending = 0;
    record->WritePending = 0;
    record->Guard.Closing = false;
}

// The handle is written under the guard, where BeginIo reads it.
void SetFile(HidChannel* record, HANDLE file) {
    std::lock_guard lock(record->Guard.Mutex);
    record->File = file;
}

// Closes the handle and frees the capabilities data; 0 when nothing was open. Only between
// BeginClosing and EndClosing, so no read or write can use the handle meanwhile.
int CloseOpenHandle(HidChannel* record) {
    HidChannelFreeCaps(record);
    // The field is cleared before the handle is closed, so the record never shows a handle that is
    // already gone.
    HANDLE file = record->File;
    if (file == nullptr)
        return 0;
    SetFile(record, nullptr);
    return hid::CloseHandle(file) ? 1 : 0;
}

}  // namespace

void HidChannelInit(HidChannel* record) {
    ClearPart(record);
    // There is one event and one pending flag per direction, so a record carries at most one read
    // and one write at a time. The events outlive a close and serve the next open.
    record->ReadEvent = win::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    record->WriteEvent = win::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    record->StopEvent = win::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    record->OpenEvent = win::CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

// The close comes first because it waits for pending transfers, which still use the events
// released below. A second call finds nulls and releases nothing.
void HidChannelDestroy(HidChannel* record) {
    HidChannelClose(record);
    HidFreeInterfaceList(record);
    for (HANDLE* event :
         {&record->ReadEvent, &record->WriteEvent, &record->StopEvent, &record->OpenEvent}) {
        if (*event != nullptr)
            win::CloseHandle(*event);
        *event = nullptr;
    }
}

int HidChannelOpen(HidChannel* record, const WCHAR* devicePath, BOOL read, BOOL write,
                   BOOL overlapped, BOOL exclusive) {
    if (devicePath == nullptr)
        return 0;
    size_t length = 0;
    // The scan stops one past the limit. With MAX_PATH 260, a path of 259 characters fits with its
    // terminator at index 259; a longer one stops at 260 and is refused, leaving the record and
    // its open handle as they were.
    while (length <= kHidChannelMaxPath && devicePath[length] != 0)
        ++length;
    if (length > kHidChannelMaxPath)
        return 0;
    // The arguments are kept in the record so that HidChannelReopen can repeat the open without
    // them.
    record->ReadAccess = read;
    record->WriteAccess = write;
    record->Overlapped = overlapped;
    record->Exclusive = exclusive;
    for (size_t i = 0; i < length; ++i)
        record->DevicePath[i] = devicePath[i];
    record->DevicePath[length] = 0;
    return HidChannelReopen(record);
}

int HidChannelReopen(HidChannel* record) {
    // The closing mark stays set until EndClosing at the bottom, so no transfer can start on the
    // new handle before its capabilities are complete.
    BeginClosing(record);
    CloseOpenHandle(record);
    // A signal left from the close must not end the first read on the new handle.
    win::ResetEvent(record->StopEvent);

    // With neither flag set the access stays 0, which still lets Windows answer queries about the
    // device but allows no reads or writes.
    DWORD access = 0;
    if (record->ReadAccess)
        access |= win::GENERIC_READ;
    if (record->WriteAccess)
        access |= win::GENERIC_WRITE;
    // Exclusive keeps out other writers only; others may still open the device for reading.
    const DWORD share =
        record->Exclusive ? win::FILE_SHARE_READ : win::FILE_SHARE_READ | win::FILE_SHARE_WRITE;
    HANDLE file = hid::CreateFileW(record->DevicePath, access, share, nullptr, win::OPEN_EXISTING,
                                   record->Overlapped ? win::FILE_FLAG_OVERLAPPED : 0, nullptr);
    int result = 0;
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, while the record uses null for "not
    // open", so the failure value must not be stored.
    if (file != win::INVALID_HANDLE_VALUE) {
        // Stored before the capabilities are read, because HidChannelReadCaps takes the handle
        // from the record.
        SetFile(record, file);
        if (HidChannelReadCaps(record)) {
            result = 1;
        } else {
            CloseOpenHandle(record);
        }
    }
    EndClosing(record);
    return result;
}

int HidChannelClose(HidChannel* record) {
    {
        // The lock ends with this block because BeginClosing takes the same mutex, which is not
        // recursive.
        std::lock_guard lock(record->Guard.Mutex);
        if (record->File == nullptr)
            return 0;
    }
    BeginClosing(record);
    const int result = CloseOpenHandle(record);
    EndClosing(record);
    return result;
}

void HidChannelSuspendIo(HidChannel* record) {
    // The mark is a flag, not a count: the first resume ends the suspension however often it was
    // requested, and so does a close of the open handle or a reopen in between.
    BeginClosing(record);
}

void HidChannelResumeIo(HidChannel* record) {
    // A stop signal that no transfer took must not end the next one.
    if (record->StopEvent != nullptr)
        win::ResetEvent(record->StopEvent);
    EndClosing(record);
}

// The order is fixed: HidP_GetCaps needs the preparsed data, and ReadTypeCaps needs both that and
// the counts in Caps. On failure the caller must free the partial result.
int HidChannelReadCaps(HidChannel* record) {
    if (!hid::HidD_GetPreparsedData(record->File, &record->PreparsedData))
        return 0;
    if (!hid::HidD_GetAttributes(record->File, &record->Attributes))
        return 0;
    // Unlike the two HidD calls, this one returns a status whose success value is not zero, so it
    // has to be compared, not tested as a boolean.
    if (hid::HidP_GetCaps(record->PreparsedData, &record->Caps) != hid::HIDP_STATUS_SUCCESS)
        return 0;
    for (HIDP_REPORT_TYPE type : kReportTypes) {
        if (!ReadTypeCaps(record, type))
            return 0;
    }
    // Windows puts these numbers in the device path, after "&mi_" for the USB interface and "&col"
    // for the top-level collection; the attributes and capabilities do not carry them.
    record->InterfaceNumber = HidPathHexNumber(record->DevicePath, "&mi_");
    record->CollectionNumber = HidPathHexNumber(record->DevicePath, "&col");
    return 1;
}

// Accepts a half-built or empty record, since deleting null does nothing, and resets each part so
// that a repeated call frees nothing twice.
void HidChannelFreeCaps(HidChannel* record) {
    for (HIDP_REPORT_TYPE type : kReportTypes) {
        HidReportTypeData* data = TypeData(record, type);
        delete[] data->ReportBuffer;
        if (data->DataList != nullptr) {
            for (ULONG i = 0; i < data->DataCount; ++i) {
                // ButtonData and ValueData share storage, so only a button entry holds a pointer
                // here. These arrays must go before the list that points to them.
                if (data->DataList[i].IsButton)
                    delete[] data->DataList[i].ButtonData.Usages;
            }
        }
        delete[] data->DataList;
        delete[] data->ButtonCaps;
        delete[] data->ValueCaps;
        *data = HidReportTypeData{};
    }
    if (record->PreparsedData != nullptr)
        hid::HidD_FreePreparsedData(record->PreparsedData);
    record->PreparsedData = nullptr;
}

}  // namespace device
