// What the main window opens the device settings window on when a key or light button of a
// built-in device is clicked, and how that window closed.
#pragma once

#include <vector>

#include <json/value.h>

#include "platform/dui/dui_string.h"
#include "platform/win/types.h"

namespace app {

// Which parts the device settings window offers.
constexpr int kDeviceSetKeys = 1;  // keys and macros
constexpr int kDeviceSetLighting = 2;
constexpr int kDeviceSetGameModes = 4;
// The key index of a window opened on no key.
constexpr int kDeviceSetNoKey = 126;

struct DeviceSetTarget {
    // One byte per key or LED zone of the device, 1 for the ones edited.
    std::vector<win::BYTE> zones;
    int pageFlags = 0;
    // The profile document as read, and where it lives.
    const Json::Value* document = nullptr;
    dui::CDuiString path;
    int keyIndex = 0;
    int deviceKind = 0;  // an EDeviceType value
    // The device's profile index; -1 derives it from the kind (the built-in devices).
    int lightIndex = -1;
    int dpi = 96;
    // The device's USB ids, for the functions only some models have; 0 when not known.
    win::WORD vendorId = 0;
    win::WORD productId = 0;
};

struct DeviceSetOutcome {
    int result = 0;               // 1 when the user confirmed
    bool profileChanged = false;  // a macro was deleted and every profile purged of it
};

}  // namespace app
