// CSorvanelKeyboardDevice: the keyboard page: its buttons, its event interface (profile switches
// and key presses) and the profile object of a keyboard.
#pragma once

#include "pages/single_event_page.h"
#include "profile/keyboard_profile_data.h"

namespace pages {

class CSorvanelKeyboardDevice : public CSingleEventPage {
  public:
    CSorvanelKeyboardDevice();
    ~CSorvanelKeyboardDevice() override;

    [[nodiscard]] LPCTSTR GetClass() const override { return u"SorvanelKeyboardDevice"; }

    void BindControls() override;
    // The key and LED buttons of "keyboard_device_key_light".
    virtual void BindKeyLightButtons();
    // Runs on the sync thread: the reactive lighting at device key `key` (state 1 pressed,
    // 2 released).
    virtual void OnKeyEvent(int /*key*/, int /*state*/) {}

    void HandleSyncCode(USHORT code) override;
    // Empties the key-repeat test field "repeat_input_richedit".
    void ClearRepeatInput();

    [[nodiscard]] profile::CKeyboardProfiledata& GetProfile() { return m_Profile; }

  protected:
    profile::CKeyboardProfiledata m_Profile;
};

}  // namespace pages
