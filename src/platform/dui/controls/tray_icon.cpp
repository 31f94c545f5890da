// CTrayIcon: create, change and remove through the display.
#include "platform/dui/controls/tray_icon.h"

namespace dui {

CTrayIcon::~CTrayIcon() {
    DeleteTrayIcon();
}

bool CTrayIcon::CreateTrayIcon(HWND hWndRecv, UINT uIconIDResource, LPCTSTR szToolTipText,
                               UINT uMessage) {
    // Checked before the old icon goes, so a call without a window leaves the present icon as it
    // was.
    if (hWndRecv == nullptr)
        return false;
    // Must run before m_data is overwritten, because the removal finds the old icon by the hWnd
    // and uID still stored there.
    DeleteTrayIcon();
    m_data = TrayIconData{};
    m_data.hWnd = hWndRecv;
    m_data.uID = uIconIDResource;
    m_data.uIconResource = uIconIDResource;
    m_data.uCallbackMessage = uMessage;
    m_data.sTip = szToolTipText != nullptr ? szToolTipText : u"";
    m_bCreated = CurrentDisplay().AddTrayIcon(m_data);
    return m_bCreated;
}

void CTrayIcon::DeleteTrayIcon() {
    if (!m_bCreated)
        return;
    CurrentDisplay().DeleteTrayIcon(m_data.hWnd, m_data.uID);
    m_bCreated = false;
}

bool CTrayIcon::IsShown() const {
    return m_bCreated && CurrentDisplay().IsTrayIconShown(m_data.hWnd, m_data.uID);
}

// Before creation the text is only stored and the answer is true; afterwards the answer is the
// display's.
bool CTrayIcon::SetTooltipText(LPCTSTR szToolTipText) {
    m_data.sTip = szToolTipText != nullptr ? szToolTipText : u"";
    return !m_bCreated || CurrentDisplay().ModifyTrayIcon(m_data);
}

// uID keeps its value: an icon created with 3 and changed to 5 still answers GetId with 3, and
// later calls address it by that id.
bool CTrayIcon::SetIcon(UINT uIconIDResource) {
    m_data.uIconResource = uIconIDResource;
    return !m_bCreated || CurrentDisplay().ModifyTrayIcon(m_data);
}

}  // namespace dui
