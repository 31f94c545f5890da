// The main window's side of the cloud window.
#include "app/main_wnd.h"
#include "cloud/window/cloud_wnd_opener.h"

namespace app {

void CMainWnd::OpenCloudWnd() {
    const Json::Value before = ReadGameModeListFile();
    cloud::OpenCloudWnd(m_hWnd, m_nDpi);
    // Downloads and deletions may have changed the game modes: the bar is built again from the
    // file then, and only then, since building it writes the game modes into the devices.
    if (ReadGameModeListFile() != before)
        BuildGameModeBar();
}

}  // namespace app
