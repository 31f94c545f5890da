// The sync thread's start and stop, and the opening and closing of an event record.
#include "pages/page_sync_thread.h"

#include <mutex>

#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/message.h"
#include "platform/win/thread.h"
#include "platform/win/trace.h"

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
    m_bAbandoned = false;
    m_hStopEvent = win::CreateEventW(nullptr, win::TRUE, win::FALSE, nullptr);
    if (m_hStopEvent == nullptr)
        return;
    m_pParam = std::make_shared<Parameters>(Parameters{sync, std::move(onCode), m_hStopEvent});
    // The thread keeps its own reference, so a thread given up on never reads a freed block.
    std::shared_ptr<Parameters> param = m_pParam;
    m_hThread = win::CreateThread(
        [param] { return device::RunEventReadLoop(param->sync, param->stop, param->onCode); });
    if (m_hThread == nullptr) {
        win::CloseHandle(m_hStopEvent);
        m_hStopEvent = nullptr;
        m_pParam.reset();
    }
}

void CPageSyncThread::Stop() {
    if (m_hStopEvent == nullptr)
        return;
    win::SetEvent(m_hStopEvent);
    if (m_hThread != nullptr &&
        win::WaitServingSentMessages(1, &m_hThread, kStopWaitMs) != win::WAIT_OBJECT_0) {
        win::Trace("page sync thread did not end within %u ms; abandoned", kStopWaitMs);
        win::TerminateThread(m_hThread, 0);
        m_bAbandoned = true;
    }
    if (m_hThread != nullptr)
        win::CloseHandle(m_hThread);
    // An abandoned thread still waits on the event: it is closed only once nobody can.
    if (!m_bAbandoned)
        win::CloseHandle(m_hStopEvent);
    m_hThread = nullptr;
    m_hStopEvent = nullptr;
    m_pParam.reset();
}

}  // namespace pages
