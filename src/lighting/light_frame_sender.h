// LightFrameSender: carries one device's light frames to it on a worker of its own, so a device
// that stops answering (a light-frame exchange waits up to a second for its reply) never holds the
// interface thread. The interface thread hands over the latest frame and returns at once; a frame
// equal to the last one handed over wakes nobody until it is due for a refresh.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/win/stoppable_thread.h"
#include "platform/win/types.h"

namespace lighting {

class LightFrameSender {
  public:
    // How long an unchanged frame rests before it goes out again: the device still gets it now
    // and then, which mends chunks dropped while its channel was busy and a device that came
    // back.
    static constexpr win::DWORD kUnchangedRefreshMs = 250;

    // Sends one frame; `stop` ends a wait for the device. The result is the channel's: 1 sent,
    // anything else a failure.
    using SendFn = std::function<int(const win::BYTE* frame, win::WORD length, win::HANDLE stop)>;
    // Called on the worker after a failed send, with the result.
    using FailFn = std::function<void(int result)>;

    LightFrameSender(SendFn send, win::DWORD backOffMs, FailFn onFail = {});
    ~LightFrameSender();
    LightFrameSender(const LightFrameSender&) = delete;
    LightFrameSender& operator=(const LightFrameSender&) = delete;

    bool Start();
    // Ends a running exchange's wait and joins the worker.
    void Stop();

    // Interface thread (one caller thread): the frame to send next. A frame still waiting is
    // replaced (frames are never queued); during the back-off after a failure nothing is taken;
    // a frame equal to the last one taken is dropped for kUnchangedRefreshMs (but not right after
    // a back-off, when the last one may never have arrived).
    void Offer(const win::BYTE* frame, std::size_t length);

    // Frames handed to the device and failures, for the owner's checks.
    [[nodiscard]] unsigned SentCount() const { return m_nSent.load(std::memory_order_relaxed); }
    [[nodiscard]] unsigned FailedCount() const { return m_nFailed.load(std::memory_order_relaxed); }

  private:
    win::DWORD Run(win::HANDLE stop);

    SendFn m_send;
    FailFn m_onFail;
    win::DWORD m_dwBackOffMs;
    win::HANDLE m_hWake = nullptr;
    std::mutex m_mutex;  // guards m_pending and m_bHasPending; never held across a send
    std::vector<win::BYTE> m_pending;
    bool m_bHasPending = false;
    // Tick count before which frames are not taken (0: none).
    std::atomic<win::DWORD> m_dwNotBefore{0};
    std::atomic<bool> m_bBackingOff{false};
    // The caller's side only: the last frame taken and when.
    std::vector<win::BYTE> m_lastTaken;
    win::DWORD m_dwLastTaken = 0;
    std::atomic<unsigned> m_nSent{0};
    std::atomic<unsigned> m_nFailed{0};
    win::CStoppableThread m_thread;
};

}  // namespace lighting
