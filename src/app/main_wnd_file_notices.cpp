// The user hears of every damaged file set aside and every failed save, on this thread only.
#include "app/main_wnd.h"
#include "app/main_wnd_message_ids.h"
#include "platform/win/file_notices.h"
#include "platform/win/message.h"
#include "ui/file_notice_text.h"
#include "ui/msg_wnd.h"

namespace app {

void CMainWnd::ListenForFileNotices() {
    // The handle, not the object: a worker may record a notice while the window goes.
    const win::HWND window = m_hWnd;
    win::SetFileNoticeListener([window] { win::PostMessage(window, UWM_FILE_NOTICE_MSG, 0, 0); });
}

void CMainWnd::ShowFileNotices() {
    // Notices recorded while a box is open wait for it to close, then come in a box of their own.
    if (m_bShowingFileNotices || m_bShutDown)
        return;
    m_bShowingFileNotices = true;
    for (std::vector<win::FileNotice> notices = win::TakeFileNotices(); !notices.empty();
         notices = win::TakeFileNotices()) {
        for (const std::u16string& text : ui::FileNoticeTexts(notices))
            (void)ui::ShowMsgWnd(m_hWnd, u"", text.c_str(), m_nDpi, 0, ui::MSGWND_CONFIRM);
    }
    m_bShowingFileNotices = false;
}

}  // namespace app
