// A keyboard page's profile object: the basic node access plus the keyboard's system settings.
#pragma once

#include "profile/basic_profile_data.h"

namespace profile {

class CKeyboardProfiledata : public CBasicProfiledata {
  public:
    // The six keyboard members of "SystemStages", each cut to 16 bits ("RepeatDelay" and
    // "PollingRate" clamped to 0..3); all 0 when the node or "SystemStages" is missing.
    KeyboardSystemStages GetSystemStages();
    // Sets the six members one by one; other members of "SystemStages" stay.
    void SetSystemStages(const KeyboardSystemStages& stages);

  private:
    KeyboardSystemStages m_SystemStages;
};

}  // namespace profile
