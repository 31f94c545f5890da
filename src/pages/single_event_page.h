// CSingleEventPage: what the keyboard and mouse-pad pages share: one event interface (the
// device's own), read by one sync thread whose codes the page class handles.
#pragma once

#include "pages/sorvanel_usb_device.h"

namespace pages {

class CSingleEventPage : public CSorvanelUSBDevice {
  public:
    // The event interface (interface thread).
    void OpenSyncInterface(LPCTSTR path);
    void CloseSyncInterface();
    void StartSyncThread();
    void StopSyncThread();
    [[nodiscard]] bool IsSyncInterfaceOpen() const { return m_EventChannel.m_bConnected != 0; }
    [[nodiscard]] const CPageSyncThread& GetSyncThread() const { return m_SyncThread; }

    // What one event code does (sync thread).
    virtual void HandleSyncCode(USHORT code) = 0;

  protected:
    // The page class stops the thread in its own destructor, before its members go.
    CPageSyncThread m_SyncThread;
};

}  // namespace pages
