// Profile and recommendation-file edits of accepted suggestions.
#include "smarteyes/suggestion_apply.h"

#include <string>
#include <vector>

#include "device/device_catalogue.h"
#include "lighting/light_settings.h"
#include "lighting/synchro_setting.h"
#include "profile/data_files.h"
#include "profile/json_file.h"
#include "profile/json_value_access.h"
#include "profile/profile_document.h"
#include "smarteyes/mouse_dpi_write.h"
#include "smarteyes/profile_keys.h"
#include "smarteyes/smart_eyes_wnd.h"

namespace smarteyes {

namespace {

using profile::JsonMutableAt;
using profile::JsonMutableMember;

// Turns accepted suggestions into edits of JSON documents. The edits for the game client, night,
// media and office suggestions change a profile the caller passes in and leave saving to the
// caller. The recommendation is different: it loads its own files, converts the usage rankings
// into settings, writes the files and clears the counts. Three numberings meet here and must not
// be mixed: the "Device" node indexes, where the keyboard comes first, the synchronised-light
// rows, where the mouse comes first, and the device entries, which start at 1 and are mapped to
// nodes by ProfileDeviceIndex.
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

// "Device"[node] as an object; `node` is a profile index, 0 .. 9.
Json::Value& Node(Json::Value& profile, int node) {
    return *profile::MutableProfileDeviceNode(profile, node);
}

void SetAssignment(Json::Value& keys, Json::ArrayIndex key, int code) {
    JsonMutableMember(JsonMutableAt(keys, key), "Assignment") = code;
}

// The property's enum value is the index into the histograms. Callers take the first element as
// the value to recommend, so the order of the list matters.
const std::vector<int32_t>& Ranked(const LightPropertyHistograms& ranking, LightProperty p) {
    return ranking[static_cast<std::size_t>(p)];
}

// Walks the ranking in order and keeps usable stage and bucket pairs until it has five. The first
// kept pair also decides which stage becomes active.
void RecommendDpi(const SettingUsageStats& stats, Json::Value& smartEyes) {
    std::vector<std::pair<int, int>> pairs;
    for (const auto& [stage, bucket] : stats.GetDpiRanking()) {
        // The stage bound keeps the value usable as an array index below, and a bucket of 0 would
        // come out as a DPI of 0.
        if (stage < 0 || stage >= kDpiStageCount || bucket <= 0 ||
            stats.GetDpiStageCount(stage) <= 0 || stats.GetDpiValueCount(bucket) <= 0)
            continue;
        pairs.emplace_back(stage, bucket);
        if (static_cast<int>(pairs.size()) == kMaxRecommendedStages)
            break;
    }
    // Leaves before the profile is touched, so without a usable pair the stored DPI stages stay as
    // they were.
    if (pairs.empty())
        return;
    Json::Value& stages = JsonMutableMember(Node(smartEyes, ProfileDeviceIndex(1)), "DPIStages");
    JsonMutableMember(stages, "StageActive") = pairs.front().first;
    // Turns a bucket back into a DPI value. Sampling divided by the same width and dropped the
    // remainder, so the result is the lower edge of the bucket: with a width of 100, a sampled
    // 1650 would be bucket 16 and come back as 1600.
    for (const auto& [stage, bucket] : pairs) {
        Json::Value& entry = JsonMutableAt(JsonMutableMember(stages, "StageDPIs"),
                                           static_cast<Json::ArrayIndex>(stage));
        JsonMutableMember(entry, "StageDPIX") = bucket * kDpiBucketWidth;
        JsonMutableMember(entry, "StageDPIY") = bucket * kDpiBucketWidth;
        // Inside a stage entry this key is set to 1, while the key of the same name one level up
        // holds a stage index.
        JsonMutableMember(entry, "StageActive") = 1;
    }
}

// Record k of the ranking belongs to key k of the list; the position is the only link between
// them.
void RecommendKeys(const std::vector<KeyUsageRecord>& ranking, Json::Value& node) {
    Json::Value& keys = JsonMutableMember(node, "KeyList");
    if (!keys.isArray())
        return;
    // Stops at the shorter of the two, so the key list never grows beyond the keys the profile
    // already has.
    for (Json::ArrayIndex k = 0; k < ranking.size() && k < keys.size(); ++k) {
        const int code = ranking[k].ToAssignment();
        // An assignment of 0 carries no recommendation, and the key keeps its present one.
        if (code != 0)
            SetAssignment(keys, k, code);
    }
}

// The index of the recommendation's own custom effect in the device's light list, made when
// missing; -1 when its identifier cannot name a file.
int RecommendationEffect(Json::Value& lightList, int node, const profile::CJsonFile& file,
                         std::string& guid) {
    Json::Value& effects = JsonMutableAt(JsonMutableMember(lightList, "LightInfo"),
                                         static_cast<Json::ArrayIndex>(node));
    if (!effects.isArray())
        effects = Json::Value(Json::arrayValue);
    // The effect is recognised by its name and its identifier is reused, so a later recommendation
    // overwrites the same effect file instead of adding another entry to the list.
    for (Json::ArrayIndex k = 0; k < effects.size(); ++k) {
        const Json::Value& effect = profile::JsonAt(effects, k);
        if (profile::JsonGetString(effect, "LightName") == kRecommendLightName) {
            guid = profile::JsonGetString(effect, "Guid");
            return static_cast<int>(k);
        }
    }
    // A new entry takes the time stamp text as its identifier. `guid` is set on both paths,
    // because the caller builds the effect's file name from it.
    guid = file.GetTimeStampText();
    Json::Value element;
    element["LightName"] = kRecommendLightName;
    element["Guid"] = guid;
    profile::JsonAppend(effects, element);
    // The new element is last, so its index is the size less one: 0 in a list that was empty.
    return static_cast<int>(effects.size()) - 1;
}

// Builds at most five steps, each from the top-ranked value of every light property. A property
// without samples leaves its key out of the step.
Json::Value RecommendedSteps(const std::vector<LightPropertyHistograms>& steps) {
    Json::Value list(Json::arrayValue);
    for (std::size_t s = 0; s < steps.size() && s < kMaxRecommendedSteps; ++s) {
        Json::Value step;
        for (const LightPropertyKeys& keys : kLightPropertyKeys) {
            const std::vector<int32_t>& ranked = Ranked(steps[s], keys.property);
            if (!ranked.empty())
                step[keys.stepKey] = ranked.front();
        }
        // These four are fixed rather than taken from the statistics, and being written after the
        // ranked values they hold whatever those were.
        step["ActualCyle"] = 0;
        step["Cyle"] = 0;
        step["CyleTime"] = 0;
        step["Time"] = 5000;
        list.append(step);
    }
    return list;
}

}  // namespace

// The index of the first custom effect equals the number of built-in ones before it. Entries count
// from 1, so entry 4 reads kDevices[3], the headset; an entry outside 1 to 5 gives 0.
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
    // The DPI write comes first because it is the step that can fail; on failure the report rate
    // has not been touched.
    if (!SetProfileStageDpi(profile, stage, 1000))
        return false;
    JsonMutableMember(JsonMutableMember(Node(profile, kMouseNode), "ReportStages"), "StageActive") =
        2;
    return true;
}

