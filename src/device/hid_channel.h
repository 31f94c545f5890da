// HidChannel: the record of one HID interface (enumeration, open with capabilities and data
// lists, overlapped reads and writes bounded by a time-out and stop events, unpacking of
// reports into usages and values) and the plain functions that work on it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/hid/hid_types.h"
#include "platform/hid/hidp_status.h"
#include "platform/win/constants.h"

namespace device {

using hid::HIDD_ATTRIBUTES;
using hid::HIDP_BUTTON_CAPS;
using hid::HIDP_CAPS;
using hid::HIDP_REPORT_TYPE;
using hid::HIDP_VALUE_CAPS;
using hid::PHIDP_PREPARSED_DATA;
using hid::USAGE;
using win::BOOL;
using win::BYTE;
using win::DWORD;
using win::HANDLE;
using win::LONG;
using win::NTSTATUS;
using win::UCHAR;
using win::ULONG;
using win::USHORT;
using win::WCHAR;
#pragma push_macro("TRUE")
#pragma push_macro("FALSE")
#undef TRUE
#undef FALSE
using win::FALSE;
using win::TRUE;
#pragma pop_macro("TRUE")
#pragma pop_macro("FALSE")

struct HidButtonData {
    USAGE UsageMin;
    USAGE UsageMax;
    ULONG MaxUsageLength;  // capacity of Usages
    USAGE* Usages;         // zero-terminated when shorter than the capacity
};

struct HidValueData {
    USAGE Usage;
    ULONG Value;
    LONG ScaledValue;
};

// One element of a data list: a button entry per button-capabilities entry, then a value entry
// per value usage.
struct HidDataEntry {
    BYTE IsButton;
    USHORT UsagePage;
    NTSTATUS Status;  // of the last HidP call made for the entry
    UCHAR ReportID;
    BYTE IsDataSet;  // 1 once HidUnpackReport filled the entry
    union {
        HidButtonData ButtonData;
        HidValueData ValueData;
    };
};

// What the record keeps per report type (input, output, feature).
struct HidReportTypeData {
    BYTE* ReportBuffer;  // the type's report byte length, zero-filled
    HidDataEntry* DataList;
    ULONG DataCount;
    HIDP_BUTTON_CAPS* ButtonCaps;
    HIDP_VALUE_CAPS* ValueCaps;
};

// Makes "is the record open" and "a read/write is pending" one step, so that a read started on
// a record that is closed or being closed returns 0 without touching its buffers.
struct HidChannelGuard {
    std::mutex Mutex;
    std::condition_variable Idle;  // a pending flag went to 0 while Closing
    bool Closing = false;
};

// A plain record owned by value by its user; never copied once initialised.
struct HidChannel {
    WCHAR** PathList;
    ULONG PathCount;
    ULONG PathPosition;
    BOOL ReadAccess;
    BOOL WriteAccess;
    BOOL Overlapped;
    BOOL Exclusive;
    HANDLE File;
    WCHAR DevicePath[win::MAX_PATH];
    PHIDP_PREPARSED_DATA PreparsedData;
    HIDP_CAPS Caps;
    HIDD_ATTRIBUTES Attributes;
    HidReportTypeData Input;
    HidReportTypeData Output;
    HidReportTypeData Feature;
    ULONG InterfaceNumber;
    ULONG CollectionNumber;
    HANDLE ReadEvent;
    HANDLE WriteEvent;
    HANDLE StopEvent;
    // Manual reset, signalled exactly while the record holds an open handle: a reader with
    // nothing to read blocks on it instead of polling for the open.
    HANDLE OpenEvent;
    std::atomic<ULONG> ReadPending;
    std::atomic<ULONG> WritePending;
    HidChannelGuard Guard;
};

// Longest device path HidChannelOpen accepts (the path field holds it and its terminator).
constexpr size_t kHidChannelMaxPath = win::MAX_PATH - 1;

// Results: 1 for success, 0 for failure unless stated.
void HidChannelInit(HidChannel* record);
void HidChannelDestroy(HidChannel* record);
int HidEnumerateInterfaces(HidChannel* record);
// Null at the end of the list or when there is none.
const WCHAR* HidNextInterfacePath(HidChannel* record);
void HidFreeInterfaceList(HidChannel* record);
int HidChannelOpen(HidChannel* record, const WCHAR* devicePath, BOOL read, BOOL write,
                   BOOL overlapped, BOOL exclusive);
int HidChannelReopen(HidChannel* record);
// The result of closing the handle; 0 when none was open. The path list stays.
int HidChannelClose(HidChannel* record);
// Ends the transfers pending on the record (they fail) and refuses new ones until
// HidChannelResumeIo, the handle staying open: for whoever must take the lock an exchange on the
// record holds, which could otherwise take that exchange's time-outs.
void HidChannelSuspendIo(HidChannel* record);
void HidChannelResumeIo(HidChannel* record);
// 1 only when the read (write) completed; a time-out, a stop (the record's or `callerStop`) or a
// failure gives 0 with a byte count of 0.
int HidChannelRead(HidChannel* record, BYTE* buffer, DWORD length, DWORD* bytesRead,
                   DWORD timeoutMs, HANDLE callerStop = nullptr);
int HidChannelWrite(HidChannel* record, const BYTE* buffer, DWORD length, DWORD* bytesWritten,
                    DWORD timeoutMs, HANDLE callerStop = nullptr);
// One overlapped transfer split into its start and its end, for a thread that waits for the
// transfers of many records at once instead of blocking in each. From a start that went pending
// to its finish the record counts the transfer as pending (a close waits for it and sets the
// record's StopEvent), and the OVERLAPPED and buffer stay in use: the caller keeps both alive
// and finishes on the thread that started.
struct HidTransfer {
    hid::OVERLAPPED Overlapped;
    HANDLE File = nullptr;
    std::atomic<ULONG>* Pending = nullptr;
    DWORD Count = 0;  // bytes moved, once ended with 1
};
// How the wait for a pending transfer ended.
enum class HidTransferEnd { kIoEnded, kTimedOut, kStopped };
// HidChannelStartRead / HidChannelStartWrite: 1 ended with success, 0 failed or refused (the
// record is closed or closing), kHidTransferPending still running: its I/O event
// (record->ReadEvent / WriteEvent) is set when it ends.
constexpr int kHidTransferPending = -1;
int HidChannelStartRead(HidChannel* record, HidTransfer* transfer, BYTE* buffer, DWORD length);
int HidChannelStartWrite(HidChannel* record, HidTransfer* transfer, const BYTE* buffer,
                         DWORD length);
// Ends a pending transfer after its wait: with kIoEnded its outcome is read, otherwise it is
// cancelled and collected (a time-out still counts a transfer that ended meanwhile, as
// HidChannelRead does). 1 only for success.
int HidChannelFinishTransfer(HidChannel* record, HidTransfer* transfer, HidTransferEnd end);
// Fills the entries of the report's report id (report[0]); false at the first value entry whose
// value cannot be read.
bool HidUnpackReport(HidDataEntry* dataList, const BYTE* report, ULONG reportLength,
                     HIDP_REPORT_TYPE reportType, ULONG dataCount,
                     PHIDP_PREPARSED_DATA preparsedData);

// Internal steps, exposed for their own tests.
int HidCollectInterfacePaths(HidChannel* record);
int HidChannelReadCaps(HidChannel* record);
void HidChannelFreeCaps(HidChannel* record);

}  // namespace device
