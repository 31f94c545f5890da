// The light settings of the main window's engine: one record per built-in device and one for
// synchronised lighting, the effect numbers each device knows, and the one place where a setting
// that came from a file or a device is brought inside the tables.
#pragma once

#include <atomic>

#include "lighting/light_types.h"
#include "profile/profile_records.h"

namespace lighting {

using profile::LightInfoRecord;

enum class LightDevice { kKeyboard, kMouse, kMousePad, kHub, kHeadset, kSynchro };

// Built-in effects run 0 .. builtIn − 1; custom effects start at firstCustom (the effect number
// minus firstCustom is the index into the device's custom list); numbers in between play nothing
// and are loaded as the device's off effect.
struct LightEffectRange {
    int nBuiltIn;
    int nFirstCustom;
    int nOffEffect;
};

constexpr LightEffectRange EffectRange(LightDevice device) {
    switch (device) {
        case LightDevice::kKeyboard:
            return {14, 16, 13};
        case LightDevice::kMouse:
            return {9, 9, 8};
        case LightDevice::kMousePad:
            return {6, 10, 5};
        case LightDevice::kHub:
            return {6, 6, 5};
        case LightDevice::kHeadset:
            return {5, 5, 4};
        case LightDevice::kSynchro:
            return {5, 256, 4};
    }
    return {0, 256, 0};
}

constexpr int kLightLevelCount = 4;
constexpr int kSpeedCount = 3;

// Light to 0..3, Speed to 0..2, an effect number between the built-in and the custom ones to the
// device's off effect (synchronised lighting has no custom effects: any number past its five is
// off). Direction and MultiColor keep their bytes: only zero or not zero counts.
LightInfoRecord ClampLightInfo(LightInfoRecord info, LightDevice device);

// The settings are written on the interface thread and read by the light threads; every field is
// read and written as a relaxed atomic byte, so a reader sees the old or the new value of each.
LightInfoRecord LoadLightInfo(LightInfoRecord& shared);
void StoreLightInfo(LightInfoRecord& shared, const LightInfoRecord& value);

// The current light settings of the built-in devices and of synchronised lighting.
extern LightInfoRecord g_kbLightInfo;
extern LightInfoRecord g_msLightInfo;
extern LightInfoRecord g_mpLightInfo;
extern LightInfoRecord g_hubLightInfo;
extern LightInfoRecord g_hdLightInfo;
extern LightInfoRecord g_SynchroLightInfo;

}  // namespace lighting
