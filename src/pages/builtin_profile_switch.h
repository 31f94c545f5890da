// What the main window takes over when a built-in device switched profiles by itself: which
// profiles belong to a game mode, and the light a profile's stored record gives.
#pragma once

#include "pages/builtin_device_reads.h"
#include "profile/profile_records.h"
#include "profile/settings_records.h"

namespace pages {

// A special game mode's slot (5..9) always; a hardware game mode's slot when below
// `hardwareCount`. Any other profile is no game mode's, and its record is left alone.
[[nodiscard]] bool IsGameModeProfile(int profile, int hardwareCount);

// The mouse's light from a record read back (speed in interface form): effect, brightness,
// speed, multicolour and colour; the direction is not in the mouse's record and stays `before`'s.
[[nodiscard]] profile::LightInfoRecord MouseLightFromRecord(
    const profile::MouseSettingsRecord& record, const profile::LightInfoRecord& before);

// The pad's light from its stored record (speed stored as 2 - speed).
[[nodiscard]] profile::LightInfoRecord PadLightFromRecord(const PadRecordBytes& record,
                                                          const profile::LightInfoRecord& before);

}  // namespace pages
