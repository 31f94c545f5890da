// The main window's own window messages: its destruction (the one shutdown), the instance message
// and the device capture thread's reports.
#include "app/main_wnd.h"

#include "app/app_messages.h"
#include "device/device_thread_messages.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace app {

win::LRESULT CMainWnd::OnDestroy(win::UINT, win::WPARAM, win::LPARAM, win::BOOL& bHandled) {
    m_TrayIcon.DeleteTrayIcon();
    win::PostQuitMessage(0);
    // Left unhandled so HandleCustomMessage sees WM_DESTROY too and stops the workers.
    bHandled = win::FALSE;
    return 0;
}

win::LRESULT CMainWnd::HandleCustomMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                           win::BOOL& bHandled) {
    // Every message but WM_DESTROY still reaches the UI library afterwards.
    bHandled = win::FALSE;
    switch (uMsg) {
        case win::WM_DESTROY:
            Shutdown();
            win::PostQuitMessage(0);
            bHandled = win::TRUE;
            return 0;
        case win::WM_TIMER:
            OnTimer(wParam);
            return 0;
        case device::UWM_DEVICE_ARRIVED_MSG:
            OnDeviceArrived(static_cast<int>(wParam));
            return 0;
        case device::UWM_DEVICE_REMOVED_MSG:
            OnDeviceRemoved(static_cast<int>(wParam));
            return 0;
        case device::UWM_HEADSET_PRESENCE_MSG:
            OnHeadsetPresence(wParam != 0);
            return 0;
        default:
            break;
    }
    if (g_uInstanceMsg != 0 && uMsg == g_uInstanceMsg)
        BringToFront(static_cast<int>(lParam));
    return 0;
}

void CMainWnd::OnTimer(win::UINT_PTR idEvent) {
    if (idEvent == kFrontTimerId) {
        win::KillTimer(m_hWnd, kFrontTimerId);
        win::SetWindowPos(m_hWnd, win::HWND_NOTOPMOST, 0, 0, 0, 0,
                          win::SWP_NOMOVE | win::SWP_NOSIZE);
    }
}

}  // namespace app
