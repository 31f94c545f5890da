// The light send hub.
#include "lighting/light_send_hub.h"

#include <algorithm>

#include "lighting/light_frame_sender.h"
#include "platform/win/clock.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"

namespace lighting {

namespace {
constexpr win::DWORD kHubStopMs = 1000;
// The stop and wake events come first; then two handles per frame in flight.
constexpr std::size_t kFixedHandles = 2;
// With the Windows limit of 64 handles per wait this is (64 - 2) / 2 = 31 frames.
constexpr std::size_t kMostInFlight = (win::MAXIMUM_WAIT_OBJECTS - kFixedHandles) / 2;
}  // namespace

LightSendHub& LightSendHub::Shared() {
    static LightSendHub hub;
    return hub;
}

// An auto-reset event: one wait consumes it, and a wake set while the thread is busy stays set
// until its next wait.
LightSendHub::LightSendHub()
    : m_hWake(win::CreateEventW(nullptr, win::FALSE, win::FALSE, nullptr)) {}

LightSendHub::~LightSendHub() {
    {
        // The thread waits on m_hWake, so it is stopped before the handle is closed.
        std::lock_guard owner(m_owner);
        if (m_thread.IsRunning())
            m_thread.Stop(kHubStopMs, "light send hub");
    }
    if (m_hWake != nullptr)
        win::CloseHandle(m_hWake);
}

// The sender is listed before the thread starts, so the very first pass sees it. A thread already
// running is woken instead to pick up a waiting frame.
void LightSendHub::Add(LightFrameSender* sender) {
    std::lock_guard owner(m_owner);
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back({sender, false});
    }
    if (!m_thread.IsRunning() && m_hWake != nullptr)
        static_cast<void>(m_thread.Start([this](win::HANDLE stop) { return Run(stop); }));
    else
        Wake();
}

// Never call this on the hub's own thread, for instance from a failure callback: it waits for a
// pass that only that thread can make. Locks are taken in the order m_owner, then m_mutex.
// Removing an unlisted sender does nothing.
void LightSendHub::Remove(LightFrameSender* sender) {
    std::lock_guard owner(m_owner);
    std::unique_lock lock(m_mutex);
    const auto listed = [&] {
        return std::find_if(m_entries.begin(), m_entries.end(),
                            [&](const Entry& entry) { return entry.sender == sender; });
    };
    auto it = listed();
    if (it == m_entries.end())
        return;
    if (m_thread.IsRunning()) {
        // Only the hub's thread can end a transfer it started; it never blocks, so it answers
        // within one pass.
        it->removing = true;
        lock.unlock();
        Wake();
        lock.lock();
        // The condition is the entry's absence, so a spurious wake or another sender's removal
        // just waits on.
        m_removed.wait(lock, [&] { return listed() == m_entries.end(); });
    } else {
        m_entries.erase(it);
    }
    const bool last = m_entries.empty();
    // Run needs m_mutex to get round its loop, so it is released before Stop waits. m_owner stays
    // held, which keeps an Add from slipping in between.
    lock.unlock();
    if (last && m_thread.IsRunning())
        m_thread.Stop(kHubStopMs, "light send hub");
}

void LightSendHub::Wake() {
    if (m_hWake != nullptr)
        win::SetEvent(m_hWake);
}

void LightSendHub::Settle(LightFrameSender* sender, bool done) {
    if (done)
        sender->Settle(sender->m_exchange.Result());
}

// One round over the senders: removals first, then deadlines, then new frames. The order lets a
// sender whose exchange has just timed out begin its waiting frame in the same pass.
void LightSendHub::Pass() {
    const std::uint64_t now = win::CurrentClock().NowMs();
    bool removed = false;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        LightFrameSender* sender = it->sender;
        device::LightFrameExchange& exchange = sender->m_exchange;
        if (it->removing) {
            // The exchange is ended before the entry goes, because the sender may be destroyed
            // once Remove sees it gone.
            exchange.Abandon();
            it = m_entries.erase(it);
            removed = true;
            continue;
        }
        using Step = device::LightFrameExchange::Step;
        if (exchange.InFlight() && exchange.Waiting().deadlineMs <= now)
            Settle(sender, exchange.Resume(device::HidTransferEnd::kTimedOut) == Step::kDone);
        // Asked again rather than as an else, since Resume above may have ended the exchange.
        // While one is in flight the waiting frame stays with its sender, where a newer one can
        // replace it.
        if (!exchange.InFlight() && sender->TakeFrame(m_frame)) {
            Settle(sender, exchange.Begin(m_frame.data(), static_cast<win::WORD>(m_frame.size())) ==
                               Step::kDone);
        }
        ++it;
    }
    if (removed)
        m_removed.notify_all();
}

win::DWORD LightSendHub::Run(win::HANDLE stop) {
    std::vector<win::HANDLE> handles;
    std::vector<LightFrameSender*> owners;  // one per pair of handles after the fixed ones
    for (;;) {
        // Rebuilt every round: index 0 is the stop, 1 the wake, and from 2 on each frame in flight
        // has a pair.
        handles.assign({stop, m_hWake});
        owners.clear();
        std::uint64_t nearest = win::kNoDeadline;
        {
            std::lock_guard lock(m_mutex);
            Pass();
            for (const Entry& entry : m_entries) {
                const device::LightFrameExchange& exchange = entry.sender->m_exchange;
                if (!exchange.InFlight() || owners.size() == kMostInFlight)
                    continue;
                // The record's stop first: a close that meets an ended transfer still wins.
                handles.push_back(exchange.Waiting().recordStop);
                handles.push_back(exchange.Waiting().ioEvent);
                owners.push_back(entry.sender);
                nearest = std::min(nearest, exchange.Waiting().deadlineMs);
            }
        }
        win::DWORD timeout = win::INFINITE;
        if (nearest != win::kNoDeadline) {
            const std::uint64_t now = win::CurrentClock().NowMs();
            // A deadline already passed polls without waiting; 5000 against a clock of 4200 waits
            // 800 ms. The cap keeps a distant deadline from reading as an endless wait.
            timeout = nearest <= now ? 0
                                     : static_cast<win::DWORD>(std::min<std::uint64_t>(
                                           nearest - now, win::INFINITE - 1));
        }
        const win::DWORD woken = win::WaitForMultipleObjects(
            static_cast<win::DWORD>(handles.size()), handles.data(), win::FALSE, timeout);
        const std::size_t index = woken - win::WAIT_OBJECT_0;
        // The stop ends the thread; a failed wait goes round again. Both first abandon every
        // exchange, so no result is settled for them.
        if (index == 0 || woken == win::WAIT_FAILED) {
            std::lock_guard lock(m_mutex);
            for (const Entry& entry : m_entries)
                entry.sender->m_exchange.Abandon();
            if (index == 0)
                return 0;
            continue;
        }
        // A time-out also lands here: its code, 258, is beyond any handle index.
        if (index < kFixedHandles || index >= handles.size())
            continue;  // woken for a frame, or a deadline: the next pass sees to it
        // Index 5 is pair position 3: owner 1, and odd, so its I/O event was signalled. An even
        // position is the record's stop.
        const std::size_t pair = index - kFixedHandles;
        std::lock_guard lock(m_mutex);
        // Only this thread drops senders, so the owner is still listed.
        device::LightFrameExchange& exchange = owners[pair / 2]->m_exchange;
        const auto end =
            pair % 2 == 0 ? device::HidTransferEnd::kStopped : device::HidTransferEnd::kIoEnded;
        Settle(owners[pair / 2], exchange.Resume(end) == device::LightFrameExchange::Step::kDone);
    }
}

}  // namespace lighting
