// Clamping and the atomic access of the shared light settings.
#include "lighting/light_settings.h"

#include <algorithm>

namespace lighting {

// The settings in use, one record per device. Go through LoadLightInfo and StoreLightInfo: plain
// access must not overlap with the atomic references they make.
LightInfoRecord g_kbLightInfo;
LightInfoRecord g_msLightInfo;
LightInfoRecord g_mpLightInfo;
LightInfoRecord g_hubLightInfo;
LightInfoRecord g_hdLightInfo;
LightInfoRecord g_SynchroLightInfo;

LightInfoRecord ClampLightInfo(LightInfoRecord info, LightDevice device) {
    info.byBrightness = std::min<BYTE>(info.byBrightness, kLightLevelCount - 1);
    info.bySpeed = std::min<BYTE>(info.bySpeed, kSpeedCount - 1);
    const LightEffectRange range = EffectRange(device);
    // Only the gap between the built-in and the custom numbers becomes the off effect. With 10
    // built-in effects and customs from 20, 15 turns off while 20 and above pass.
    if (info.byEffect >= range.nBuiltIn && info.byEffect < range.nFirstCustom)
        info.byEffect = static_cast<BYTE>(range.nOffEffect);
    return info;
}

namespace {
// std::atomic_ref needs a non-const object here, which is why LoadLightInfo takes its source by
// non-const reference.
BYTE LoadByte(BYTE& field) {
    return std::atomic_ref<BYTE>(field).load(std::memory_order_relaxed);
}
void StoreByte(BYTE& field, BYTE value) {
    std::atomic_ref<BYTE>(field).store(value, std::memory_order_relaxed);
}
}  // namespace

// Each byte is read whole but separately, so a load during a store can mix old and new fields.
LightInfoRecord LoadLightInfo(LightInfoRecord& shared) {
    LightInfoRecord info;
    info.byEffect = LoadByte(shared.byEffect);
    info.byBrightness = LoadByte(shared.byBrightness);
    info.bySpeed = LoadByte(shared.bySpeed);
    info.byDirection = LoadByte(shared.byDirection);
    info.byMultiColor = LoadByte(shared.byMultiColor);
    info.byRed = LoadByte(shared.byRed);
    info.byGreen = LoadByte(shared.byGreen);
    info.byBlue = LoadByte(shared.byBlue);
    info.byPresent = LoadByte(shared.byPresent);
    return info;
}

// Fields are copied by name: one added to the record needs a line both here and in LoadLightInfo.
void StoreLightInfo(LightInfoRecord& shared, const LightInfoRecord& value) {
    StoreByte(shared.byEffect, value.byEffect);
    StoreByte(shared.byBrightness, value.byBrightness);
    StoreByte(shared.bySpeed, value.bySpeed);
    StoreByte(shared.byDirection, value.byDirection);
    StoreByte(shared.byMultiColor, value.byMultiColor);
    StoreByte(shared.byRed, value.byRed);
    StoreByte(shared.byGreen, value.byGreen);
    StoreByte(shared.byBlue, value.byBlue);
    StoreByte(shared.byPresent, value.byPresent);
}

}  // namespace lighting
