// CTrayIcon: the program's icon in the notification area, shown through the display. Mouse
// actions on it reach the receiver window as the icon's message (WM_USER + 1 by default) with
// the mouse message (WM_LBUTTONUP, WM_RBUTTONUP, ...) in lParam and the icon id in wParam.
#pragma once

#include "platform/dui/display.h"

namespace dui {

class CTrayIcon {
  public:
    static constexpr UINT kDefaultMessage = win::WM_USER + 1;

    CTrayIcon() = default;
    // Removes the icon if it is still shown.
    ~CTrayIcon();
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    // Shows the icon; a second call replaces the first icon. The icon resource is also its id.
    bool CreateTrayIcon(HWND hWndRecv, UINT uIconIDResource, LPCTSTR szToolTipText = nullptr,
                        UINT uMessage = kDefaultMessage);
    void DeleteTrayIcon();
    bool SetTooltipText(LPCTSTR szToolTipText);
    [[nodiscard]] CDuiString GetTooltipText() const { return m_data.sTip; }
    bool SetIcon(UINT uIconIDResource);
    [[nodiscard]] bool IsCreated() const { return m_bCreated; }
    // Whether a tray shows the icon now (a panel may come or go while it exists).
    [[nodiscard]] bool IsShown() const;
    [[nodiscard]] UINT GetId() const { return m_data.uID; }
    [[nodiscard]] UINT GetMessage() const { return m_data.uCallbackMessage; }
    [[nodiscard]] HWND GetHWND() const { return m_data.hWnd; }

  private:
    TrayIconData m_data;
    bool m_bCreated = false;
};

}  // namespace dui
