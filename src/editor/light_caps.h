// The lighting page's capability tables as control states: which of an editor's controls an
// effect, frame mode or zone effect enables.
#pragma once

#include <vector>

namespace editor {

struct LightControlState {
    const char16_t* name;
    bool enabled;
};

struct DefaultEffectCapsResult {
    std::vector<LightControlState> states;
    // The language keys of the first two direction items (keyboard only), else null.
    const char16_t* directionTexts[2] = {nullptr, nullptr};
};

// Control states for built-in effect `effect` of a device type (1 keyboard .. 5 hub); empty for
// any other type. Outside the type's table every control is off.
DefaultEffectCapsResult DefaultEffectCaps(int deviceType, int effect);
// Control states of the frame editor for custom frame mode `mode`; outside the table all are
// off but the mode list, which stays on so the frame can be given a valid mode.
std::vector<LightControlState> FrameModeCaps(int deviceType, int mode);
// Control states of the zone editor for zone effect `effect`; -1 and values outside the table
// turn all six off.
std::vector<LightControlState> ZoneEffectCaps(int deviceType, int effect);

}  // namespace editor
