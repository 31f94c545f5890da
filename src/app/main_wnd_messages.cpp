// The main window's message dispatch: its destruction (the one shutdown), the messages served
// awake or asleep, then the timers and private messages.
#include "app/main_wnd.h"

#include "app/app_messages.h"
#include "device/device_thread_messages.h"
#include "platform/dui/controls/menu.h"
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
    // Every message but WM_DESTROY and the menu command still reaches the UI library afterwards.
    bHandled = win::FALSE;
    if (uMsg == win::WM_DESTROY) {
        Shutdown();
        win::PostQuitMessage(0);
        bHandled = win::TRUE;
        return 0;
    }
    if (HandleSessionMessage(uMsg, wParam, lParam))
        return 0;
    // Arrivals, removals and the headset's presence are served while the system sleeps too: a
    // device unplugged during sleep must not stay bound and shown as connected after the resume.
    switch (uMsg) {
        case device::UWM_DEVICE_ARRIVED_MSG:
            OnDeviceArrived(static_cast<int>(wParam));
            return 0;
        case device::UWM_DEVICE_REMOVED_MSG:
            OnDeviceRemoved(static_cast<int>(wParam));
            return 0;
        case device::UWM_HEADSET_PRESENCE_MSG:
            OnHeadsetPresence(wParam != 0);
            return 0;
        case device::UWM_FILE_NOTICE_MSG:
            ShowFileNotices();
            return 0;
        default:
            break;
    }
    if (m_bSystemAwake == 0)
        return 0;
    if (uMsg == dui::WM_MENUCLICK) {
        OnMenuCommand(wParam);
        bHandled = win::TRUE;
        return 0;
    }
    if (uMsg == device::UWM_AUTO_SWITCH_GM_MSG) {
        const auto* path = reinterpret_cast<const std::string*>(lParam);
        return path != nullptr && AutoSwitchGameMode(*path) ? 1 : 0;
    }
    HandlePrivateMessage(uMsg, wParam, lParam);
    return 0;
}

}  // namespace app
