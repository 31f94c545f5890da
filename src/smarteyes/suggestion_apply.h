// What an accepted Rozur Eviz suggestion changes in files: the selected game mode's profile for
// the suggestions of kinds 0 to 3, and the recommendation files (smart_eyes.json,
// velmo_light.config and the recommendation's custom effect) for kind 5. The device and page side
// stays with the main window; these edits only touch documents and files.
#pragma once

#include <json/value.h>

#include <string_view>

#include "platform/win/types.h"
#include "smarteyes/usage_stats.h"

namespace smarteyes {

// Built-in light effects of device entries 1 to 5; a SelectItem at or above is a custom effect.
[[nodiscard]] int BuiltInEffectCount(int entry);
inline constexpr const char* kRecommendLightName = "recommend custom light";

// Kind 0. The DPI row: the active stage at 1000 DPI and report-rate index 2 (false, and nothing
// changed, when the active stage is not 0..4). The light row: synchronised lighting on for the
// five built-in devices with the spectrum effect at brightness 3.
bool ApplyGameClientDpi(Json::Value& profile);
void ApplyGameClientLight(Json::Value& profile);
// Kind 1, light row: brightness 2 and speed 1 for the five built-in devices and the synchronised
// setting; headset volumes 20.
void ApplyNightLight(Json::Value& profile);
// Kind 2. The keys row: the mouse's keys 3, 4 and 2 become previous track, next track and
// play/pause. The light row: every built-in device's "lights off" effect.
void ApplyMediaKeys(Json::Value& profile);
void ApplyMediaLight(Json::Value& profile);
// Kind 3, keys row: the keyboard's and mouse's key lists of the default profile; false when the
// default has none to give.
bool ApplyOfficeKeys(Json::Value& profile, const Json::Value& defaultProfile);

// Kind 5: writes the rankings of the senses that are on and `flags` (SMARTEYES_FUNC_*) asks for
// into the recommendation files of `userFolder`, then clears the counts. DPI pairs are taken only
// when both their stage and their bucket were seen and the stage is 0..4, so no stage is ever
// set to a DPI of 0.
void ApplySmartEyesRecommendation(win::WORD flags, SettingUsageStats& stats,
                                  std::u16string_view userFolder);

}  // namespace smarteyes
