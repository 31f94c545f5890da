// The main window's side of the cloud window.
#include "app/main_wnd.h"
#include "cloud/window/cloud_wnd_opener.h"

namespace app {

void CMainWnd::OpenCloudWnd() {
    cloud::OpenCloudWnd(m_hWnd, m_nDpi);
    // Downloads may have added game modes: the bar is built again from the file.
    BuildGameModeBar();
}

}  // namespace app