void ApplyGameClientLight(Json::Value& profile) {
    // These are rows of the synchronised setting, not "Device" nodes, so the node constants above
    // do not apply.
    for (int row = 0; row < kBuiltInRows; ++row)
        lighting::WriteSynchroFlag(profile, row, true);
    Json::Value& light = JsonMutableMember(JsonMutableMember(profile, "SynchroLight"), "LightInfo");
    JsonMutableMember(light, "SelectItem") = 3;
    JsonMutableMember(light, "Light") = 3;
}

void ApplyNightLight(Json::Value& profile) {
    for (int node : {kKeyboardNode, kMouseNode, kMousePadNode, kHubNode, kHeadsetNode}) {
        Json::Value& light = JsonMutableMember(Node(profile, node), "LightInfo");
        JsonMutableMember(light, "Light") = 2;
        JsonMutableMember(light, "Speed") = 1;
    }
    Json::Value& volumes = JsonMutableMember(Node(profile, kHeadsetNode), "SystemStages");
    for (const char* key : {"master", "right", "left"})
        JsonMutableMember(volumes, key) = kHeadsetVolume;
    // The synchronised setting keeps its own brightness and speed apart from the device nodes, so
    // it has to be dimmed as well.
    Json::Value& synchro =
        JsonMutableMember(JsonMutableMember(profile, "SynchroLight"), "LightInfo");
    JsonMutableMember(synchro, "Light") = 2;
    JsonMutableMember(synchro, "Speed") = 1;
}

// Each code holds 0x30 in bits 16 to 23 and the usage's low byte in bits 8 to 15; the lowest byte
// is its high byte, 0. Previous track, usage 0xB6, thus becomes 0x30B600. Key indexes start at 0,
// so 3 and 4 are the keys the prompt calls K4 and K5, and 2 is the middle button.
void ApplyMediaKeys(Json::Value& profile) {
    Json::Value& keys = JsonMutableMember(Node(profile, kMouseNode), "KeyList");
    // Consumer-control usages: previous track, next track, play/pause (low byte first).
    SetAssignment(keys, 3, 0x30 << 16 | 0xB6 << 8);
    SetAssignment(keys, 4, 0x30 << 16 | 0xB5 << 8);
    SetAssignment(keys, 2, 0x30 << 16 | 0xCD << 8);
}

