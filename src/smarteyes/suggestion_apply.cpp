// Profile and recommendation-file edits of accepted suggestions.
#include "smarteyes/suggestion_apply.h"

#include <string>
#include <vector>

#include "device/device_catalogue.h"
#include "lighting/light_settings.h"
#include "profile/data_files.h"
#include "profile/json_file.h"
#include "profile/json_value_access.h"
#include "smarteyes/mouse_dpi_write.h"
#include "smarteyes/profile_keys.h"
#include "smarteyes/smart_eyes_wnd.h"

namespace smarteyes {

namespace {

constexpr int kKeyboardNode = 0;
constexpr int kMouseNode = 1;
constexpr int kMousePadNode = 2;
constexpr int kHeadsetNode = 3;
constexpr int kHubNode = 4;
// "SynchroLight"."deviceinfo" is indexed by device-list row: mouse, keyboard, pad, headset, hub.
constexpr int kBuiltInRows = 5;
constexpr int kMaxRecommendedStages = 5;
constexpr int kMaxRecommendedSteps = 5;
constexpr int kHeadsetVolume = 20;

Json::Value& Node(Json::Value& profile, int node) {
    return profile["Device"][static_cast<Json::ArrayIndex>(node)];
}

const std::vector<int32_t>& Ranked(const LightPropertyHistograms& ranking, LightProperty p) {
    return ranking[static_cast<std::size_t>(p)];
}

void RecommendDpi(const SettingUsageStats& stats, Json::Value& smartEyes) {
    std::vector<std::pair<int, int>> pairs;
    for (const auto& [stage, bucket] : stats.GetDpiRanking()) {
        if (stage < 0 || stage >= kDpiStageCount || bucket <= 0 ||
            stats.GetDpiStageCount(stage) <= 0 || stats.GetDpiValueCount(bucket) <= 0)
            continue;
        pairs.emplace_back(stage, bucket);
        if (static_cast<int>(pairs.size()) == kMaxRecommendedStages)
            break;
    }
    if (pairs.empty())
        return;
    Json::Value& stages = Node(smartEyes, ProfileDeviceIndex(1))["DPIStages"];
    stages["StageActive"] = pairs.front().first;
    for (const auto& [stage, bucket] : pairs) {
        Json::Value& entry = stages["StageDPIs"][static_cast<Json::ArrayIndex>(stage)];
        entry["StageDPIX"] = bucket * kDpiBucketWidth;
        entry["StageDPIY"] = bucket * kDpiBucketWidth;
        entry["StageActive"] = 1;
    }
}

void RecommendKeys(const std::vector<KeyUsageRecord>& ranking, Json::Value& node) {
    Json::Value& keys = node["KeyList"];
    if (!keys.isArray())
        return;
    for (Json::ArrayIndex k = 0; k < ranking.size() && k < keys.size(); ++k) {
        const int code = ranking[k].ToAssignment();
        if (code != 0)
            keys[k]["Assignment"] = code;
    }
}

// The index of the recommendation's own custom effect in the device's light list, made when
// missing; -1 when its identifier cannot name a file.
int RecommendationEffect(Json::Value& lightList, int node, const profile::CJsonFile& file,
                         std::string& guid) {
    Json::Value& effects = lightList["LightInfo"][static_cast<Json::ArrayIndex>(node)];
    if (!effects.isArray())
        effects = Json::Value(Json::arrayValue);
    for (Json::ArrayIndex k = 0; k < effects.size(); ++k) {
        if (profile::JsonGetString(effects[k], "LightName") == kRecommendLightName) {
            guid = profile::JsonGetString(effects[k], "Guid");
            return static_cast<int>(k);
        }
    }
    guid = file.GetTimeStampText();
    Json::Value element;
    element["LightName"] = kRecommendLightName;
    element["Guid"] = guid;
    effects.append(element);
    return static_cast<int>(effects.size()) - 1;
}

Json::Value RecommendedSteps(const std::vector<LightPropertyHistograms>& steps) {
    Json::Value list(Json::arrayValue);
    for (std::size_t s = 0; s < steps.size() && s < kMaxRecommendedSteps; ++s) {
        Json::Value step;
        for (const LightPropertyKeys& keys : kLightPropertyKeys) {
            const std::vector<int32_t>& ranked = Ranked(steps[s], keys.property);
            if (!ranked.empty())
                step[keys.stepKey] = ranked.front();
        }
        step["ActualCyle"] = 0;
        step["Cyle"] = 0;
        step["CyleTime"] = 0;
        step["Time"] = 5000;
        list.append(step);
    }
    return list;
}

}  // namespace

int BuiltInEffectCount(int entry) {
    using lighting::LightDevice;
    static constexpr LightDevice kDevices[] = {LightDevice::kMouse, LightDevice::kKeyboard,
                                               LightDevice::kMousePad, LightDevice::kHeadset,
                                               LightDevice::kHub};
    if (entry < 1 || entry > 5)
        return 0;
    return lighting::EffectRange(kDevices[entry - 1]).nFirstCustom;
}

bool ApplyGameClientDpi(Json::Value& profile) {
    const int stage = ActiveDpiStage(profile);
    if (!SetProfileStageDpi(profile, stage, 1000))
        return false;
    Node(profile, kMouseNode)["ReportStages"]["StageActive"] = 2;
    return true;
}

void ApplyGameClientLight(Json::Value& profile) {
    Json::Value& synchro = profile["SynchroLight"];
    for (int row = 0; row < kBuiltInRows; ++row)
        synchro["deviceinfo"][static_cast<Json::ArrayIndex>(row)]["SynchroFlags"] = true;
    synchro["LightInfo"]["SelectItem"] = 3;
    synchro["LightInfo"]["Light"] = 3;
}

void ApplyNightLight(Json::Value& profile) {
    for (int node : {kKeyboardNode, kMouseNode, kMousePadNode, kHubNode, kHeadsetNode}) {
        Json::Value& light = Node(profile, node)["LightInfo"];
        light["Light"] = 2;
        light["Speed"] = 1;
    }
    Json::Value& volumes = Node(profile, kHeadsetNode)["SystemStages"];
    for (const char* key : {"master", "right", "left"})
        volumes[key] = kHeadsetVolume;
    Json::Value& synchro = profile["SynchroLight"]["LightInfo"];
    synchro["Light"] = 2;
    synchro["Speed"] = 1;
}

void ApplyMediaKeys(Json::Value& profile) {
    Json::Value& keys = Node(profile, kMouseNode)["KeyList"];
    // Consumer-control usages: previous track, next track, play/pause (low byte first).
    keys[3]["Assignment"] = 0x30 << 16 | 0xB6 << 8;
    keys[4]["Assignment"] = 0x30 << 16 | 0xB5 << 8;
    keys[2]["Assignment"] = 0x30 << 16 | 0xCD << 8;
}

void ApplyMediaLight(Json::Value& profile) {
    const std::pair<int, int> offEffects[] = {
        {kKeyboardNode, 13}, {kMouseNode, 8}, {kMousePadNode, 5}, {kHubNode, 5}, {kHeadsetNode, 4}};
    for (const auto& [node, effect] : offEffects)
        Node(profile, node)["LightInfo"]["SelectItem"] = effect;
    profile["SynchroLight"]["LightInfo"]["SelectItem"] = 4;
}

bool ApplyOfficeKeys(Json::Value& profile, const Json::Value& defaultProfile) {
    const Json::Value& defaults = profile::JsonMember(defaultProfile, "Device");
    const Json::Value& mouseKeys =
        profile::JsonMember(profile::JsonAt(defaults, kMouseNode), "KeyList");
    const Json::Value& keyboardKeys =
        profile::JsonMember(profile::JsonAt(defaults, kKeyboardNode), "KeyList");
    if (!mouseKeys.isArray() || !keyboardKeys.isArray())
        return false;
    Node(profile, kMouseNode)["KeyList"] = mouseKeys;
    Node(profile, kKeyboardNode)["KeyList"] = keyboardKeys;
    return true;
}

void ApplySmartEyesRecommendation(win::WORD flags, SettingUsageStats& stats,
                                  std::u16string_view userFolder) {
    const profile::CJsonFile file;
    const std::u16string smartEyesPath =
        profile::DataFilePath(userFolder, profile::kSmartEyesProfileFile);
    const std::u16string lightListPath = profile::DataFilePath(userFolder, u"velmo_light.config");
    Json::Value smartEyes = file.ReadJson(smartEyesPath);
    if (!smartEyes.isObject())
        smartEyes = Json::Value(Json::objectValue);
    Json::Value lightList = file.ReadJson(lightListPath);
    if (!lightList.isObject())
        lightList = Json::Value(Json::objectValue);

    const bool dpi =
        (flags & SMARTEYES_FUNC_DPI) != 0 && stats.GetSenseFlag(SettingUsageStats::kSenseDpi);
    const bool keys =
        (flags & SMARTEYES_FUNC_KEYS) != 0 && stats.GetSenseFlag(SettingUsageStats::kSenseKeys);
    const bool light =
        (flags & SMARTEYES_FUNC_LIGHT) != 0 && stats.GetSenseFlag(SettingUsageStats::kSenseLight);
    if (dpi)
        RecommendDpi(stats, smartEyes);

    bool lightListChanged = false;
    const int entries = static_cast<int>(device::g_DeviceDescTable.size());
    for (int e = 1; e <= entries; ++e) {
        const int d = ProfileDeviceIndex(e);
        if (d < 0)
            continue;
        if (keys && (e == 1 || e == 2))
            RecommendKeys(stats.GetKeyRanking(e), Node(smartEyes, d));
        if (!light || e > 5)
            continue;
        const LightPropertyHistograms ranking = stats.GetLightRanking(e);
        const std::vector<LightPropertyHistograms> steps = stats.GetLightStepRanking(e);
        int custom = -1;
        if (!steps.empty()) {
            std::string guid;
            custom = RecommendationEffect(lightList, d, file, guid);
            const std::u16string effectPath =
                profile::ItemFilePath(userFolder, guid, profile::kLightExtension);
            if (!effectPath.empty()) {
                Json::Value effect;
                effect["Guid"] = guid;
                effect["LEDEffectList"] = RecommendedSteps(steps);
                file.WriteJson(effectPath, effect);
            }
            lightListChanged = true;
        }
        Json::Value& info = Node(smartEyes, d)["LightInfo"];
        for (const LightPropertyKeys& keysOf : kLightPropertyKeys) {
            const std::vector<int32_t>& ranked = Ranked(ranking, keysOf.property);
            if (ranked.empty())
                continue;
            int value = ranked.front();
            if (keysOf.property == LightProperty::kSelectItem && value >= BuiltInEffectCount(e)) {
                // A custom effect is recommended as the recommendation's own; without one there
                // is nothing custom to point at and the effect stays.
                if (custom < 0)
                    continue;
                value = BuiltInEffectCount(e) + custom;
            }
            info[keysOf.profileKey] = value;
        }
    }
    if (lightListChanged)
        file.WriteJson(lightListPath, lightList);
    stats.Clear();
    file.WriteJson(smartEyesPath, smartEyes);
}

}  // namespace smarteyes
