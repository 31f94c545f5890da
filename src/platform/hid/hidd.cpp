// Attributes and preparsed data of open HID interfaces.
#include "platform/hid/hidd.h"

#include <new>

#include "platform/hid/hid_file.h"
#include "platform/hid/preparsed_data.h"
#include "platform/win/constants.h"
#include "platform/win/last_error.h"

namespace hid {

// Answers attribute and preparsed-data requests on an open handle by looking up the HidFile behind
// it. Preparsed data is a heap object that carries the file's model to the HidP_* calls, and the
// caller owns it until HidD_FreePreparsedData.
void HidD_GetHidGuid(GUID* guid) {
    if (guid != nullptr)
        *guid = kHidInterfaceClassGuid;
}

BOOLEAN HidD_GetAttributes(HANDLE file, HIDD_ATTRIBUTES* attributes) {
    auto object = win::LookupHandleAs<HidFile>(file);
    // A null output pointer is reported with the same error as a handle that is no HidFile.
    if (!object || attributes == nullptr) {
        win::SetLastError(win::ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *attributes = object->attributes();
    return TRUE;
}

BOOLEAN HidD_GetPreparsedData(HANDLE file, PHIDP_PREPARSED_DATA* preparsed) {
    auto object = win::LookupHandleAs<HidFile>(file);
    if (!object || preparsed == nullptr) {
        win::SetLastError(win::ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // With nothrow a failed allocation gives a null pointer, so the caller gets FALSE and an error
    // code, not an exception.
    auto* data = new (std::nothrow) HIDP_PREPARSED_DATA;
    if (data == nullptr) {
        win::SetLastError(win::ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    data->model = object->model();
    *preparsed = data;
    return TRUE;
}

BOOLEAN HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsed) {
    if (ModelOf(preparsed) == nullptr)
        return FALSE;
    // A second free of the same pointer must not pass the tag check.
    preparsed->tag = 0;
    delete preparsed;
    return TRUE;
}

}  // namespace hid
