// Entry timer requests travel to the interface thread as mailbox steps.
#include "pages/entry_timer_requests.h"

namespace pages {

bool CEntryTimerRequests::Prepare() {
    return m_mailbox.Prepare();
}

bool CEntryTimerRequests::Request(win::UINT timerId, win::UINT elapseMs) const {
    return m_mailbox.Post([this, timerId, elapseMs] {
        if (m_arm)
            m_arm(timerId, elapseMs);
    });
}

}  // namespace pages
