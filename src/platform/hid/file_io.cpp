// CreateFileW and the I/O calls on HID interface handles.
#include "platform/hid/file_io.h"

#include <memory>

#include "platform/hid/backend.h"
#include "platform/hid/device_path.h"
#include "platform/hid/hid_file.h"
#include "platform/hid/report_descriptor.h"
#include "platform/win/constants.h"
#include "platform/win/last_error.h"

namespace hid {

namespace {

// Turns a device path into an open handle and passes calls on that handle to the HidFile behind
// it. Opening narrows step by step: the path is parsed, a backend claims it, the backend describes
// the interface, and the parsed report descriptor yields the one collection the file serves. Only
// then is a HidFile built, which joins the sharing table and connects to the device if it was
// opened with access rights, and is registered last. The I/O calls look the object up by handle
// and forward to it, while GetOverlappedResult keeps just the operation record and waits on that.
HANDLE OpenFailed(DWORD error) {
    win::SetLastError(error);
    return win::INVALID_HANDLE_VALUE;
}

// Counts up to the terminating zero with no upper bound, so callers must rule out null first and
// pass terminated text.
std::size_t PathLength(const WCHAR* path) {
    std::size_t n = 0;
    while (path[n] != 0)
        ++n;
    return n;
}

// The first installed backend that claims the path; null for none.
std::shared_ptr<Backend> BackendOf(const DevicePathParts& parts) {
    for (const auto& candidate : InstalledBackends()) {
        if (candidate->Claims(parts))
            return candidate;
    }
    return nullptr;
}

}  // namespace

// Describes the interface anew on each call, so the answer follows the device's present state. A
// null `identity` asks only whether it is there; on failure `identity` is left untouched, and no
// last error is set here.
bool GetInterfaceIdentity(const WCHAR* path, std::string* identity) {
    if (path == nullptr)
        return false;
    const auto parts = ParseDevicePath(std::u16string(path, PathLength(path)));
    std::shared_ptr<Backend> backend = parts ? BackendOf(*parts) : nullptr;
    if (!backend)
        return false;
    DescribeResult described = backend->Describe(*parts);
    if (described.error != win::ERROR_SUCCESS)
        return false;
    if (identity != nullptr)
        *identity = std::move(described.description.nodeIdentity);
    return true;
}

HANDLE CreateFileW(const WCHAR* path, DWORD access, DWORD share, win::SECURITY_ATTRIBUTES*,
                   DWORD disposition, DWORD flags, HANDLE) {
    if (path == nullptr || disposition != win::OPEN_EXISTING)
        return OpenFailed(win::ERROR_INVALID_PARAMETER);
    const std::u16string text(path, PathLength(path));
    const auto parts = ParseDevicePath(text);
    if (!parts)
        return OpenFailed(win::ERROR_FILE_NOT_FOUND);
    std::shared_ptr<Backend> backend = BackendOf(*parts);
    if (!backend)
        return OpenFailed(win::ERROR_FILE_NOT_FOUND);

    DescribeResult described = backend->Describe(*parts);
    if (described.error != win::ERROR_SUCCESS)
        return OpenFailed(described.error);
    DescriptorParse parsed = ParseReportDescriptor(described.description.descriptor);
    if (!parsed.ok())
        return OpenFailed(win::ERROR_GEN_FAILURE);
    // The index counts from 0: with two parsed collections, 0 and 1 pass and 2 is refused. The
    // check guards the element access below.
    if (described.description.collectionIndex >= parsed.collections.size())
        return OpenFailed(win::ERROR_FILE_NOT_FOUND);

    HIDD_ATTRIBUTES attributes;
    attributes.Size = sizeof(HIDD_ATTRIBUTES);
    attributes.VendorID = described.description.vendorId;
    attributes.ProductID = described.description.productId;
    attributes.VersionNumber = described.description.versionNumber;
    // Other access bits are dropped, so a request made only of those turns into a probe with
    // access 0.
    access &= win::GENERIC_READ | win::GENERIC_WRITE;
    auto file = std::make_shared<HidFile>(
        text, access, share, (flags & win::FILE_FLAG_OVERLAPPED) != 0, attributes,
        std::move(parsed.collections[described.description.collectionIndex]));
    if (access != 0) {
        // Sharing is settled before the backend is asked to connect, so a conflicting open never
        // gets that far. JoinSharing has already set the last error.
        if (!file->JoinSharing())
            return win::INVALID_HANDLE_VALUE;
        ConnectResult connected =
            backend->Connect(*parts, (access & win::GENERIC_WRITE) != 0, file.get());
        // Returning here drops the file, and its destructor takes the entry made by JoinSharing
        // out of the table again.
        if (connected.error != win::ERROR_SUCCESS)
            return OpenFailed(connected.error);
        file->Attach(std::move(connected.connection));
    }
    win::SetLastError(win::ERROR_SUCCESS);
    return win::RegisterHandle(std::move(file));
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD length, DWORD* bytesRead, OVERLAPPED* overlapped) {
    auto object = win::LookupHandleAs<HidFile>(file);
    if (!object)
        return FALSE;
    return object->Read(buffer, length, bytesRead, overlapped);
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD length, DWORD* bytesWritten,
               OVERLAPPED* overlapped) {
    auto object = win::LookupHandleAs<HidFile>(file);
    if (!object)
        return FALSE;
    return object->Write(buffer, length, bytesWritten, overlapped);
}

BOOL GetOverlappedResult(HANDLE file, OVERLAPPED* overlapped, DWORD* bytes, BOOL wait) {
    if (overlapped == nullptr) {
        win::SetLastError(win::ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::shared_ptr<IoOperation> op;
    {
        // This block ends the reference to the file before any wait. If it were kept, closing the
        // handle could not run the destructor that aborts pending operations.
        auto object = win::LookupHandleAs<HidFile>(file);
        if (!object)
            return FALSE;
        op = object->FindOperation(overlapped);
    }
    // An operation no longer listed has ended, and the look-up saw its end under the kernel
    // lock: its outcome can be read without taking the lock again.
    if (!op)
        return OverlappedOutcome(*overlapped, bytes);
    // The file is not held while waiting: closing it ends the operation.
    std::unique_lock lock(win::detail::KernelMutex());
    // The state is read under the kernel lock because FinishLocked changes it there. An operation
    // that ended since the look-up passes this check and gives its outcome.
    if (!wait && op->state != IoOperation::State::kDone) {
        win::SetLastError(win::ERROR_IO_INCOMPLETE);
        return FALSE;
    }
    WaitForOperationLocked(lock, op);
    return OverlappedOutcome(*overlapped, bytes);
}

BOOL CancelIo(HANDLE file) {
    auto object = win::LookupHandleAs<HidFile>(file);
    if (!object)
        return FALSE;
    return object->Cancel();
}

}  // namespace hid
