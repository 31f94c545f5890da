// Take-over rules of a built-in device's own profile switch.
#include "pages/builtin_profile_switch.h"

#include "pages/profile_upload.h"

namespace pages {

// Decides whether a profile the device reports belongs to a game mode, and turns a stored record
// into light settings, filling from the previous light what the record does not supply.
bool IsGameModeProfile(int profile, int hardwareCount) {
    if (profile >= kFirstSpecialSlot && profile < kProfileSlotCount)
        return true;
    return profile >= 0 && profile < hardwareCount && profile < kFirstSpecialSlot;
}

profile::LightInfoRecord MouseLightFromRecord(const profile::MouseSettingsRecord& record,
                                              const profile::LightInfoRecord& before) {
    profile::LightInfoRecord light = profile::LightInfoFromSettingsRecord(record.data());
    light.byDirection = before.byDirection;
    light.byPresent = before.byPresent;
    return light;
}

profile::LightInfoRecord PadLightFromRecord(const PadRecordBytes& record,
                                            const profile::LightInfoRecord& before) {
    // Works on a copy so the caller's record keeps the device form; a stored speed byte of 2
    // becomes 0 before the shared reader sees it.
    PadRecordBytes shown = record;
    shown[3] = profile::InvertSpeed(shown[3]);
    profile::LightInfoRecord light = profile::LightInfoFromSettingsRecord(shown.data());
    light.byPresent = before.byPresent;
    return light;
}

}  // namespace pages
