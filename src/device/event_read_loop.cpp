// The event read loop and its event code extraction.
#include "device/event_read_loop.h"

#include <mutex>
#include <vector>

#include "platform/win/constants.h"

namespace device {

namespace {

enum class RecordState {
    kClosed,    // no handle: wait for the open
    kNotReady,  // a handle, but nothing to read from it yet
    kReadable,
};

// Under the record's lock, since a close frees what describes the report.
RecordState CheckRecord(const EventRecordRef& ref, DWORD& length) {
    std::lock_guard lock(*ref.lock);
    if (ref.record->File == nullptr)
        return RecordState::kClosed;
    if (ref.open->load() == 0)
        return RecordState::kNotReady;
    length = ref.record->Caps.InputReportByteLength;
    return length == 0 ? RecordState::kNotReady : RecordState::kReadable;
}

bool StoppedWithin(HANDLE stop, DWORD ms) {
    return win::WaitForSingleObject(stop, ms) != win::WAIT_TIMEOUT;
}

// Blocks until the record opens or `stop` is signalled; true for the stop (which wins a tie).
bool IdleUntilOpened(const HidChannel& record, HANDLE stop) {
    if (record.OpenEvent == nullptr)
        return StoppedWithin(stop, kEventRetryMs);
    const HANDLE handles[] = {stop, record.OpenEvent};
    return win::WaitForMultipleObjects(2, handles, FALSE, win::INFINITE) != win::WAIT_OBJECT_0 + 1;
}

}  // namespace

std::optional<USHORT> TakeEventCode(HidChannel& record, const BYTE* report, DWORD length) {
    HidReportTypeData& input = record.Input;
    if (input.DataList == nullptr || input.DataCount == 0)
        return std::nullopt;
    // Entries of another report id keep what an earlier report put there; only an entry this
    // report fills may give the code.
    for (ULONG i = 0; i < input.DataCount; ++i)
        input.DataList[i].IsDataSet = 0;
    HidUnpackReport(input.DataList, report, length, hid::HidP_Input, input.DataCount,
                    record.PreparsedData);
    const HidDataEntry& first = input.DataList[0];
    if (!first.IsButton || !first.IsDataSet)
        return std::nullopt;
    const HidButtonData& buttons = first.ButtonData;
    if (buttons.Usages == nullptr || buttons.MaxUsageLength == 0 || buttons.Usages[0] == 0)
        return std::nullopt;
    return static_cast<USHORT>(buttons.Usages[0]);
}

DWORD RunEventReadLoop(const EventRecordRef& ref, HANDLE stop, const EventCodeHandler& onCode) {
    std::vector<BYTE> report;
    bool lastReadFailed = false;
    while (!StoppedWithin(stop, 0)) {
        DWORD length = 0;
        const RecordState state = CheckRecord(ref, length);
        if (state == RecordState::kClosed) {
            lastReadFailed = false;
            if (IdleUntilOpened(*ref.record, stop))
                break;
            continue;
        }
        // A read that failed on a record still open (a device I/O error) is not retried at once.
        if (state == RecordState::kNotReady || lastReadFailed) {
            lastReadFailed = false;
            if (StoppedWithin(stop, kEventRetryMs))
                break;
            continue;
        }
        report.assign(length, 0);
        DWORD bytesRead = 0;
        // No lock around the read: a close of the record or the stop event ends it.
        if (!HidChannelRead(ref.record, report.data(), length, &bytesRead, win::INFINITE, stop)) {
            lastReadFailed = true;
            continue;
        }
        std::optional<USHORT> code;
        {
            std::lock_guard lock(*ref.lock);
            if (ref.open->load() == 0)
                continue;
            code = TakeEventCode(*ref.record, report.data(), bytesRead);
        }
        // Handed on without the lock: the handler may wait for the interface thread, which may
        // be taking the lock to close this record.
        if (code && onCode)
            onCode(*code);
    }
    return 0;
}

}  // namespace device
