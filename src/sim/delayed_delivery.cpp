// The clock-driven delivery thread of delayed reports.
#include "sim/delayed_delivery.h"

#include <algorithm>

#include "platform/win/clock.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"
#include "platform/win/thread_routine.h"

namespace sim {

// Holds reports in a list sorted by due time and passes them to the callback from a thread that
// starts with the first waiting report and ends when none is left. Schedule and Run share the list
// and both flags under the mutex. The auto-reset event keeps a signal set just before the wait, so
// an earlier report or a stop is noticed at once.
DelayedDelivery::DelayedDelivery(Deliver deliver)
    : m_deliver(std::move(deliver)),
      m_wake(win::CreateEventW(nullptr, win::FALSE, win::FALSE, nullptr)) {}

DelayedDelivery::~DelayedDelivery() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    win::SetEvent(m_wake);
    // Joined before the event is closed, because Run may be waiting on it; reports not yet due are
    // dropped.
    if (m_thread.joinable())
        m_thread.join();
    win::CloseHandle(m_wake);
}

void DelayedDelivery::Schedule(std::vector<Byte> report, unsigned delayMs) {
    {
        std::lock_guard lock(m_mutex);
        const std::uint64_t due = win::CurrentClock().NowMs() + delayMs;
        // With 100 and 150 queued, a new report due at 100 lands between them, so equal times keep
        // their scheduling order.
        auto at =
            std::upper_bound(m_items.begin(), m_items.end(), due,
                             [](std::uint64_t d, const Item& item) { return d < item.dueMs; });
        m_items.insert(at, Item{due, std::move(report)});
        if (!m_running) {
            // The previous thread has left Run (or never ran); collect it and start anew.
            if (m_thread.joinable())
                m_thread.join();
            m_running = true;
            m_thread = std::thread(
                [this] { win::RunThreadRoutine("delayed delivery", [this] { Run(); }); });
        }
    }
    win::SetEvent(m_wake);
}

void DelayedDelivery::Run() {
    for (;;) {
        win::DWORD waitMs = win::INFINITE;
        std::vector<std::vector<Byte>> due;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
            const std::uint64_t now = win::CurrentClock().NowMs();
            while (!m_items.empty() && m_items.front().dueMs <= now) {
                due.push_back(std::move(m_items.front().report));
                m_items.erase(m_items.begin());
            }
            if (!m_items.empty()) {
                waitMs = static_cast<win::DWORD>(m_items.front().dueMs - now);
            } else if (due.empty()) {
                m_running = false;  // nothing left: no thread stays blocked
                return;
            }
        }
        // Called with the mutex released, so the callback may itself call Schedule.
        for (const auto& report : due)
            m_deliver(report);
        if (due.empty() && waitMs != win::INFINITE)
            win::WaitForSingleObject(m_wake, waitMs);
    }
}

}  // namespace sim
