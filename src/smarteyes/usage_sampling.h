// The Rozur Eviz sampling pass: counts how the stored game-mode profiles (the hardware ones and
// the special ones between the first and the last) set DPI, lighting and keys, then tells whether
// enough samples were collected to ask for a recommendation. Files are only read.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string_view>

#include "smarteyes/usage_stats.h"

namespace smarteyes {

// More samples than this ask for a recommendation.
constexpr int64_t kRecommendationSamples = 2000;

// One pass over the files of `userFolder` (ending in a separator), for the statistics whose
// sense flags are set. True when the recommendation should be asked for.
bool RunSamplingPass(std::u16string_view userFolder, SettingUsageStats& stats);

// Count one device node of one profile for device entry `entry` (1-based row of the device table).
void SampleDpiUsage(int entry, const Json::Value& profile, SettingUsageStats& stats);
// `lightList` is velmo_light.config; each custom effect's steps are read from its ".light" file.
void SampleLightUsage(int entry, const Json::Value& profile, const Json::Value& lightList,
                      std::u16string_view userFolder, SettingUsageStats& stats);
void SampleKeyUsage(int entry, const Json::Value& profile, SettingUsageStats& stats);

// The trigger, by the first sense that is on: DPI by the samples of the active stage, lighting by
// the mouse's SelectItem samples, keys by the mouse's key 0 records.
[[nodiscard]] bool IsRecommendationDue(const SettingUsageStats& stats);

}  // namespace smarteyes
