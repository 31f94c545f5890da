// Window scaling: the main window is laid out at the DPI step of the monitor it stands on.
#include "app/data/monitor_dpi_step.h"
#include "app/main_wnd.h"
#include "platform/dui/paint_manager.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/screen_metrics.h"
#include "platform/win/window.h"

namespace app {

void CMainWnd::FitWindowToMonitor() {
    const bool shown =
        win::IsWindowVisible(m_hWnd) != win::FALSE && win::IsIconic(m_hWnd) == win::FALSE;
    // A window hidden in the tray may still be maximised or minimised: the fit sizes the
    // restored window, and the restore buttons must say so when it is shown again.
    if (!shown)
        win::SendMessage(m_hWnd, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);

    win::MONITORINFO info;
    if (win::GetMonitorInfoW(win::MonitorFromWindow(m_hWnd, win::MONITOR_DEFAULTTONEAREST),
                             &info) == win::FALSE)
        return;
    const int width = static_cast<int>(info.rcMonitor.right - info.rcMonitor.left);
    const int height = static_cast<int>(info.rcMonitor.bottom - info.rcMonitor.top);
    m_nDpi = DpiStepForMonitor(width, height);

    // Back to the layout's own size at 96 DPI first, so the step scales from the layout and not
    // from an earlier step's size.
    dui::CPaintManagerUI::SetAllDPI(96);
    win::SetWindowPos(m_hWnd, nullptr, 0, 0, kMainWindowWidth, kMainWindowHeight,
                      win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_FRAMECHANGED);
    dui::CPaintManagerUI::SetAllDPI(m_nDpi);
    CenterWindow();
    win::ShowWindow(m_hWnd, shown ? win::SW_SHOW : win::SW_HIDE);
}

}  // namespace app
