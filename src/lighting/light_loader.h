// Bringing a built-in device's light setting from the profile document into the light engine.
#pragma once

#include <json/value.h>

#include "lighting/keyboard_effects.h"
#include "lighting/light_settings.h"

namespace lighting {

// "Device"[index]."LightInfo" of the document as the engine takes it: clamped for the device;
// Direction only for the keyboard and the mouse (the other devices' settings carry none).
LightInfoRecord ReadDeviceLightSetting(const Json::Value& document, int deviceIndex,
                                       LightDevice device);

// Stores the keyboard's new setting; a new effect clears the effect buffers; then the auto ripple
// gets its first front, any other effect the key-rainbow hues.
void ApplyKeyboardLightSetting(KeyboardEffects& keyboard, LightInfoRecord& shared,
                               const LightInfoRecord& loaded);

}  // namespace lighting
