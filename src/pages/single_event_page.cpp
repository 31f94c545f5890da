// The event interface of the keyboard and mouse-pad pages.
#include "pages/single_event_page.h"

namespace pages {

// Ties the page's one sync thread to its wired event record. The handler passed on opening or
// starting captures this page, so the thread has to end before the page does.
void CSingleEventPage::OpenSyncInterface(LPCTSTR path) {
    OpenSyncRecordOnce(m_SyncThread, WiredEventRecord(), path,
                       [this](USHORT code) { HandleSyncCode(code); });
}

void CSingleEventPage::CloseSyncInterface() {
    CloseSyncRecordAfterThread(m_SyncThread, WiredEventRecord());
}

void CSingleEventPage::StartSyncThread() {
    m_SyncThread.Start(WiredEventRecord(), [this](USHORT code) { HandleSyncCode(code); });
}

void CSingleEventPage::StopSyncThread() {
    m_SyncThread.Stop();
}

}  // namespace pages
