// Mouse members of the device node: system settings, DPI stages and calibration profiles.
#include "profile/mouse_profile_data.h"

#include "profile/json_value_access.h"
#include "profile/record_json.h"

namespace profile {

// Moves mouse settings between the JSON of the device node and cached records. The getters that
// read the node rebuild their cache and return a copy; the setters change cache and node together.
// GetActiveDPIStage answers from the cache alone, so GetDPIStages or SetActiveDPIStage has to run
// before it reflects the node. The report rate sits in a member of its own, "ReportStages", but
// travels in the system-stages record.
MouseSystemStages CMouseProfiledata::GetSystemStages() {
    const Json::Value& stages = JsonMember(DeviceNode(), "SystemStages");
    // Cleared before the test, so a node without "SystemStages" gives zeros and not the values
    // cached from an earlier node.
    m_SystemStages = MouseSystemStages{};
    if (!stages.isNull()) {
        m_SystemStages.wDoubleClickTime = static_cast<WORD>(JsonGetInt(stages, "DoubleClickTime"));
        m_SystemStages.wMouseSpeed = static_cast<WORD>(JsonGetInt(stages, "MouseSpeed"));
        m_SystemStages.wPointerPrecision =
            static_cast<WORD>(JsonGetInt(stages, "PointerPrecision"));
        // "ScorllPage" and "WheelScorlllinse" are the names in the stored format, and
        // SetSystemStages writes them the same way. Changing the spelling on one side would make
        // reading miss the stored value.
        m_SystemStages.wScrollPage = static_cast<WORD>(JsonGetInt(stages, "ScorllPage"));
        m_SystemStages.wWheelLines = static_cast<WORD>(JsonGetInt(stages, "WheelScorlllinse"));
        m_SystemStages.wReportRate = static_cast<WORD>(JsonGetIndex(
            JsonMember(DeviceNode(), "ReportStages"), "StageActive", kMouseReportRateCount));
    }
    return m_SystemStages;
}

void CMouseProfiledata::SetSystemStages(const MouseSystemStages& stages) {
    m_SystemStages = stages;
    Json::Value& node = JsonMutableMember(DeviceNode(), "SystemStages");
    JsonMutableMember(node, "DoubleClickTime") = stages.wDoubleClickTime;
    JsonMutableMember(node, "MouseSpeed") = stages.wMouseSpeed;
    JsonMutableMember(node, "PointerPrecision") = stages.wPointerPrecision;
    JsonMutableMember(node, "ScorllPage") = stages.wScrollPage;
    JsonMutableMember(node, "WheelScorlllinse") = stages.wWheelLines;
    JsonMutableMember(JsonMutableMember(DeviceNode(), "ReportStages"), "StageActive") =
        stages.wReportRate;
}

std::vector<DPIStageRecord> CMouseProfiledata::GetDPIStages() {
    const Json::Value& dpi = JsonMember(DeviceNode(), "DPIStages");
    m_nActiveDPIStage = JsonGetIndex(dpi, "StageActive", kMouseDpiStageCount);
    const Json::Value& list = JsonMember(dpi, "StageDPIs");
    m_vecDPIStages = JsonReadArray(list, ReadDPIStage);
    return m_vecDPIStages;
}

void CMouseProfiledata::SetDPIStages(const std::vector<DPIStageRecord>& stages) {
    m_vecDPIStages = stages;
    Json::Value& list =
        JsonMutableMember(JsonMutableMember(DeviceNode(), "DPIStages"), "StageDPIs");
    for (std::size_t i = 0; i < stages.size(); ++i) {
        // Members are set inside the existing element, so others it holds are kept. Given three
        // stages for a list of five, elements 3 and 4 stay as they were.
        StoreDPIStageMembers(stages[i], JsonMutableAt(list, static_cast<Json::ArrayIndex>(i)));
    }
}

void CMouseProfiledata::SetActiveDPIStage(int stage) {
    // Stored as given; the clamp to 0..4 is applied when GetDPIStages reads the index back.
    m_nActiveDPIStage = stage;
    JsonMutableMember(JsonMutableMember(DeviceNode(), "DPIStages"), "StageActive") = stage;
}

std::vector<CorrectInfoRecord> CMouseProfiledata::GetCorrectInfo() {
    const Json::Value& list = JsonMember(DeviceNode(), "CorrectInfo");
    m_vecCorrectInfo = JsonReadArray(list, ReadCorrectInfo);
    return m_vecCorrectInfo;
}

}  // namespace profile
