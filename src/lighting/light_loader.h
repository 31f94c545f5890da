// Bringing a built-in device's light setting from the profile document into the light engine.
#pragma once

#include <json/value.h>

#include <optional>
#include <string_view>
#include <vector>

#include "lighting/custom_effect.h"
#include "lighting/keyboard_effects.h"
#include "lighting/light_list.h"
#include "lighting/light_settings.h"
#include "profile/json_file.h"

namespace lighting {

// "Device"[index]."LightInfo" of the document as the engine takes it: clamped for the device;
// Direction only for the keyboard and the mouse (the other devices' settings carry none).
LightInfoRecord ReadDeviceLightSetting(const Json::Value& document, int deviceIndex,
                                       LightDevice device);

// Stores the keyboard's new setting; a new effect clears the effect buffers; then the auto ripple
// gets its first front, any other effect the key-rainbow hues.
void ApplyKeyboardLightSetting(KeyboardEffects& keyboard, LightInfoRecord& shared,
                               const LightInfoRecord& loaded);

// "Device"[index]."LightList" as `count` entries; a missing element is an entry not present.
std::vector<profile::LightListEntry> ReadDeviceLightList(const Json::Value& document,
                                                         int deviceIndex, int count);

// What a device's loader fills besides its setting.
struct LightLoadTarget {
    int profileIndex = 0;        // "Device" index and "LightInfo" slot of the light library
    int firstCustom = 0;         // the first SelectItem that names a custom effect
    LightList* pList = nullptr;  // null: the device's list is not played
    int listCount = 0;
    CustomEffectSlot* pEffects = nullptr;
};

// The custom effect a setting selects from the library ("velmo_light.config" in `userFolder`):
// none when the library cannot be read (the loaded effect stays); an empty effect (dark) below
// the first custom number or when the library entry or its ".light" file is missing.
std::optional<CustomEffect> ReadSelectedCustomEffect(const profile::CJsonFile& file,
                                                     std::u16string_view userFolder,
                                                     const LightLoadTarget& target, int selectItem);

}  // namespace lighting
