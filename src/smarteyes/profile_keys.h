// Where Rozur Eviz finds what it counts and recommends in a profile: the "Device" node of a device
// entry, the keys of the eight light properties, and the width of a DPI bucket.
#pragma once

#include <cstddef>

#include "device/device_catalogue.h"
#include "smarteyes/usage_stats.h"

namespace smarteyes {

// A DPI bucket is a stage's horizontal DPI divided by this.
constexpr int kDpiBucketWidth = 200;

// The property's key in a profile's "LightInfo" and in a custom effect's "LEDEffectList" step.
struct LightPropertyKeys {
    LightProperty property;
    const char* profileKey;
    const char* stepKey;
};
inline constexpr LightPropertyKeys kLightPropertyKeys[] = {
    {LightProperty::kSelectItem, "SelectItem", "LEDREGMode"},
    {LightProperty::kSpeed, "Speed", "LEDSpeed"},
    {LightProperty::kLight, "Light", "LEDBrightness"},
    {LightProperty::kRed, "Red", "red"},
    {LightProperty::kBlue, "Blue", "blue"},
    {LightProperty::kGreen, "Green", "green"},
    {LightProperty::kMultiColor, "MultiColor", "LEDMultiColor"},
    {LightProperty::kDirection, "Direction", "LEDDirection"},
};

// The "Device" index of device entry `entry` (1-based row of the device table); -1 outside it.
inline int ProfileDeviceIndex(int entry) {
    if (entry < 1 || entry > static_cast<int>(device::g_DeviceDescTable.size()))
        return -1;
    return device::g_DeviceDescTable[static_cast<std::size_t>(entry - 1)].nProfileDeviceIndex;
}

}  // namespace smarteyes
