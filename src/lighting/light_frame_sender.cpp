#include "lighting/light_frame_sender.h"

#include <algorithm>
#include <utility>

#include "platform/win/clock.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"

namespace lighting {

LightFrameSender::LightFrameSender(SendFn send, win::DWORD backOffMs, FailFn onFail)
    : m_send(std::move(send)), m_onFail(std::move(onFail)), m_dwBackOffMs(backOffMs) {
    m_hWake = win::CreateEventW(nullptr, win::FALSE, win::FALSE, nullptr);
}

LightFrameSender::~LightFrameSender() {
    Stop();
    if (m_hWake != nullptr)
        win::CloseHandle(m_hWake);
}

bool LightFrameSender::Start() {
    if (m_hWake == nullptr || m_thread.IsRunning())
        return false;
    return m_thread.Start([this](win::HANDLE stop) { return Run(stop); });
}

void LightFrameSender::Stop() {
    if (m_thread.IsRunning())
        m_thread.Stop(1000, "light frame sender");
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
    // again would only wake the worker.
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
    win::SetEvent(m_hWake);
}

win::DWORD LightFrameSender::Run(win::HANDLE stop) {
    const win::HANDLE waits[] = {stop, m_hWake};
    std::vector<win::BYTE> frame;
    for (;;) {
        const win::DWORD woken = win::WaitForMultipleObjects(2, waits, win::FALSE, win::INFINITE);
        if (woken != win::WAIT_OBJECT_0 + 1)
            return 0;
        {
            std::lock_guard lock(m_mutex);
            if (!m_bHasPending)
                continue;
            frame.swap(m_pending);
            m_bHasPending = false;
        }
        const int result = m_send(frame.data(), static_cast<win::WORD>(frame.size()), stop);
        if (result == 1) {
            m_nSent.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        m_dwNotBefore.store(win::GetTickCount() + m_dwBackOffMs, std::memory_order_relaxed);
        m_bBackingOff.store(true, std::memory_order_release);
        // Counted once the back-off holds, so whoever sees the count sees the rest.
        m_nFailed.fetch_add(1, std::memory_order_release);
        if (m_onFail)
            m_onFail(result);
    }
}

}  // namespace lighting
