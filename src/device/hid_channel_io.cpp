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
    {
        std::lock_guard lock(record->Guard.Mutex);
        pending = 0;
    }
    record->Guard.Idle.notify_all();
}

// Waits for the I/O event, the stop events or the time-out. When the I/O did not complete, it is
// cancelled and waited for, so that neither the OVERLAPPED nor the buffer is in use afterwards.
// An I/O that completed while the time-out was being handled still counts: its report was taken
// from the device's queue and would otherwise be lost.
BOOL AwaitIo(HANDLE file, hid::OVERLAPPED* ov, HANDLE ioEvent, HANDLE recordStop, HANDLE callerStop,
             DWORD timeoutMs, DWORD* count) {
    HANDLE handles[3];
    DWORD n = 0;
    handles[n++] = recordStop;
    if (callerStop != nullptr)
        handles[n++] = callerStop;
    handles[n++] = ioEvent;
    const DWORD waited = win::WaitForMultipleObjects(n, handles, FALSE, timeoutMs);
    if (waited == win::WAIT_OBJECT_0 + n - 1)
        return hid::GetOverlappedResult(file, ov, count, TRUE);
    hid::CancelIo(file);
    DWORD late = 0;
    const BOOL completed = hid::GetOverlappedResult(file, ov, &late, TRUE);
    if (waited == win::WAIT_TIMEOUT && completed) {
        *count = late;
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int HidChannelRead(HidChannel* record, BYTE* buffer, DWORD length, DWORD* bytesRead,
                   DWORD timeoutMs, HANDLE callerStop) {
    if (bytesRead != nullptr)
        *bytesRead = 0;
    HANDLE file = BeginIo(record, record->ReadPending);
    if (file == nullptr)
        return 0;
    hid::OVERLAPPED ov;
    ov.hEvent = record->ReadEvent;
    DWORD count = 0;
    BOOL result = FALSE;
    if (hid::ReadFile(file, buffer, length, nullptr, &ov) ||
        win::GetLastError() == win::ERROR_IO_PENDING) {
        result =
            AwaitIo(file, &ov, record->ReadEvent, record->StopEvent, callerStop, timeoutMs, &count);
    }
    if (bytesRead != nullptr)
        *bytesRead = result ? count : 0;
    EndIo(record, record->ReadPending);
    return result ? 1 : 0;
}

int HidChannelWrite(HidChannel* record, const BYTE* buffer, DWORD length, DWORD* bytesWritten,
                    DWORD timeoutMs) {
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    HANDLE file = BeginIo(record, record->WritePending);
    if (file == nullptr)
        return 0;
    hid::OVERLAPPED ov;
    ov.hEvent = record->WriteEvent;
    DWORD count = 0;
    BOOL result = FALSE;
    if (hid::WriteFile(file, buffer, length, nullptr, &ov) ||
        win::GetLastError() == win::ERROR_IO_PENDING) {
        result =
            AwaitIo(file, &ov, record->WriteEvent, record->StopEvent, nullptr, timeoutMs, &count);
    }
    if (bytesWritten != nullptr)
        *bytesWritten = result ? count : 0;
    EndIo(record, record->WritePending);
    return result ? 1 : 0;
}

}  // namespace device
