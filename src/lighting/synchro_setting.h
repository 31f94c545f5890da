// The synchronised lighting setting of a profile ("SynchroLight": one light setting and one flag
// per device-list row) and the settings bytes a 2.4 GHz mouse gets when it joins or leaves.
#pragma once

#include <json/value.h>

#include <array>
#include <optional>

#include "lighting/light_settings.h"

namespace lighting {

constexpr int kSynchroRows = 10;

struct SynchroSetting {
    LightInfoRecord light;  // Direction is never loaded
    std::array<bool, kSynchroRows> flags{};
};

// The node as the engine takes it; a missing node, key or element reads as 0 or false.
SynchroSetting ReadSynchroSetting(const Json::Value& profile);
// "SynchroLight"."deviceinfo"[row]."SynchroFlags" := flag.
void WriteSynchroFlag(Json::Value& profile, int row, bool flag);

// The mouse's own light mode for a synchronised effect; none past the five effects.
std::optional<BYTE> SynchroMouseMode(int selectItem);

// One single-byte write into a mouse's settings memory.
struct SettingsByte {
    win::WORD address;
    BYTE value;
};
// The seven writes, in order, of a light setting (mode, brightness, 2 − speed, multicolour,
// red, green, blue) into game-mode slot `slot`: slot × 128 + 1, 2, 3, 5, 6, 7, 8. A mode past
// the mouse's modes is written as 0; the speed is bounded first, so 2 − speed never wraps.
std::array<SettingsByte, 7> MouseLightWrites(int slot, BYTE mode, const LightInfoRecord& light);

}  // namespace lighting
