// The HidD_* calls on an open HID interface handle.
#pragma once

#include "platform/hid/hid_types.h"

namespace hid {

void HidD_GetHidGuid(GUID* guid);

// Vendor id, product id and version number (the device's bcdDevice). FALSE with
// ERROR_INVALID_HANDLE for a handle that is no HID interface.
BOOLEAN HidD_GetAttributes(HANDLE file, HIDD_ATTRIBUTES* attributes);

// A copy of the collection's description that the HidP_* calls read; free it with
// HidD_FreePreparsedData. FALSE with ERROR_INVALID_HANDLE or ERROR_NOT_ENOUGH_MEMORY.
BOOLEAN HidD_GetPreparsedData(HANDLE file, PHIDP_PREPARSED_DATA* preparsed);
// FALSE for a pointer that is not preparsed data (nothing is freed then).
BOOLEAN HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsed);

}  // namespace hid
