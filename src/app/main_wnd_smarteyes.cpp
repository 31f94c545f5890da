// The main window's Rozur Eviz entries; the bodies live in src/smarteyes.
#include "app/main_wnd.h"
#include "smarteyes/smart_eyes_opener.h"

namespace app {

void CMainWnd::OpenSmartEyesWnd() {
    if (!smarteyes::RunSmartEyesSettings(m_hWnd, m_nDpi, m_UsageStats))
        return;
    if (m_UsageStats.IsActivated())
        m_bSpecialGm = 1;
}

}  // namespace app
