// The page's device thread: a queue of jobs, woken by an event, stopped by its stop event.
#include "pages/page_device_worker.h"

#include <chrono>

#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"

namespace pages {

// Jobs go through a mutex-guarded queue to one thread, which runs them in posting order and hands
// each returned step to the mailbox. Mailbox, wake event and thread are set up before the job is
// queued, so a failure leaves nothing behind in the queue.
bool CPageDeviceWorker::Post(Job job) {
    if (!m_mailbox.Prepare())
        return false;
    if (m_hWake == nullptr) {
        m_hWake = win::CreateEventW(nullptr, win::FALSE, win::FALSE, nullptr);
        if (m_hWake == nullptr)
            return false;
    }
    // The event must exist by now, because Run copies its handle once at the start.
    if (!m_Thread.IsRunning() && !m_Thread.Start([this](win::HANDLE stop) { return Run(stop); }))
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    // The auto-reset event stays set until a wait takes it, so a job queued just before Run begins
    // to wait still wakes it.
    win::SetEvent(m_hWake);
    return true;
}

void CPageDeviceWorker::Stop() {
    {
        std::lock_guard lock(m_mutex);
        // Run goes on taking jobs while the queue holds some, so it must be emptied for the thread
        // to reach the wait that ends it.
        m_jobs.clear();
    }
    m_Thread.Stop(kStopWaitMs, "page device worker");
    if (m_hWake != nullptr) {
        win::CloseHandle(m_hWake);
        m_hWake = nullptr;
    }
    m_idle.notify_all();
}

bool CPageDeviceWorker::WaitIdle(win::DWORD waitMs) {
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(waitMs),
                           [this] { return m_jobs.empty() && !m_bRunning; });
}

win::DWORD CPageDeviceWorker::Run(win::HANDLE stop) {
    m_hRunStop = stop;
    const win::HANDLE waits[2] = {stop, m_hWake};
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            if (!m_jobs.empty()) {
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
                // Set under the lock that covers the pop, so WaitIdle cannot see an empty queue
                // while the job is about to run.
                m_bRunning = true;
            }
        }
        if (!job) {
            m_idle.notify_all();
            // With both handles signalled the lower index is reported, so stop wins over a wake.
            if (win::WaitForMultipleObjects(2, waits, win::FALSE, win::INFINITE) !=
                win::WAIT_OBJECT_0 + 1)
                return 0;
            continue;
        }
        CInterfaceMailbox::Step step = job();
        if (win::WaitForSingleObject(stop, 0) == win::WAIT_OBJECT_0)
            step = nullptr;  // the page is going: its result is not wanted
        if (step)
            m_mailbox.Post(std::move(step));
        {
            std::lock_guard lock(m_mutex);
            // Cleared only after the step is posted, so a caller released by WaitIdle finds it
            // already in the mailbox.
            m_bRunning = false;
        }
        m_idle.notify_all();
    }
}

}  // namespace pages
