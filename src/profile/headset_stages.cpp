// Headset system settings in the profile, read with their table indexes kept in range.
#include "profile/headset_stages.h"

#include "profile/json_value_access.h"

namespace profile {

namespace {

// Converts a headset's "SystemStages" node to a HeadsetSystemStages and back. Reading fills a
// fresh struct, and storing writes the same fields under the same keys, so a new member has to be
// added to both functions. The names here pair with nBands by position in both directions: index 3
// is "1khz", and reordering them would attach stored values to other bands.
constexpr const char* kBandNames[kEqBandCount] = {"125hz", "250hz", "500hz", "1khz",
                                                  "2khz",  "4khz",  "8khz",  "16khz"};

// N comes from the array type, so the table size drives the loop and not the length of the list:
// with three elements present, values[3] onwards read as 0, and elements past N are ignored.
template <std::size_t N>
void ReadValues(const Json::Value& list, std::array<int, N>& values) {
    for (std::size_t i = 0; i < N; ++i) {
        values[i] = JsonGetInt(JsonAt(list, static_cast<Json::ArrayIndex>(i)), "value");
    }
}

// Writes all N elements whatever the list held before, touching only the "value" member of each.
template <std::size_t N>
void StoreValues(const std::array<int, N>& values, Json::Value& list) {
    for (std::size_t i = 0; i < N; ++i) {
        JsonMutableMember(JsonMutableAt(list, static_cast<Json::ArrayIndex>(i)), "value") =
            values[i];
    }
}

}  // namespace

HeadsetSystemStages ReadHeadsetSystemStages(const Json::Value& systemStages) {
    HeadsetSystemStages stages;
    stages.nMaster = JsonGetInt(systemStages, "master");
    stages.nLeft = JsonGetInt(systemStages, "left");
    stages.nRight = JsonGetInt(systemStages, "right");
    stages.nMicVolume = JsonGetInt(systemStages, "micvol");
    // Limited to the preset count because the value indexes eqInfo, and a file may hold any number
    // here; nDistance is limited to the speaker tables for the same reason.
    stages.nEqSelect = JsonGetIndex(systemStages, "eqselect", kEqPresetCount);
    stages.nVirtual = JsonGetInt(systemStages, "virtual");
    stages.nDistance = JsonGetIndex(systemStages, "distance", kVirtualSpeakerCount);
    stages.nEnc = JsonGetInt(systemStages, "enc");
    ReadValues(JsonMember(systemStages, "disvalue"), stages.nDisValue);
    ReadValues(JsonMember(systemStages, "Anvalue"), stages.nAnValue);
    const Json::Value& presets = JsonMember(systemStages, "eqinfo");
    for (std::size_t p = 0; p < stages.eqInfo.size(); ++p) {
        const Json::Value& preset = JsonAt(presets, static_cast<Json::ArrayIndex>(p));
        EqPreset& eq = stages.eqInfo[p];
        eq.n3d = JsonGetInt(preset, "3d");
        eq.nSoundMode = JsonGetInt(preset, "soundmode");
        eq.nSoundField = JsonGetInt(preset, "soundfield");
        for (std::size_t b = 0; b < eq.nBands.size(); ++b) {
            eq.nBands[b] = JsonGetInt(preset, kBandNames[b]);
        }
    }
    return stages;
}

void StoreHeadsetSystemStages(const HeadsetSystemStages& stages, Json::Value& systemStages) {
    JsonMutableMember(systemStages, "master") = stages.nMaster;
    JsonMutableMember(systemStages, "left") = stages.nLeft;
    JsonMutableMember(systemStages, "right") = stages.nRight;
    JsonMutableMember(systemStages, "micvol") = stages.nMicVolume;
    // The two indexes are stored as given, without the limit applied on reading, so the caller
    // keeps them in range.
    JsonMutableMember(systemStages, "eqselect") = stages.nEqSelect;
    JsonMutableMember(systemStages, "virtual") = stages.nVirtual;
    JsonMutableMember(systemStages, "distance") = stages.nDistance;
    JsonMutableMember(systemStages, "enc") = stages.nEnc;
    StoreValues(stages.nDisValue, JsonMutableMember(systemStages, "disvalue"));
    StoreValues(stages.nAnValue, JsonMutableMember(systemStages, "Anvalue"));
    Json::Value& presets = JsonMutableMember(systemStages, "eqinfo");
    for (std::size_t p = 0; p < stages.eqInfo.size(); ++p) {
        Json::Value& preset = JsonMutableAt(presets, static_cast<Json::ArrayIndex>(p));
        const EqPreset& eq = stages.eqInfo[p];
        JsonMutableMember(preset, "3d") = eq.n3d;
        JsonMutableMember(preset, "soundmode") = eq.nSoundMode;
        JsonMutableMember(preset, "soundfield") = eq.nSoundField;
        for (std::size_t b = 0; b < eq.nBands.size(); ++b) {
            JsonMutableMember(preset, kBandNames[b]) = eq.nBands[b];
        }
    }
}

}  // namespace profile
