// CPageDeviceWorker: the thread on which a page exchanges commands with its device, one job after
// another, so that the interface thread never waits for a device that may not answer. A job
// returns the step that takes its result over; that step runs on the interface thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "device/hid_report_channel.h"
#include "pages/interface_mailbox.h"
#include "platform/win/stoppable_thread.h"

namespace pages {

class CPageDeviceWorker {
  public:
    // A stop waits for the exchange in flight, which ends by its own time-out at the latest.
    static constexpr win::DWORD kStopWaitMs = device::CHidReportChannel::kWirelessTimeoutMs + 1000;

    // Runs on the worker thread; the step it returns (may be empty) runs on the interface thread.
    using Job = std::function<CInterfaceMailbox::Step()>;

    CPageDeviceWorker() = default;
    ~CPageDeviceWorker() { Stop(); }
    CPageDeviceWorker(const CPageDeviceWorker&) = delete;
    CPageDeviceWorker& operator=(const CPageDeviceWorker&) = delete;

    // Interface thread: queues the job, starting the thread on first use. False when the thread
    // or the way back cannot be made (the job is dropped).
    bool Post(Job job);
    // Interface thread: jobs not yet begun are dropped, the thread is stopped and joined; steps
    // not yet run never run.
    void Stop();
    // Tests: waits, in real time up to `waitMs`, until no job is queued or running. Steps posted
    // meanwhile still wait for the interface thread's message loop.
    bool WaitIdle(win::DWORD waitMs);
    // Inside a job: the worker's stop event, for a job that waits (it must end when it is set).
    [[nodiscard]] win::HANDLE StopEvent() const { return m_hRunStop.load(); }

  private:
    win::DWORD Run(win::HANDLE stop);

    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_bRunning = false;  // a job is running
    win::HANDLE m_hWake = nullptr;
    std::atomic<win::HANDLE> m_hRunStop{nullptr};
    win::CStoppableThread m_Thread;
    CInterfaceMailbox m_mailbox;
};

}  // namespace pages