void ApplyMediaLight(Json::Value& profile) {
    // The position of the "lights off" effect differs by device, so each node is paired with its
    // own index. Only the selection changes; brightness and speed stay as stored.
    const std::pair<int, int> offEffects[] = {
        {kKeyboardNode, 13}, {kMouseNode, 8}, {kMousePadNode, 5}, {kHubNode, 5}, {kHeadsetNode, 4}};
    for (const auto& [node, effect] : offEffects)
        JsonMutableMember(JsonMutableMember(Node(profile, node), "LightInfo"), "SelectItem") =
            effect;
    JsonMutableMember(JsonMutableMember(JsonMutableMember(profile, "SynchroLight"), "LightInfo"),
                      "SelectItem") = 4;
}

bool ApplyOfficeKeys(Json::Value& profile, const Json::Value& defaultProfile) {
    const Json::Value& defaults = profile::JsonMember(defaultProfile, "Device");
    const Json::Value& mouseKeys =
        profile::JsonMember(profile::JsonAt(defaults, kMouseNode), "KeyList");
    const Json::Value& keyboardKeys =
        profile::JsonMember(profile::JsonAt(defaults, kKeyboardNode), "KeyList");
    // Both lists are checked before either is copied, so a profile never ends up with one default
    // list and one old one.
    if (!mouseKeys.isArray() || !keyboardKeys.isArray())
        return false;
    JsonMutableMember(Node(profile, kMouseNode), "KeyList") = mouseKeys;
    JsonMutableMember(Node(profile, kKeyboardNode), "KeyList") = keyboardKeys;
    return true;
}

// Everything is worked out on documents in memory, while the files go out in order of dependence:
// effect files during the loop, then the light list that names them, then the profile whose
// selections point into that list.
void ApplySmartEyesRecommendation(win::WORD flags, SettingUsageStats& stats,
                                  std::u16string_view userFolder) {
    const profile::CJsonFile file;
    const std::u16string smartEyesPath =
        profile::DataFilePath(userFolder, profile::kSmartEyesProfileFile);
    const std::u16string lightListPath = profile::DataFilePath(userFolder, u"velmo_light.config");
    Json::Value smartEyes = file.ReadJson(smartEyesPath);
    // A file that does not read as an object is replaced by an empty one, so a first
    // recommendation can create it.
    if (!smartEyes.isObject())
        smartEyes = Json::Value(Json::objectValue);
    Json::Value lightList = file.ReadJson(lightListPath);
    if (!lightList.isObject())
        lightList = Json::Value(Json::objectValue);

    // A row counts only when the caller's flag asks for it and its sense is still switched on in
    // the statistics.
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
    // Entries start at 1, so the loop includes the table's size itself. Entries that map to no
    // profile node are skipped below.
    for (int e = 1; e <= entries; ++e) {
        const int d = ProfileDeviceIndex(e);
        if (d < 0 || d >= profile::kProfileDeviceCount)
            continue;
        // Key recommendations exist for entries 1 and 2, the mouse and the keyboard.
        if (keys && (e == 1 || e == 2))
            RecommendKeys(stats.GetKeyRanking(e), Node(smartEyes, d));
        // BuiltInEffectCount knows entries 1 to 5; for a later entry it gives 0, and every effect
        // would be taken for a custom one.
        if (!light || e > 5)
            continue;
        const LightPropertyHistograms ranking = stats.GetLightRanking(e);
        const std::vector<LightPropertyHistograms> steps = stats.GetLightStepRanking(e);
        // Stays negative when no step was sampled for this device, which the selection below reads
        // as having no custom effect to offer.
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
        Json::Value& info = JsonMutableMember(Node(smartEyes, d), "LightInfo");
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
                // Custom effects are numbered after the built-in ones. With 10 built-in effects
                // and the recommendation's effect at list index 2, any ranked selection of 10 or
                // more is stored as 12.
                value = BuiltInEffectCount(e) + custom;
            }
            JsonMutableMember(info, keysOf.profileKey) = value;
        }
    }
    // The light list is written only when some device had sampled steps; otherwise its file is
    // left alone.
    if (lightListChanged)
        file.WriteJson(lightListPath, lightList);
    // The rankings have been copied into the documents by now, so the counts can go and the next
    // recommendation starts from fresh samples.
    stats.Clear();
    file.WriteJson(smartEyesPath, smartEyes);
}

}  // namespace smarteyes
