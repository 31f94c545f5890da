// The cloud window's opener.
#include "cloud/window/cloud_wnd_opener.h"

#include "cloud/window/cloud_wnd.h"
#include "platform/win/constants.h"
#include "platform/win/window.h"
#include "ui/dialog_dpi.h"
#include "ui/owner_placement.h"

namespace cloud {

void OpenCloudWnd(win::HWND owner, int dpi) {
    CCloudWnd wnd;
    if (wnd.Create(owner, u"CloudWnd", win::WS_POPUP | win::WS_VISIBLE, win::WS_EX_TOOLWINDOW, 0, 0,
                   kCloudWndWidth, kCloudWndHeight) == nullptr)
        return;
    wnd.SetDpi(dpi);
    // Beside the main window, toward its right edge, shown by the modal run.
    ui::PlaceBesideOwner(wnd.GetHWND(), owner, dpi, win::SWP_HIDEWINDOW);
    wnd.ShowModal();
    // A quit ended the loop with the window still there: it goes before its object.
    if (win::IsWindow(wnd.GetHWND()) != win::FALSE) {
        wnd.StopWorkers();
        win::DestroyWindow(wnd.GetHWND());
    }
}

}  // namespace cloud
