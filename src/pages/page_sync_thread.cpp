// The sync thread's start and stop, and the opening and closing of an event record.
#include "pages/page_sync_thread.h"

#include <mutex>

namespace pages {

int OpenSyncRecord(const SyncRecord& sync, const win::WCHAR* path) {
    std::lock_guard lock(*sync.lock);
    sync.open->store(0);
    device::HidChannelClose(sync.record);
    if (path == nullptr ||
        device::HidChannelOpen(sync.record, path, win::TRUE, win::TRUE, win::TRUE, win::FALSE) != 1)
        return 0;
    sync.open->store(1);
    return 1;
}

void CloseSyncRecord(const SyncRecord& sync) {
    sync.open->store(0);
    std::lock_guard lock(*sync.lock);
    device::HidChannelClose(sync.record);
}

void CPageSyncThread::Start(const SyncRecord& sync, SyncCodeHandler onCode) {
    Stop();
    m_pParam = std::make_shared<Parameters>(Parameters{sync, std::move(onCode)});
    // The thread keeps its own reference: a new Start never frees what the old thread reads.
    std::shared_ptr<Parameters> param = m_pParam;
    if (!m_Thread.Start([param](HANDLE stop) {
            return device::RunEventReadLoop(param->sync, stop, param->onCode);
        }))
        m_pParam.reset();
}

void CPageSyncThread::Stop() {
    if (!m_Thread.IsRunning())
        return;
    m_Thread.Stop(kStopWaitMs, "page sync thread");
    m_pParam.reset();
}

}  // namespace pages
