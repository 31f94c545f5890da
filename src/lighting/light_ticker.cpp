// The light tick's waits on the stop event.
#include "lighting/light_ticker.h"

#include "platform/win/clock.h"
#include "platform/win/constants.h"
#include "platform/win/sync.h"

namespace lighting {

bool LightTicker::Wait(win::DWORD ms) {
    // A failed wait returns at once, so treating it as a timeout would make the loops spin without
    // pause.
    return win::WaitForSingleObject(m_hStop, ms) != win::WAIT_TIMEOUT;
}

bool LightTicker::Rest(win::HANDLE wake, win::DWORD ms) {
    const win::HANDLE handles[] = {m_hStop, wake};
    const win::DWORD r = win::WaitForMultipleObjects(2, handles, win::FALSE, ms);
    // Only a timeout or the wake event lets the loop go on. If both events are set, the wait
    // reports the lower index, so the stop event, placed first, wins.
    return r != win::WAIT_TIMEOUT && r != win::WAIT_OBJECT_0 + 1;
}

bool LightTicker::WaitTicks(unsigned count) {
    const std::uint64_t nowUs = win::GetTickCount64() * 1000;
    // On the first call, or when more than one tick late, the schedule restarts from now.
    if (m_nNextUs == 0 || m_nNextUs + kLightTickUs < nowUs)
        m_nNextUs = nowUs;
    m_nNextUs += kLightTickUs * count;
    // Rounding up to whole milliseconds does not add up, because the due time stays in
    // microseconds: ticks due at 15625, 31250 and 46875 us give waits of 16, 16 and 15 ms.
    const std::uint64_t waitUs = m_nNextUs > nowUs ? m_nNextUs - nowUs : 0;
    return Wait(static_cast<win::DWORD>((waitUs + 999) / 1000));
}

}  // namespace lighting
