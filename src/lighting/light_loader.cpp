// The light setting loaders' engine side.
#include "lighting/light_loader.h"

#include "profile/profile_document.h"
#include "profile/record_json.h"

namespace lighting {

LightInfoRecord ReadDeviceLightSetting(const Json::Value& document, int deviceIndex,
                                       LightDevice device) {
    const Json::Value& node = profile::ProfileDeviceNode(document, deviceIndex);
    LightInfoRecord info = profile::ReadLightInfoRecord(
        node.isObject() ? node.get("LightInfo", Json::Value()) : Json::Value());
    if (device != LightDevice::kKeyboard && device != LightDevice::kMouse)
        info.byDirection = 0;
    return ClampLightInfo(info, device);
}

void ApplyKeyboardLightSetting(KeyboardEffects& keyboard, LightInfoRecord& shared,
                               const LightInfoRecord& loaded) {
    const BYTE previous = LoadLightInfo(shared).byEffect;
    StoreLightInfo(shared, loaded);
    if (loaded.byEffect != previous)
        keyboard.ResetEffectBuffers();
    if (loaded.byEffect == KB_LIGHT_AUTO_RIPPLE)
        keyboard.SeedAutoRipple();
    else
        keyboard.SeedKeyRainbow();
}

}  // namespace lighting
