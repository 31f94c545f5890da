// The custom light-effect library, its ".light" effect files and the built-in effect names.
#pragma once

#include <json/value.h>

#include <string>
#include <string_view>
#include <vector>

#include "profile/json_file.h"
#include "profile/profile_records.h"

namespace profile {

// Name shown for the effect Rozur Eviz adds to the library.
inline constexpr char kRecommendedLightName[] = "recommend custom light";

// One custom effect of a device, "LightInfo"[device][k].
struct LightLibraryEntry {
    std::string strName;  // "LightName"
    std::string strGuid;  // "Guid"; empty when it cannot name a file
};

// The custom effects of device `deviceIndex` in library order; empty when missing.
std::vector<LightLibraryEntry> ParseLightLibrary(const Json::Value& library, int deviceIndex);

// The steps of effect `guid` ("LEDEffectList" of its file in `userFolder`); empty when missing.
std::vector<LightEffectStep> ReadLightEffectSteps(const CJsonFile& file,
                                                  std::u16string_view userFolder,
                                                  std::string_view guid);

// A new effect of device `deviceIndex`: its identifier is the time stamp; the effect file goes
// into the library's folder first, then the entry is appended to the device's element of the
// library at `libraryPath`. Returns the identifier, or "" when a file could not be written.
std::string AddLightEffect(const CJsonFile& file, std::u16string_view libraryPath, int deviceIndex,
                           std::string_view name, const std::vector<LightEffectStep>& steps);

// One built-in effect of "DefaultLightName"[device].
struct BuiltinEffectName {
    std::string strName;    // "LightName"
    bool bVisible = false;  // "visible": offered in the settings window
};

// The built-in effects of a device in "SelectItem" order, from "velmo_default_light.json".
std::vector<BuiltinEffectName> ParseBuiltinEffectNames(const Json::Value& names, int deviceIndex);
// Their number: custom effects are numbered from it.
int BuiltinEffectCount(const Json::Value& names, int deviceIndex);
// The zone effects of a device ("AreaLightName"[device]."LightName").
std::vector<std::string> ParseAreaEffectNames(const Json::Value& names, int deviceIndex);

}  // namespace profile
