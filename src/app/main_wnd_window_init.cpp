// The "windowinit" step: what the main window does once its layout stands, ending with the start
// of the worker threads.
#include "app/main_wnd.h"

#include "platform/win/constants.h"
#include "platform/win/window.h"

namespace app {

void CMainWnd::OnWindowInit(dui::TNotifyUI& msg) {
    (void)msg;
    if (m_bInitialized != 0)
        return;
    m_vecDeviceSlots.FillFromTable();
    // Hidden until the capture thread's first pass is done; its instance message shows the
    // window again.
    win::ShowWindow(m_hWnd, win::SW_HIDE);
    m_bInitialized = 1;
    StartWorkers();
}

}  // namespace app
