// Overlapped reads and writes on a HidChannel record, bounded by a time-out and stop events.
#include "device/hid_channel.h"
#include "platform/hid/file_io.h"
#include "platform/win/last_error.h"
#include "platform/win/sync.h"

namespace device {

namespace {

// Checks that the record is open and not being closed and marks the call pending, in one step;
// null when the call must not start.
HANDLE BeginIo(HidChannel* record, std::atomic<ULONG>& pending) {
    std::lock_guard lock(record->Guard.Mutex);
    if (record->File == nullptr || record->Guard.Closing)
        return nullptr;
    pending = 1;
    return record->File;
}

void EndIo(HidChannel* record, std::atomic<ULONG>& pending) {
    bool closing;
    {
        std::lock_guard lock(record->Guard.Mutex);
        pending = 0;
        closing = record->Guard.Closing;
    }
    // Only a close waits for the pending flags, and it marks the record first: a transfer's end
    // wakes nobody otherwise.
    if (closing)
        record->Guard.Idle.notify_all();
}

// Waits for the I/O event, the stop events or the time-out.
HidTransferEnd WaitIo(HANDLE ioEvent, HANDLE recordStop, HANDLE callerStop, DWORD timeoutMs) {
    HANDLE handles[3];
    DWORD n = 0;
    handles[n++] = recordStop;
    if (callerStop != nullptr)
        handles[n++] = callerStop;
    handles[n++] = ioEvent;
    const DWORD waited = win::WaitForMultipleObjects(n, handles, FALSE, timeoutMs);
    if (waited == win::WAIT_OBJECT_0 + n - 1)
        return HidTransferEnd::kIoEnded;
    return waited == win::WAIT_TIMEOUT ? HidTransferEnd::kTimedOut : HidTransferEnd::kStopped;
}

// The outcome of a pending transfer once its wait ended. When the I/O did not complete, it is
// cancelled and waited for, so that neither the OVERLAPPED nor the buffer is in use afterwards.
// An I/O that completed while the time-out was being handled still counts: its report was taken
// from the device's queue and would otherwise be lost.
BOOL CollectIo(HANDLE file, hid::OVERLAPPED* ov, HidTransferEnd end, DWORD* count) {
    if (end == HidTransferEnd::kIoEnded)
        return hid::GetOverlappedResult(file, ov, count, TRUE);
    hid::CancelIo(file);
    DWORD late = 0;
    const BOOL completed = hid::GetOverlappedResult(file, ov, &late, TRUE);
    if (end == HidTransferEnd::kTimedOut && completed) {
        *count = late;
        return TRUE;
    }
    return FALSE;
}

// Starts one overlapped transfer with `start` (ReadFile or WriteFile on the file, the OVERLAPPED
// and the count). A transfer that ended inside the call (a queued report, a simulated device)
// has its count already: no wait and no second look at its outcome.
template <typename Start>
int StartIo(HidChannel* record, std::atomic<ULONG>& pending, HANDLE ioEvent, HidTransfer* transfer,
            Start&& start) {
    transfer->Count = 0;
    HANDLE file = BeginIo(record, pending);
    if (file == nullptr)
        return 0;
    transfer->File = file;
    transfer->Pending = &pending;
    transfer->Overlapped = hid::OVERLAPPED{};
    transfer->Overlapped.hEvent = ioEvent;
    const BOOL result = start(file, &transfer->Overlapped, &transfer->Count);
    if (!result && win::GetLastError() == win::ERROR_IO_PENDING)
        return kHidTransferPending;
    if (!result)
        transfer->Count = 0;
    EndIo(record, pending);
    return result ? 1 : 0;
}

int FinishIo(HidChannel* record, HidTransfer* transfer, HidTransferEnd end) {
    const BOOL result = CollectIo(transfer->File, &transfer->Overlapped, end, &transfer->Count);
    if (!result)
        transfer->Count = 0;
    EndIo(record, *transfer->Pending);
    return result ? 1 : 0;
}

// One transfer awaited under the time-out and stop events when it did not end at once; the
// count only on success.
template <typename Start>
int RunIo(HidChannel* record, std::atomic<ULONG>& pending, HANDLE ioEvent, HANDLE callerStop,
          DWORD timeoutMs, DWORD* transferred, Start&& start) {
    HidTransfer transfer;
    int result = StartIo(record, pending, ioEvent, &transfer, start);
    if (result == kHidTransferPending) {
        result =
            FinishIo(record, &transfer, WaitIo(ioEvent, record->StopEvent, callerStop, timeoutMs));
    }
    if (transferred != nullptr)
        *transferred = result == 1 ? transfer.Count : 0;
    return result;
}

auto ReadStart(BYTE* buffer, DWORD length) {
    return [=](HANDLE file, hid::OVERLAPPED* ov, DWORD* count) {
        return hid::ReadFile(file, buffer, length, count, ov);
    };
}

auto WriteStart(const BYTE* buffer, DWORD length) {
    return [=](HANDLE file, hid::OVERLAPPED* ov, DWORD* count) {
        return hid::WriteFile(file, buffer, length, count, ov);
    };
}

}  // namespace

int HidChannelStartRead(HidChannel* record, HidTransfer* transfer, BYTE* buffer, DWORD length) {
    return StartIo(record, record->ReadPending, record->ReadEvent, transfer,
                   ReadStart(buffer, length));
}

int HidChannelStartWrite(HidChannel* record, HidTransfer* transfer, const BYTE* buffer,
                         DWORD length) {
    return StartIo(record, record->WritePending, record->WriteEvent, transfer,
                   WriteStart(buffer, length));
}

int HidChannelFinishTransfer(HidChannel* record, HidTransfer* transfer, HidTransferEnd end) {
    return FinishIo(record, transfer, end);
}

int HidChannelRead(HidChannel* record, BYTE* buffer, DWORD length, DWORD* bytesRead,
                   DWORD timeoutMs, HANDLE callerStop) {
    return RunIo(record, record->ReadPending, record->ReadEvent, callerStop, timeoutMs, bytesRead,
                 ReadStart(buffer, length));
}

int HidChannelWrite(HidChannel* record, const BYTE* buffer, DWORD length, DWORD* bytesWritten,
                    DWORD timeoutMs, HANDLE callerStop) {
    return RunIo(record, record->WritePending, record->WriteEvent, callerStop, timeoutMs,
                 bytesWritten, WriteStart(buffer, length));
}

}  // namespace device
