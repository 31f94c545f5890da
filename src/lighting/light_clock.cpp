// The light clock.
#include "lighting/light_clock.h"

#include <algorithm>

#include "lighting/light_ticker.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"

namespace lighting {

namespace {
// Steps every registered loop from a single thread that Add starts and Remove stops. Run
// alternates between a pass over the loops and a wait: for ticks while some loop ticks, otherwise
// for the wake event or the shortest look-again time. Locks are taken in the order m_owner, then
// m_mutex, and the thread is stopped with m_mutex released, since its pass needs that lock to
// finish. A loop must not call Add or Remove from its own step, because the pass already holds
// m_mutex.
constexpr win::DWORD kClockStopMs = 1000;
}  // namespace

LightClock& LightClock::Shared() {
    static LightClock clock;
    return clock;
}

LightClock::~LightClock() {
    std::lock_guard owner(m_owner);
    if (m_thread.IsRunning())
        m_thread.Stop(kClockStopMs, "light clock");
    // Closed only after the thread was stopped, as Run rests on this handle.
    if (m_hWake.load() != nullptr)
        win::CloseHandle(m_hWake.load());
}

LightClock::LoopId LightClock::Add(std::unique_ptr<LightClockLoop> loop) {
    std::lock_guard owner(m_owner);
    LoopId id;
    {
        std::lock_guard lock(m_mutex);
        id = m_nNextId++;
        // 0 stays free as "no loop" even when the counter wraps.
        if (m_nNextId == 0)
            m_nNextId = 1;
        m_loops.emplace_back(id, std::move(loop));
    }
    if (!m_thread.IsRunning()) {
        // An auto-reset event: a wake set just before the thread rests is kept and ends that rest
        // at once. If it cannot be made the thread is not started, and the next Add tries again.
        if (m_hWake.load() == nullptr)
            m_hWake.store(win::CreateEventW(nullptr, win::FALSE, win::FALSE, nullptr));
        if (m_hWake.load() != nullptr)
            static_cast<void>(m_thread.Start([this](win::HANDLE stop) { return Run(stop); }));
    } else {
        Wake();
    }
    return id;
}

void LightClock::Remove(LoopId id) {
    std::lock_guard owner(m_owner);
    // Declared outside the inner block so that the loop is destroyed after m_mutex is released.
    std::unique_ptr<LightClockLoop> removed;
    bool last;
    {
        // Waits for a pass in progress, so the loop is not in the middle of a step when it is
        // taken out.
        std::lock_guard lock(m_mutex);
        const auto it = std::find_if(m_loops.begin(), m_loops.end(),
                                     [id](const auto& entry) { return entry.first == id; });
        if (it != m_loops.end()) {
            removed = std::move(it->second);
            m_loops.erase(it);
        }
        last = m_loops.empty();
    }
    if (last && m_thread.IsRunning())
        m_thread.Stop(kClockStopMs, "light clock");
}

void LightClock::Wake() {
    if (const win::HANDLE wake = m_hWake.load(); wake != nullptr)
        win::SetEvent(wake);
}

LightClockWant LightClock::Pass(unsigned ticks, unsigned& next) {
    std::lock_guard lock(m_mutex);
    LightClockWant want{LightClockWant::kRest, win::INFINITE};
    next = kMaxTicksPerWait;
    for (const auto& [id, loop] : m_loops) {
        const LightClockWant own = loop->Look();
        if (own.kind == LightClockWant::kTick) {
            // A pass with 0 ticks, the first one or one after a rest, only asks when work is due.
            if (ticks != 0)
                loop->Tick(ticks);
            // The most impatient loop decides: if two loops allow 2 and 3 ticks, the wait is 2 and
            // the next pass steps both by 2.
            next = std::min(next, loop->TicksToNextWork(kMaxTicksPerWait));
            want.kind = LightClockWant::kTick;
        } else if (own.kind == LightClockWant::kLookAgain) {
            // With requests of 500 and 200 ms the rest is 200. Once any loop ticks, the tick wait
            // replaces this time and the others are simply asked again in each pass.
            want.lookAgainMs = std::min(want.lookAgainMs, own.lookAgainMs);
            if (want.kind == LightClockWant::kRest)
                want.kind = LightClockWant::kLookAgain;
        }
    }
    return want;
}

win::DWORD LightClock::Run(win::HANDLE stop) {
    LightTicker ticker(stop);
    const win::HANDLE wake = m_hWake.load();
    unsigned ticks = 0;
    for (;;) {
        unsigned next = 1;
        const LightClockWant want = Pass(ticks, next);
        if (want.kind != LightClockWant::kTick) {
            // Nothing ticks: a later pass starts afresh, stepping nothing until its first tick.
            ticks = 0;
            if (ticker.Rest(wake, want.lookAgainMs))
                break;
            continue;
        }
        // A loop added meanwhile starts within these few ticks.
        if (ticker.WaitTicks(next))
            break;
        ticks = next;
    }
    return 0;
}

}  // namespace lighting
