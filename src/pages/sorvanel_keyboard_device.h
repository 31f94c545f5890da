// CSorvanelKeyboardDevice: the keyboard page: its buttons, its event interface (profile switches
// and key presses) and the profile object of a keyboard.
#pragma once

#include "pages/sorvanel_usb_device.h"
#include "profile/keyboard_profile_data.h"

namespace pages {

class CSorvanelKeyboardDevice : public CSorvanelUSBDevice {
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

    // The keyboard's event interface (interface thread).
    void OpenSyncInterface(LPCTSTR path);
    void CloseSyncInterface();
    void StartSyncThread();
    void StopSyncThread();
    [[nodiscard]] bool IsSyncInterfaceOpen() const { return m_EventChannel.m_bConnected != 0; }
    [[nodiscard]] const CPageSyncThread& GetSyncThread() const { return m_SyncThread; }

    // What one event code does (sync thread).
    void HandleSyncCode(USHORT code);

    [[nodiscard]] profile::CKeyboardProfiledata& GetProfile() { return m_Profile; }

  protected:
    profile::CKeyboardProfiledata m_Profile;
    CPageSyncThread m_SyncThread;
};

}  // namespace pages
