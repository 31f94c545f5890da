// Opens the device settings window modally over the main window on one device of a profile.
#pragma once

#include <vector>

#include <json/value.h>

#include "platform/dui/dui_string.h"
#include "platform/win/types.h"

namespace editor {

struct DeviceSetResult {
    win::UINT result = 0;         // 1 when the user confirmed with OK
    bool profileChanged = false;  // other game modes' profiles were rewritten
};

// `zones` marks the keys or LED zones edited (empty: the whole device); `lightIndex` is the
// device's profile index, -1 to derive it from the kind; `openWindow` holds the
// window's handle while it runs and is null again afterwards. The USB ids, when known, tell the
// window which model it edits.
DeviceSetResult RunDeviceSetWindow(win::HWND owner, const std::vector<win::BYTE>& zones,
                                   int pageFlags, const Json::Value& profile,
                                   const dui::CDuiString& path, int keyIndex, int deviceKind,
                                   int lightIndex, int dpi, win::HWND& openWindow,
                                   win::WORD vendorId = 0, win::WORD productId = 0);

}  // namespace editor
