// Counting the stored profiles into the usage statistics.
#include "smarteyes/usage_sampling.h"

#include <string>

#include "device/device_catalogue.h"
#include "profile/data_files.h"
#include "profile/game_mode_lists.h"
#include "profile/json_file.h"
#include "profile/json_value_access.h"
#include "smarteyes/profile_keys.h"

namespace smarteyes {

namespace {

// The "Device" node of the profile that device entry `entry` keeps its settings in.
const Json::Value& DeviceNode(int entry, const Json::Value& profile) {
    // Static, so that the reference returned for an entry without a profile node stays valid after
    // the call. The other return refers into `profile`, which has to outlive it.
    static const Json::Value kNull;
    const int d = ProfileDeviceIndex(entry);
    if (d < 0)
        return kNull;
    return profile::JsonAt(profile::JsonMember(profile, "Device"),
                           static_cast<Json::ArrayIndex>(d));
}

int ByteOf(const Json::Value& object, const char* key) {
    const Json::Value& value = profile::JsonMember(object, key);
    // A missing or non-numeric property reads as 0, and the callers count that 0 as a sample like
    // any other.
    if (!value.isNumeric() && !value.isBool())
        return 0;
    // Only the low byte is kept, so the result lies in 0 to 255: a stored 300 counts as 44 and -1
    // as 255.
    return static_cast<int>(profile::JsonInt64(value) & 0xFF);
}

// Offers every device entry to each sense that is on. Entries without the matching section in the
// profile drop out inside the sampling functions.
void SampleProfile(const Json::Value& profile, const Json::Value& lightList,
                   std::u16string_view userFolder, SettingUsageStats& stats) {
    const int entries = static_cast<int>(device::g_DeviceDescTable.size());
    for (int e = 1; e <= entries; ++e) {
        if (stats.GetSenseFlag(SettingUsageStats::kSenseDpi))
            SampleDpiUsage(e, profile, stats);
        if (stats.GetSenseFlag(SettingUsageStats::kSenseLight))
            SampleLightUsage(e, profile, lightList, userFolder, stats);
        if (stats.GetSenseFlag(SettingUsageStats::kSenseKeys))
            SampleKeyUsage(e, profile, stats);
    }
}

}  // namespace

void SampleDpiUsage(int entry, const Json::Value& profile, SettingUsageStats& stats) {
    const Json::Value& stages = profile::JsonMember(DeviceNode(entry, profile), "DPIStages");
    const Json::Value& active = profile::JsonMember(stages, "StageActive");
    // Without a numeric active stage the device adds nothing, not even the DPI values of its
    // stages.
    if (!active.isNumeric())
        return;
    stats.CountDpiStage(profile::JsonInt(active));
    const Json::Value& list = profile::JsonMember(stages, "StageDPIs");
    // The DPI of every listed stage is counted, not just that of the active one. The integer
    // division puts a range of values into one bucket; RecommendDpi multiplies by the same width
    // to get back.
    for (Json::ArrayIndex i = 0; i < profile::JsonSize(list); ++i) {
        const Json::Value& dpi = profile::JsonMember(profile::JsonAt(list, i), "StageDPIX");
        if (dpi.isNumeric())
            stats.CountDpiValue(profile::JsonInt(dpi) / kDpiBucketWidth);
    }
}

void SampleLightUsage(int entry, const Json::Value& profile, const Json::Value& lightList,
                      std::u16string_view userFolder, SettingUsageStats& stats) {
    const Json::Value& info = profile::JsonMember(DeviceNode(entry, profile), "LightInfo");
    if (!info.isObject())
        return;
    // Adds one sample per property for each profile that has light settings. IsRecommendationDue
    // relies on this when it reads the selection's total as a measure of the profiles sampled.
    for (const LightPropertyKeys& keys : kLightPropertyKeys)
        stats.CountProperty(entry, keys.property, ByteOf(info, keys.profileKey));

    const int d = ProfileDeviceIndex(entry);
    if (d < 0)
        return;
    const Json::Value& effects = profile::JsonAt(profile::JsonMember(lightList, "LightInfo"),
                                                 static_cast<Json::ArrayIndex>(d));
    const profile::CJsonFile file;
    // Walks all custom effects in the device's list, whether or not the profile has one of them
    // selected, and opens a file for each usable identifier.
    for (Json::ArrayIndex k = 0; k < profile::JsonSize(effects); ++k) {
        const Json::Value& effect = profile::JsonAt(effects, k);
        if (effect.isNull())
            continue;
        // An identifier that is not one plain file name names no file.
        const std::u16string path = profile::ItemFilePath(
            userFolder, profile::JsonGetString(effect, "Guid"), profile::kLightExtension);
        if (path.empty())
            continue;
        // Copied by value on purpose: the member belongs to the temporary document returned by
        // ReadJson, which is gone at the end of this statement, and a reference would dangle.
        const Json::Value steps = profile::JsonMember(file.ReadJson(path), "LEDEffectList");
        for (Json::ArrayIndex j = 0; j < profile::JsonSize(steps); ++j) {
            const Json::Value& step = profile::JsonAt(steps, j);
            if (step.isNull())
                continue;
            // The step's position is part of the count, so first steps are ranked against first
            // steps and second against second.
            for (const LightPropertyKeys& keys : kLightPropertyKeys)
                stats.CountStepProperty(entry, static_cast<int>(j), keys.property,
                                        ByteOf(step, keys.stepKey));
        }
    }
}

void SampleKeyUsage(int entry, const Json::Value& profile, SettingUsageStats& stats) {
    const Json::Value& keys = profile::JsonMember(DeviceNode(entry, profile), "KeyList");
    for (Json::ArrayIndex i = 0; i < profile::JsonSize(keys); ++i) {
        const Json::Value& key = profile::JsonAt(keys, i);
        // An empty slot is skipped without closing the gap, so later keys keep their own index.
        if (key.isNull())
            continue;
        const Json::Value& assignment = profile::JsonMember(key, "Assignment");
        // A key without a numeric assignment is still recorded, with code 0; RecommendKeys later
        // ignores an assignment of 0.
        const int64_t code = assignment.isNumeric() ? profile::JsonInt64(assignment) : 0;
        stats.AddKeyUsage(entry, static_cast<int>(i), KeyUsageRecord::FromAssignment(code));
    }
}

// One sense decides for all: DPI if it is on, else light, else keys. With DPI and light both on,
// the light samples are not looked at, however many there are. The total has to exceed the
// threshold; reaching it is not enough. Light and keys are judged by device entry 1, and keys by
// its key 0 alone.
bool IsRecommendationDue(const SettingUsageStats& stats) {
    if (stats.GetSenseFlag(SettingUsageStats::kSenseDpi))
        return stats.GetDpiStageSampleTotal() > kRecommendationSamples;
    if (stats.GetSenseFlag(SettingUsageStats::kSenseLight))
        return stats.GetPropertySampleTotal(1, LightProperty::kSelectItem) > kRecommendationSamples;
    if (stats.GetSenseFlag(SettingUsageStats::kSenseKeys))
        return stats.GetKeyUsageTotal(1, 0) > kRecommendationSamples;
    return false;
}

// Counts every chosen profile once and then reports whether enough has gathered. The counts add up
// in `stats` over successive passes, so the answer reflects all passes since they were last
// cleared.
bool RunSamplingPass(std::u16string_view userFolder, SettingUsageStats& stats) {
    const profile::CJsonFile file;
    // Read once here and shared by all profiles of the pass, as the custom effects do not depend
    // on the game mode.
    const Json::Value lightList =
        file.ReadJson(profile::DataFilePath(userFolder, u"velmo_light.config"));
    auto sampleGameMode = [&](const profile::GameModeInfo& info) {
        const std::u16string path = profile::GameModeProfilePath(userFolder, info);
        // A game mode without a usable profile path is passed over and adds no samples.
        if (!path.empty())
            SampleProfile(file.ReadJson(path), lightList, userFolder, stats);
    };

    const profile::GameModeList list = profile::ParseGameModeList(
        file.ReadJson(profile::DataFilePath(userFolder, profile::kGameModeListFile)));
    // Takes the first nHardwareCount modes of the list, which relies on that count not exceeding
    // the number of modes parsed.
    for (int i = 0; i < list.nHardwareCount; ++i)
        sampleGameMode(list.vecGameModes[static_cast<std::size_t>(i)]);

    // The first special entry is the recommendation's own and the last is not sampled either:
    // of four entries, 1 and 2 are.
    const profile::SpecialGameModeList special = profile::ParseSpecialGameModeList(
        file.ReadJson(profile::DataFilePath(userFolder, profile::kSpecialGameModeListFile)));
    // The bound is written as k + 1 < size because size - 1 would wrap around for an empty list;
    // with fewer than three entries nothing is sampled.
    for (std::size_t k = 1; k + 1 < special.vecGameModes.size(); ++k)
        sampleGameMode(special.vecGameModes[k]);

    return IsRecommendationDue(stats);
}

}  // namespace smarteyes
