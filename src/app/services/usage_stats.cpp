// The stored Rozur Eviz settings of the usage statistics.
#include "app/services/usage_stats.h"

namespace app {

// Keeps the settings within their ranges: a setter refuses bad input with false and changes
// nothing.
bool SettingUsageStats::SetSenseFlag(int index, bool flag) {
    if (index < 0 || index >= kSenseCount)
        return false;
    m_senseFlags[static_cast<std::size_t>(index)] = flag;
    return true;
}

bool SettingUsageStats::GetSenseFlag(int index) const {
    if (index < 0 || index >= kSenseCount)
        return false;
    // False can mean a cleared flag or, from the test above, an index out of range.
    return m_senseFlags[static_cast<std::size_t>(index)];
}

bool SettingUsageStats::SetSenseTime(int hour, int minute) {
    // Both parts are tested before either is stored, so 12:75 leaves the old time whole.
    if (hour < 0 || hour > 24 || minute < 0 || minute > 59)
        return false;
    m_senseTime = DayTime{hour, minute};
    return true;
}

}  // namespace app
