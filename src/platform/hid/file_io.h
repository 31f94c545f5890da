// Opening HID interfaces by path and the overlapped reads and writes on them. Handles are win
// handles: win::CloseHandle closes them, and pending reads of a closed handle end aborted.
#pragma once

#include <string>

#include "platform/hid/hid_types.h"
#include "platform/win/handle.h"

namespace win {
struct SECURITY_ATTRIBUTES;
}

namespace hid {

using win::CloseHandle;

// Opens the interface a device path names. access: GENERIC_READ and/or GENERIC_WRITE, or 0 for
// a probe that only answers whether the interface is present (it succeeds while other handles
// hold the device, and reads and writes nothing). share: FILE_SHARE_READ / FILE_SHARE_WRITE,
// checked against the path's other open handles. disposition must be OPEN_EXISTING;
// FILE_FLAG_OVERLAPPED makes reads and writes overlapped. On failure INVALID_HANDLE_VALUE and
// the last error: ERROR_FILE_NOT_FOUND (no such interface, or gone), ERROR_SHARING_VIOLATION,
// ERROR_ACCESS_DENIED (the device node refuses us), ERROR_INVALID_PARAMETER, ERROR_GEN_FAILURE
// (the device's report descriptor does not parse).
HANDLE CreateFileW(const WCHAR* path, DWORD access, DWORD share, win::SECURITY_ATTRIBUTES* security,
                   DWORD disposition, DWORD flags, HANDLE templateFile);

// The identity of the interface a device path names now (see InterfaceDescription::nodeIdentity);
// false when it is not there.
bool GetInterfaceIdentity(const WCHAR* path, std::string* identity);

// Reads one input report of the handle's collection, oldest first; each handle receives every
// input report of its collection. The buffer must hold the input report byte length. Overlapped:
// TRUE when a buffered report was taken at once (the event is set too), else FALSE with
// ERROR_IO_PENDING and the event set on completion. Errors: ERROR_ACCESS_DENIED (no read access),
// ERROR_INVALID_USER_BUFFER, ERROR_DEVICE_NOT_CONNECTED, ERROR_INVALID_HANDLE.
BOOL ReadFile(HANDLE file, void* buffer, DWORD length, DWORD* bytesRead, OVERLAPPED* overlapped);

// Writes one output report, report id first; a buffer shorter than the report is padded with
// zeros. Same completion rules as ReadFile. Errors: ERROR_ACCESS_DENIED, ERROR_INVALID_USER_BUFFER
// (empty or longer than the output report byte length), ERROR_INVALID_PARAMETER (a report id the
// collection does not have), ERROR_DEVICE_NOT_CONNECTED, ERROR_GEN_FAILURE (the device refused it).
BOOL WriteFile(HANDLE file, const void* buffer, DWORD length, DWORD* bytesWritten,
               OVERLAPPED* overlapped);

// The outcome of an overlapped operation; with `wait` blocks until it has ended. FALSE with
// ERROR_IO_INCOMPLETE while it runs and `wait` is FALSE, or with the operation's error
// (ERROR_OPERATION_ABORTED after CancelIo, ERROR_DEVICE_NOT_CONNECTED, ...).
BOOL GetOverlappedResult(HANDLE file, OVERLAPPED* overlapped, DWORD* bytes, BOOL wait);

// Ends every operation the calling thread started on the handle with ERROR_OPERATION_ABORTED;
// when it returns, none of them uses its buffer or OVERLAPPED any more.
BOOL CancelIo(HANDLE file);

}  // namespace hid
