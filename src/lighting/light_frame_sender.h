// LightFrameSender: carries one device's light frames to it through the light send hub, so a
// device that stops answering (a light-frame exchange waits up to a second for its reply) never
// holds the interface thread nor another device's frames. The interface thread hands over the
// latest frame and returns at once; a frame equal to the last one handed over wakes nobody until
// it is due for a refresh.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "device/light_frame_exchange.h"
#include "lighting/light_send_hub.h"
#include "platform/win/types.h"

namespace lighting {

class LightFrameSender {
  public:
    // How long an unchanged frame rests before it goes out again: the device still gets it now
    // and then, which mends chunks dropped while its channel was busy and a device that came
    // back.
    static constexpr win::DWORD kUnchangedRefreshMs = 250;

    // Called on the hub's thread after a failed send, with the channel's result.
    using FailFn = std::function<void(int result)>;

    LightFrameSender(device::CHidReportChannel& channel, win::DWORD backOffMs, FailFn onFail = {},
                     LightSendHub& hub = LightSendHub::Shared());
    ~LightFrameSender();
    LightFrameSender(const LightFrameSender&) = delete;
    LightFrameSender& operator=(const LightFrameSender&) = delete;

    // Start and Stop on the owner's thread. Stop ends a frame in flight at once.
    bool Start();
    void Stop();

    // Interface thread (one caller thread): the frame to send next. A frame still waiting is
    // replaced (frames are never queued); during the back-off after a failure nothing is taken;
    // a frame equal to the last one taken is dropped for kUnchangedRefreshMs (but not right after
    // a back-off, when the last one may never have arrived).
    void Offer(const win::BYTE* frame, std::size_t length);

    // Frames handed to the device and failures, for the owner's checks.
    [[nodiscard]] unsigned SentCount() const { return m_nSent.load(std::memory_order_relaxed); }
    [[nodiscard]] unsigned FailedCount() const { return m_nFailed.load(std::memory_order_acquire); }

  private:
    friend class LightSendHub;
    // Hub thread: moves the waiting frame into `frame`; false when none waits.
    bool TakeFrame(std::vector<win::BYTE>& frame);
    // Hub thread: a frame's exchange ended with the channel's `result` (1 sent).
    void Settle(int result);

    LightSendHub& m_hub;
    device::LightFrameExchange m_exchange;  // the hub thread's only
    FailFn m_onFail;
    win::DWORD m_dwBackOffMs;
    bool m_bStarted = false;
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
};

}  // namespace lighting
