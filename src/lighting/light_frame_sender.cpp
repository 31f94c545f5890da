#include "lighting/light_frame_sender.h"

#include <algorithm>
#include <utility>

#include "platform/win/clock.h"

namespace lighting {

LightFrameSender::LightFrameSender(device::CHidReportChannel& channel, win::DWORD backOffMs,
                                   FailFn onFail, LightSendHub& hub)
    : m_hub(hub), m_exchange(channel), m_onFail(std::move(onFail)), m_dwBackOffMs(backOffMs) {}

LightFrameSender::~LightFrameSender() {
    Stop();
}

bool LightFrameSender::Start() {
    if (m_bStarted)
        return false;
    m_bStarted = true;
    m_hub.Add(this);
    return true;
}

void LightFrameSender::Stop() {
    if (!m_bStarted)
        return;
    m_hub.Remove(this);
    m_bStarted = false;
}

void LightFrameSender::Offer(const win::BYTE* frame, std::size_t length) {
    const win::DWORD now = win::GetTickCount();
    bool afterFailure = false;
    if (m_bBackingOff.load(std::memory_order_acquire)) {
        // Unsigned difference: right across the tick count's wrap.
        if (now - m_dwNotBefore.load(std::memory_order_relaxed) > 0x7fffffffu)
            return;
        m_bBackingOff.store(false, std::memory_order_relaxed);
        afterFailure = true;
    }
    // Most effects change a frame every few light ticks, a static one never: the same bytes
    // again would only wake the hub.
    if (!afterFailure && now - m_dwLastTaken < kUnchangedRefreshMs &&
        std::equal(frame, frame + length, m_lastTaken.begin(), m_lastTaken.end()))
        return;
    m_lastTaken.assign(frame, frame + length);
    m_dwLastTaken = now;
    {
        std::lock_guard lock(m_mutex);
        m_pending.assign(frame, frame + length);
        m_bHasPending = true;
    }
    m_hub.Wake();
}

bool LightFrameSender::TakeFrame(std::vector<win::BYTE>& frame) {
    std::lock_guard lock(m_mutex);
    if (!m_bHasPending)
        return false;
    frame.swap(m_pending);
    m_bHasPending = false;
    return true;
}

void LightFrameSender::Settle(int result) {
    if (result == 1) {
        m_nSent.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    m_dwNotBefore.store(win::GetTickCount() + m_dwBackOffMs, std::memory_order_relaxed);
    m_bBackingOff.store(true, std::memory_order_release);
    if (m_onFail)
        m_onFail(result);
    // Counted last, so whoever sees the count sees the back-off and the failure's report.
    m_nFailed.fetch_add(1, std::memory_order_release);
}

}  // namespace lighting
