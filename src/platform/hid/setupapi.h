// Enumeration of the present HID interfaces in the SetupDi shapes: a device information set is
// a snapshot of the interface paths taken when it is made.
#pragma once

#include <functional>

#include "platform/hid/hid_types.h"

namespace hid {

// Only the HID interface class with DIGCF_DEVICEINTERFACE lists anything; other classes give an
// empty set. INVALID_HANDLE_VALUE (with the last error) when the set cannot be made.
HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, const WCHAR* enumerator, HWND parent,
                              DWORD flags);

// Member `memberIndex` of the set. FALSE with ERROR_NO_MORE_ITEMS past the end,
// ERROR_INVALID_USER_BUFFER when data->cbSize is not sizeof(SP_DEVICE_INTERFACE_DATA),
// ERROR_INVALID_HANDLE for a bad set.
BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA* device, const GUID* classGuid,
                                 DWORD memberIndex, SP_DEVICE_INTERFACE_DATA* data);

// The member's device path. With no buffer: FALSE, ERROR_INSUFFICIENT_BUFFER and the size in
// *requiredSize. detail->cbSize must be sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)
// (ERROR_INVALID_USER_BUFFER otherwise); a buffer below the required size gives
// ERROR_INSUFFICIENT_BUFFER.
BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* data,
                                      SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD detailSize,
                                      DWORD* requiredSize, SP_DEVINFO_DATA* device);

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set);

// Fault injection for tests: the hook sees each step with its member index and returns an error
// code to fail that step with (0: go on normally). Returns the previous hook.
enum class EnumerationStep { kClassDevs, kEnumInterface, kDetailSize, kDetail };
using EnumerationFault = std::function<DWORD(EnumerationStep step, DWORD memberIndex)>;
EnumerationFault SetEnumerationFault(EnumerationFault fault);

}  // namespace hid
