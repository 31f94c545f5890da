// Keyboard system settings in the device node.
#include "profile/keyboard_profile_data.h"

#include "profile/json_value_access.h"

namespace profile {

// Carries the keyboard settings between "SystemStages" in the device node and a
// KeyboardSystemStages, keeping the last state read or set in m_SystemStages. The getter rebuilds
// that copy from the node on each call; the setter updates the copy and then the node.
KeyboardSystemStages CKeyboardProfiledata::GetSystemStages() {
    const Json::Value& stages = JsonMember(DeviceNode(), "SystemStages");
    // Reset first, so that a missing node gives zeros and not the values of an earlier call.
    m_SystemStages = KeyboardSystemStages{};
    if (!stages.isNull()) {
        // The cast keeps the low 16 bits: 65537 becomes 1.
        m_SystemStages.wRepeat = static_cast<WORD>(JsonGetInt(stages, "Repeat"));
        // Clamped before the cast, so 70000 ends at the highest index instead of wrapping to 4464.
        m_SystemStages.wRepeatDelay =
            static_cast<WORD>(JsonGetIndex(stages, "RepeatDelay", kRepeatDelayCount));
        m_SystemStages.wKey6Flag = static_cast<WORD>(JsonGetInt(stages, "Key6Flag"));
        m_SystemStages.wPollingRate =
            static_cast<WORD>(JsonGetIndex(stages, "PollingRate", kKeyboardPollingRateCount));
        m_SystemStages.wWFlag = static_cast<WORD>(JsonGetInt(stages, "WFlag"));
        m_SystemStages.wWinFlag = static_cast<WORD>(JsonGetInt(stages, "WinFlag"));
    }
    return m_SystemStages;
}

void CKeyboardProfiledata::SetSystemStages(const KeyboardSystemStages& stages) {
    m_SystemStages = stages;
    Json::Value& node = JsonMutableMember(DeviceNode(), "SystemStages");
    JsonMutableMember(node, "Repeat") = stages.wRepeat;
    JsonMutableMember(node, "RepeatDelay") = stages.wRepeatDelay;
    JsonMutableMember(node, "Key6Flag") = stages.wKey6Flag;
    JsonMutableMember(node, "PollingRate") = stages.wPollingRate;
    JsonMutableMember(node, "WFlag") = stages.wWFlag;
    JsonMutableMember(node, "WinFlag") = stages.wWinFlag;
}

}  // namespace profile
