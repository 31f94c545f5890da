// The headset form of "SystemStages": volumes, equaliser presets and virtual speakers.
#pragma once

#include <json/value.h>

#include <array>

#include "profile/profile_records.h"

namespace profile {

constexpr int kEqBandCount = 8;  // "125hz" .. "16khz"

// One "eqinfo" element.
struct EqPreset {
    int n3d = 0;          // "3d"
    int nSoundMode = 0;   // "soundmode"
    int nSoundField = 0;  // "soundfield"
    std::array<int, kEqBandCount> nBands{};
    friend bool operator==(const EqPreset&, const EqPreset&) = default;
};

struct HeadsetSystemStages {
    int nMaster = 0;
    int nLeft = 0;
    int nRight = 0;
    int nMicVolume = 0;  // "micvol"
    int nEqSelect = 0;   // 0..5, indexes eqInfo
    int nVirtual = 0;
    int nDistance = 0;                                  // 0..7, the selected virtual speaker
    int nEnc = 0;                                       // noise cancelling
    std::array<int, kVirtualSpeakerCount> nDisValue{};  // "disvalue"[i]."value"
    std::array<int, kVirtualSpeakerCount> nAnValue{};   // "Anvalue"[i]."value"
    std::array<EqPreset, kEqPresetCount> eqInfo{};
    friend bool operator==(const HeadsetSystemStages&, const HeadsetSystemStages&) = default;
};

// The headset node's "SystemStages"; "eqselect" and "distance" are clamped to their tables, and
// missing members or elements read as 0.
HeadsetSystemStages ReadHeadsetSystemStages(const Json::Value& systemStages);
// Sets every member above in `systemStages`, leaving any other member as it is.
void StoreHeadsetSystemStages(const HeadsetSystemStages& stages, Json::Value& systemStages);

}  // namespace profile
