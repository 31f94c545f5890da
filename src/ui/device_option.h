// CDeviceOptionUI: one entry of the main window's device list (icon option bound to the device's
// tab, name, synchronised-lighting mark) that also runs its device page's timers.
#pragma once

#include "device/window_messages.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "ui/device_page_interface.h"

namespace ui {

using dui::CDuiString;
using dui::LPCTSTR;

// Sent to the page's main window when a wireless device's link changes.
using device::UWM_DEVICE_LINK_MSG;

// Control timers of an entry (1006 is not one of them).
enum DeviceOptionTimer : win::UINT {
    OPTION_TIMER_LIGHT_FRAME = 1000,
    OPTION_TIMER_CONNECT = 1001,
    OPTION_TIMER_READ_PROFILE = 1002,
    OPTION_TIMER_POLL3 = 1003,
    OPTION_TIMER_POLL4 = 1004,
    OPTION_TIMER_STATUS = 1005,
    OPTION_TIMER_LINK_POLL = 1007,
};

class CDeviceOptionUI : public dui::CHorizontalLayoutUI {
  public:
    CDeviceOptionUI();
    ~CDeviceOptionUI() override;

    // The prefix P of a device type's icons (common/device_ico/P_device_*.png) and tool tip key
    // (P_device_name_text); null for a mouse pad of an unknown kind.
    [[nodiscard]] static const char16_t* IconPrefix(int type, int subType);

    [[nodiscard]] LPCTSTR GetClass() const override { return u"DeviceOption"; }
    bool Activate() override;
    void SetVisible(bool bVisible = true) override;
    void DoEvent(dui::TEventUI& event) override;

    void SetDeviceType(int type, int subType);
    void SetDeviceName(LPCTSTR text);
    void BindDeviceTab(LPCTSTR tabLayoutName, int index);
    void SetGroup(LPCTSTR groupName);
    // A null name changes nothing; an index below 0 keeps the earlier index.
    void SetPowerTab(LPCTSTR layoutName, int index);
    void SetSelectPanel(dui::CControlUI* panel) { m_pSelectPanel = panel; }
    void SetDevicePage(IDevicePage* page);
    void ShowSynchroOption(bool show);

    void SetSelected(bool selected);
    [[nodiscard]] bool IsSelected();
    void SetSynchroSelected(bool selected);
    [[nodiscard]] bool IsSynchroSelected();
    [[nodiscard]] int GetDeviceType() const { return m_nDeviceType; }
    [[nodiscard]] int GetDeviceSubType() const { return m_nDeviceSubType; }
    [[nodiscard]] int GetDeviceTabIndex();
    // Empty when "device_select" is missing.
    [[nodiscard]] CDuiString GetDeviceTabLayoutName();
    [[nodiscard]] int GetPowerTabIndex() const { return m_nPowerTabIndex; }
    [[nodiscard]] CDuiString GetPowerTabLayoutName() const { return m_sPowerTabLayout; }
    // Visibility without touching the shown flag (while the list is rearranged).
    void SetContainerVisible(bool visible);
    [[nodiscard]] bool IsShown() const { return m_bShown; }
    [[nodiscard]] IDevicePage* GetDevicePage() const { return m_pPage; }

    // Arms the connect timer (500 ms) once the page is bound to its device.
    void StartLinkCheck();
    // Arms the link poll while the page's channel is connected.
    void StartPresenceTimer(win::UINT periodMs);
    // The light-frame timer rests while a push would neither send (light control handed away)
    // nor repaint (window inactive); the page calls this when either comes back.
    void ResumeLightFrames();

  private:
    void OnDeviceTimer(win::UINT id);
    void OnLightFrameTimer();
    void ArmTimer(win::UINT id, win::UINT ms);
    void ArmLightFrame(win::UINT firstMs);
    void StopLightFrames();
    void SendLinkMessage(win::LPARAM linked);
    [[nodiscard]] bool IsWireless() const;
    [[nodiscard]] bool IsConnected() const;
    dui::COptionUI* DeviceSelect();
    dui::COptionUI* SynchroSelect();
    dui::CControlUI* NameText();
    void ApplyIconSet(bool synchro, bool withDisabled);

    dui::CControlUI* m_pSelectPanel = nullptr;
    IDevicePage* m_pPage = nullptr;
    dui::COptionUI* m_pSynchroSelect = nullptr;
    dui::COptionUI* m_pDeviceSelect = nullptr;
    dui::CControlUI* m_pDeviceName = nullptr;
    int m_nDeviceType = 0;
    int m_nDeviceSubType = 0;
    CDuiString m_sSynchroSelectedIcon;
    CDuiString m_sSynchroNormalIcon;
    CDuiString m_sSelectedIcon;
    CDuiString m_sNormalIcon;
    CDuiString m_sPowerTabLayout;
    bool m_bShown = true;
    bool m_bLightFrameResting = false;
    win::UINT m_nLightFrameMs = 0;   // period of the running light-frame timer, 0 when stopped
    bool m_bPreviewChanged = false;  // the page's preview changed since the panel last repainted
    int m_nPowerTabIndex = -1;
};

}  // namespace ui
