// CSorvanelMousePadDevice: the mouse-pad page: its LED buttons, its event interface (profile
// switches) and its profile object.
#pragma once

#include "pages/sorvanel_usb_device.h"
#include "profile/basic_profile_data.h"

namespace pages {

class CSorvanelMousePadDevice : public CSorvanelUSBDevice {
  public:
    CSorvanelMousePadDevice();
    ~CSorvanelMousePadDevice() override;

    // For the library's control factory.
    static dui::CControlUI* CreateInstance() { return new CSorvanelMousePadDevice; }

    void BindControls() override;
    // The LED buttons of "device_key_light" (by name or user data).
    virtual void BindKeyLightButtons();

    void OpenSyncInterface(LPCTSTR path);
    void CloseSyncInterface();
    void StartSyncThread();
    void StopSyncThread();
    [[nodiscard]] bool IsSyncInterfaceOpen() const { return m_EventChannel.m_bConnected != 0; }
    [[nodiscard]] const CPageSyncThread& GetSyncThread() const { return m_SyncThread; }

    // What one event code does (sync thread).
    void HandleSyncCode(USHORT code);

    [[nodiscard]] profile::CBasicProfiledata& GetProfile() { return m_Profile; }

  protected:
    profile::CBasicProfiledata m_Profile;
    CPageSyncThread m_SyncThread;
};

}  // namespace pages
