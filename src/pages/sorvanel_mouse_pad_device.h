// CSorvanelMousePadDevice: the mouse-pad page: its LED buttons, its event interface (profile
// switches) and its profile object.
#pragma once

#include "pages/single_event_page.h"
#include "profile/basic_profile_data.h"

namespace pages {

class CSorvanelMousePadDevice : public CSingleEventPage {
  public:
    CSorvanelMousePadDevice();
    ~CSorvanelMousePadDevice() override;

    // For the library's control factory.
    static dui::CControlUI* CreateInstance() { return new CSorvanelMousePadDevice; }

    void BindControls() override;
    // The LED buttons of "device_key_light" (by name or user data).
    virtual void BindKeyLightButtons();

    void HandleSyncCode(USHORT code) override;

    [[nodiscard]] profile::CBasicProfiledata& GetProfile() { return m_Profile; }

  protected:
    profile::CBasicProfiledata m_Profile;
};

}  // namespace pages
