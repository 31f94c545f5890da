// A mouse page's profile object: node access plus DPI stages, system settings and calibration.
#pragma once

#include <vector>

#include "profile/basic_profile_data.h"

namespace profile {

class CMouseProfiledata : public CBasicProfiledata {
  public:
    // The five mouse members of "SystemStages" (cut to 16 bits) and the report-rate index
    // ("ReportStages"."StageActive", clamped to 0..4); all 0 when "SystemStages" is missing.
    MouseSystemStages GetSystemStages();
    // Sets the five members and "ReportStages"."StageActive".
    void SetSystemStages(const MouseSystemStages& stages);

    // The stages of "DPIStages"."StageDPIs"; they replace the cached ones, so stages of one game
    // mode never carry over into another. Also reads the active stage (clamped to 0..4).
    std::vector<DPIStageRecord> GetDPIStages();
    int GetActiveDPIStage() const { return m_nActiveDPIStage; }
    // Replaces the cache and sets the members of "StageDPIs"[i] for each given stage; elements
    // beyond the given ones stay in the node.
    void SetDPIStages(const std::vector<DPIStageRecord>& stages);
    void SetActiveDPIStage(int stage);

    // One record per "CorrectInfo" element; empty when missing.
    std::vector<CorrectInfoRecord> GetCorrectInfo();

  private:
    std::vector<DPIStageRecord> m_vecDPIStages;
    int m_nActiveDPIStage = 0;
    MouseSystemStages m_SystemStages;
    std::vector<CorrectInfoRecord> m_vecCorrectInfo;
};

}  // namespace profile
