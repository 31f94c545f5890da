// Device information sets over the installed backends.
#include "platform/hid/setupapi.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid/backend.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/last_error.h"

namespace hid {

namespace {

// Presents the HID interfaces of the installed backends through the SetupDi call sequence.
// SetupDiGetClassDevsW gathers the backends' paths into a set and registers it as a handle; the
// enumeration call hands out a member's index in the caller's data, and the detail call turns that
// index back into a path. The paths are const once the set is built, so an index keeps its meaning
// until the set is destroyed, whatever is plugged meanwhile. A process-wide hook can fail these
// steps with a chosen error.
class DeviceInfoSet final : public win::KernelObject {
  public:
    explicit DeviceInfoSet(std::vector<std::u16string> found) : paths(std::move(found)) {}
    const std::vector<std::u16string> paths;
};

struct FaultState {
    std::mutex mutex;
    EnumerationFault fault;
};

FaultState& Faults() {
    // Allocated once and not deleted, so the hook and its mutex stay usable even while static
    // objects are being destroyed.
    static FaultState* state = new FaultState;
    return *state;
}

DWORD InjectedFault(EnumerationStep step, DWORD memberIndex) {
    EnumerationFault fault;
    {
        FaultState& s = Faults();
        std::lock_guard lock(s.mutex);
        // The hook is copied under the lock but called after its release, so a hook may call
        // SetEnumerationFault itself without deadlocking.
        fault = s.fault;
    }
    return fault ? fault(step, memberIndex) : 0;
}

BOOL FailSetup(DWORD error) {
    win::SetLastError(error);
    return FALSE;
}

constexpr std::size_t kPathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);

}  // namespace

EnumerationFault SetEnumerationFault(EnumerationFault fault) {
    FaultState& s = Faults();
    std::lock_guard lock(s.mutex);
    // After the swap the parameter holds the previous hook, which lets a test restore it later.
    std::swap(s.fault, fault);
    return fault;
}

HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, const WCHAR*, HWND, DWORD flags) {
    if (DWORD error = InjectedFault(EnumerationStep::kClassDevs, 0)) {
        win::SetLastError(error);
        return win::INVALID_HANDLE_VALUE;
    }
    std::vector<std::u16string> paths;
    const bool hidInterfaces = classGuid != nullptr && *classGuid == kHidInterfaceClassGuid &&
                               (flags & DIGCF_DEVICEINTERFACE) != 0;
    if (hidInterfaces) {
        for (const auto& backend : InstalledBackends()) {
            for (auto& path : backend->EnumeratePaths())
                paths.push_back(std::move(path));
        }
    }
    // An empty set is still a success; clearing the last error keeps an older code from being
    // taken for a failure here.
    win::SetLastError(win::ERROR_SUCCESS);
    return win::RegisterHandle(std::make_shared<DeviceInfoSet>(std::move(paths)));
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA*, const GUID* classGuid,
                                 DWORD memberIndex, SP_DEVICE_INTERFACE_DATA* data) {
    auto object = win::LookupHandleAs<DeviceInfoSet>(set);
    if (!object)
        return FALSE;
    if (data == nullptr || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA))
        return FailSetup(ERROR_INVALID_USER_BUFFER);
    // The end of the list is tested before the hook is asked, so the hook sees only indexes that
    // exist and cannot hide the end from a caller looping until ERROR_NO_MORE_ITEMS.
    if (classGuid == nullptr || !(*classGuid == kHidInterfaceClassGuid) ||
        memberIndex >= object->paths.size())
        return FailSetup(win::ERROR_NO_MORE_ITEMS);
    if (DWORD error = InjectedFault(EnumerationStep::kEnumInterface, memberIndex))
        return FailSetup(error);
    data->InterfaceClassGuid = kHidInterfaceClassGuid;
    data->Flags = 1;  // active
    // Reserved is the only link between this call and SetupDiGetDeviceInterfaceDetailW, so the
    // caller must pass the structure on unchanged.
    data->Reserved = memberIndex;
    return TRUE;
}

BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* data,
                                      SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD detailSize,
                                      DWORD* requiredSize, SP_DEVINFO_DATA*) {
    auto object = win::LookupHandleAs<DeviceInfoSet>(set);
    if (!object)
        return FALSE;
    if (data == nullptr || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA) ||
        data->Reserved >= object->paths.size())
        return FailSetup(win::ERROR_INVALID_PARAMETER);
    const DWORD member = static_cast<DWORD>(data->Reserved);
    const std::u16string& path = object->paths[member];
    // Size in bytes, terminator included: a path of 10 characters needs kPathOffset plus 11 *
    // sizeof(WCHAR).
    const DWORD needed = static_cast<DWORD>(kPathOffset + (path.size() + 1) * sizeof(WCHAR));
    if (detail == nullptr) {
        if (DWORD error = InjectedFault(EnumerationStep::kDetailSize, member))
            return FailSetup(error);
        if (requiredSize != nullptr)
            *requiredSize = needed;
        return FailSetup(win::ERROR_INSUFFICIENT_BUFFER);
    }
    if (DWORD error = InjectedFault(EnumerationStep::kDetail, member))
        return FailSetup(error);
    if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        return FailSetup(ERROR_INVALID_USER_BUFFER);
    // Written before the size check, so a caller whose buffer is too small learns the size to
    // retry with.
    if (requiredSize != nullptr)
        *requiredSize = needed;
    if (detailSize < needed)
        return FailSetup(win::ERROR_INSUFFICIENT_BUFFER);
    // The path runs past the declared one-element array into the caller's larger block.
    WCHAR* out = reinterpret_cast<WCHAR*>(reinterpret_cast<BYTE*>(detail) + kPathOffset);
    for (std::size_t i = 0; i < path.size(); ++i)
        out[i] = path[i];
    out[path.size()] = 0;
    return TRUE;
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) {
    // The typed lookup comes first so that a handle to some other kind of object is not closed
    // through this call.
    if (!win::LookupHandleAs<DeviceInfoSet>(set))
        return FALSE;
    return win::CloseHandle(set);
}

}  // namespace hid
