// SettingUsageStats: the usage statistics and Rozur Eviz settings the main window keeps. The
// statistics pass itself comes with Rozur Eviz; the stored settings are complete.
#pragma once

#include <array>

namespace app {

// An hour and a minute of the day.
struct DayTime {
    int nHour = 0;
    int nMinute = 0;
    friend bool operator==(const DayTime&, const DayTime&) = default;
};

class SettingUsageStats {
  public:
    static constexpr int kSenseCount = 5;

    // "ActivateSmartEyes" and "StarteSmartEyes".
    void SetActivated(bool activated) { m_bActivated = activated; }
    [[nodiscard]] bool IsActivated() const { return m_bActivated; }
    void SetStarted(bool started) { m_bStarted = started; }
    [[nodiscard]] bool IsStarted() const { return m_bStarted; }

    // "SmartEyesSense"[index]."SenseFlags"; false and nothing stored for an index beyond 4.
    bool SetSenseFlag(int index, bool flag);
    [[nodiscard]] bool GetSenseFlag(int index) const;

    // "SmartEyeswHour" / "SmartEyeswMinute": true for 0..24 and 0..59, else false and the time
    // stays as it was (18:00 after construction).
    bool SetSenseTime(int hour, int minute);
    [[nodiscard]] DayTime GetSenseTime() const { return m_senseTime; }

    // The night window the Rozur Eviz clock reads.
    [[nodiscard]] DayTime GetNightStartTime() const { return m_nightStart; }
    [[nodiscard]] DayTime GetNightEndTime() const { return m_nightEnd; }

  private:
    bool m_bActivated = false;
    bool m_bStarted = false;
    std::array<bool, kSenseCount> m_senseFlags{};
    DayTime m_senseTime{18, 0};
    DayTime m_nightStart{22, 0};
    DayTime m_nightEnd{6, 0};
};

}  // namespace app
