// CSorvanelMouseDevice: the mouse page: its setting pages' buttons, its two event interfaces
// (the mouse's own and its receiver's), and the profile object of a mouse.
#pragma once

#include <atomic>
#include <functional>

#include "pages/sorvanel_usb_device.h"
#include "platform/dui/controls/progress.h"
#include "profile/mouse_profile_data.h"

namespace pages {

class CSorvanelMouseDevice : public CSorvanelUSBDevice {
  public:
    CSorvanelMouseDevice();
    ~CSorvanelMouseDevice() override;

    void BindControls() override;
    // The key buttons of every "SelectPanel" of "mouse_device_seting_layout".
    virtual void BindSettingButtons();
    // Connected and, through the receiver, linked to the mouse. The link is answered from what
    // the page last learnt (SetKnownLink), never by asking the receiver on the caller's thread:
    // a silent receiver would hold it for seconds. Through the receiver it also has the link
    // asker (when set) fetch a fresh answer for the next call.
    int IsOnline() override;
    // The link through the receiver as a link question found it; any thread.
    void SetKnownLink(bool linked) { m_bKnownLink = linked; }
    [[nodiscard]] bool GetKnownLink() const { return m_bKnownLink; }
    // Starts a background question for the link; set by the window that binds the page.
    void SetLinkAsker(std::function<void(CSorvanelMouseDevice&)> asker) {
        m_linkAsker = std::move(asker);
    }
    // Runs on the sync thread for the mouse's own interface: codes 0x451 (0) and 0x452 (1).
    virtual void CallUniFunc(int /*which*/) {}
    // One status read for the battery display. The main window may call it from a short-lived
    // worker thread (after a move to the receiver), so it must not touch controls directly.
    virtual void ReadDeviceStatus() {}

    // DPI stage `n`: the value of its slider "DPI_slider_n" (0 without one); SetDpiValue puts
    // `value` on the slider (within its range) and in the edit "DPI_edit_n".
    [[nodiscard]] int GetDpiSliderValue(int n);
    void SetDpiValue(int n, int value);

    void SetPreviewLed(int index) { m_nPreviewLed = index; }
    [[nodiscard]] int GetPreviewLed() const { return m_nPreviewLed; }

    // Event interfaces by kind: 2 the mouse's own, 6 the receiver's; other kinds do nothing.
    void OpenSyncInterface(LPCTSTR path, int kind);
    void ReopenSyncInterface(LPCTSTR path, int kind);
    void CloseSyncInterface(int kind);
    void StartSyncThread(int kind);
    void StopSyncThread(int kind);
    [[nodiscard]] bool IsSyncInterfaceOpen(int kind) const;
    // Null for another kind.
    [[nodiscard]] const CPageSyncThread* GetSyncThread(int kind) const;

    // What one event code of that kind's interface does (sync thread).
    void HandleSyncCode(int kind, USHORT code);

    [[nodiscard]] const std::vector<ui::CDeviceKeyButtonUI*>& GetLight0Buttons() const {
        return m_vecLight0Buttons;
    }
    [[nodiscard]] dui::CControlUI* GetLight0Panel() const { return m_pLight0Panel; }
    [[nodiscard]] ui::CDeviceKeyButtonUI* GetLogoButton() const { return m_pLogoButton; }
    [[nodiscard]] profile::CMouseProfiledata& GetProfile() { return m_Profile; }

  protected:
    profile::CMouseProfiledata m_Profile;
    int m_nPreviewLed = -1;
    int m_bForceStatus = 0;
    std::vector<ui::CDeviceKeyButtonUI*> m_vecLight0Buttons;
    dui::CControlUI* m_pLight0Panel = nullptr;
    ui::CDeviceKeyButtonUI* m_pLogoButton = nullptr;
    CPageSyncThread m_SyncThread;
    CPageSyncThread m_ReceiverSyncThread;
    std::atomic<bool> m_bKnownLink{false};
    std::function<void(CSorvanelMouseDevice&)> m_linkAsker;

  private:
    [[nodiscard]] dui::CProgressUI* DpiSlider(int n);
    // The record and thread of a kind; false for another kind.
    bool Select(int kind, SyncRecord& sync, CPageSyncThread*& thread);
    SyncCodeHandler HandlerFor(int kind);
    void BindPanelButton(dui::CControlUI* panel, dui::CControlUI* child);
};

}  // namespace pages
