// CStoppableThread.
#include "platform/win/stoppable_thread.h"

#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/message.h"
#include "platform/win/sync.h"
#include "platform/win/thread.h"
#include "platform/win/trace.h"

namespace win {

bool CStoppableThread::Start(std::function<DWORD(HANDLE stop)> body) {
    // The event handle marks a run, so a body that has already returned still blocks a new start
    // until Join.
    if (IsRunning())
        return false;
    m_bLate = false;
    m_hStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (m_hStop == nullptr)
        return false;
    // The body gets a copy of the handle, so the new thread does not read the member.
    const HANDLE stop = m_hStop;
    m_hThread = CreateThread([body = std::move(body), stop] { return body(stop); });
    if (m_hThread == nullptr) {
        CloseHandle(m_hStop);
        m_hStop = nullptr;
        return false;
    }
    return true;
}

void CStoppableThread::Stop(DWORD waitMs, const char* what) {
    Signal();
    Join(waitMs, what);
}

void CStoppableThread::Signal() {
    if (m_hStop != nullptr)
        SetEvent(m_hStop);
}

// Without a start, or after an earlier join, this returns at once and leaves m_bLate unchanged.
void CStoppableThread::Join(DWORD lateMs, const char* what) {
    if (m_hStop == nullptr)
        return;
    m_bLate = false;
    // Its body watches its stop event, so it ends; until then it may still use what its owner
    // is about to free.
    while (m_hThread != nullptr && WaitServingSentMessages(1, &m_hThread, lateMs) == WAIT_TIMEOUT) {
        // With a bound of 1000 ms and a body that needs 3500, three waits time out but only the
        // first is traced.
        if (!m_bLate)
            Trace("%s did not end within %u ms; waiting on", what, lateMs);
        m_bLate = true;
    }
    if (m_hThread != nullptr)
        CloseHandle(m_hThread);
    // Closed after the wait, since the body may watch this event until it returns.
    CloseHandle(m_hStop);
    m_hThread = nullptr;
    m_hStop = nullptr;
}

}  // namespace win
