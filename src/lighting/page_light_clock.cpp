// The device pages' light clock.
#include "lighting/page_light_clock.h"

#include <algorithm>

#include "lighting/light_ticker.h"
#include "lighting/page_light_engine.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"

namespace lighting {

namespace {
constexpr win::DWORD kClockStopMs = 1000;

// A loop without wantsFrames counts as wanting frames. isConnected has no such default and is
// called directly, so each loop must set it.
bool Wants(const PageLightLoop& loop) {
    return !loop.wantsFrames || loop.wantsFrames();
}
}  // namespace

PageLightClock& PageLightClock::Shared() {
    static PageLightClock clock;
    return clock;
}

PageLightClock::~PageLightClock() {
    std::lock_guard owner(m_owner);
    if (m_thread.IsRunning())
        m_thread.Stop(kClockStopMs, "page light clock");
    // The event may be closed only once the thread has stopped, since the thread rests on it.
    if (m_hWake.load() != nullptr)
        win::CloseHandle(m_hWake.load());
}

PageLightClock::LoopId PageLightClock::Add(PageLightLoop loop) {
    std::lock_guard owner(m_owner);
    LoopId id;
    {
        std::lock_guard lock(m_mutex);
        id = m_nNextId++;
        // When the counter overflows it skips 0, so 0 can never be a valid id.
        if (m_nNextId == 0)
            m_nNextId = 1;
        m_loops.emplace_back(id, std::move(loop));
    }
    if (!m_thread.IsRunning()) {
        // An auto-reset event stays set until one wait consumes it, so a Wake that lands between
        // LookForWork and the rest is not lost.
        if (m_hWake.load() == nullptr)
            m_hWake.store(win::CreateEventW(nullptr, win::FALSE, win::FALSE, nullptr));
        if (m_hWake.load() != nullptr)
            static_cast<void>(m_thread.Start([this](win::HANDLE stop) { return Run(stop); }));
    } else {
        // The running thread may be resting without a time limit and would not notice the new loop
        // by itself.
        Wake();
    }
    return id;
}

// Steps and the loops' callbacks run under m_mutex. Waiting for it here means no step is still
// using the engine on return, but also that a callback must not call Add or Remove.
void PageLightClock::Remove(LoopId id) {
    std::lock_guard owner(m_owner);
    bool last;
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_loops, [id](const auto& entry) { return entry.first == id; });
        last = m_loops.empty();
    }
    // The stop happens outside m_mutex because the thread needs that lock to finish its round;
    // m_owner keeps an Add from slipping in between.
    if (last && m_thread.IsRunning())
        m_thread.Stop(kClockStopMs, "page light clock");
}

void PageLightClock::Wake() {
    if (const win::HANDLE wake = m_hWake.load(); wake != nullptr)
        win::SetEvent(wake);
}

PageLightClock::Work PageLightClock::LookForWork() {
    std::lock_guard lock(m_mutex);
    Work work = Work::kRest;
    for (const auto& [id, loop] : m_loops) {
        if (!loop.isConnected())
            work = Work::kLookAgain;
        else if (Wants(loop))
            return Work::kTick;
    }
    return work;
}

unsigned PageLightClock::TicksToNextWork() {
    std::lock_guard lock(m_mutex);
    unsigned ticks = kMaxTicksPerWait;
    for (const auto& [id, loop] : m_loops) {
        // The most impatient page sets the wait: engines lacking 5 and 3 ticks give 3.
        if (loop.isConnected() && Wants(loop))
            ticks = std::min(ticks, loop.pEngine->TicksToNextWork(kMaxTicksPerWait));
    }
    return ticks;
}

void PageLightClock::StepAll(unsigned ticks) {
    std::lock_guard lock(m_mutex);
    for (const auto& [id, loop] : m_loops) {
        // Checked again because a page may have closed or switched its light off during the wait.
        if (!loop.isConnected() || !Wants(loop))
            continue;
        if (loop.isSynchronised && loop.isSynchronised())
            continue;
        loop.pEngine->Tick(ticks);
    }
}

win::DWORD PageLightClock::Run(win::HANDLE stop) {
    LightTicker ticker(stop);
    const win::HANDLE wake = m_hWake.load();
    for (;;) {
        const Work work = LookForWork();
        if (work != Work::kTick) {
            // A true result from either wait ends the thread.
            if (ticker.Rest(wake, work == Work::kLookAgain ? kPageClosedWaitMs : win::INFINITE))
                break;
            continue;
        }
        // A page added meanwhile starts within these few ticks.
        const unsigned ticks = TicksToNextWork();
        if (ticker.WaitTicks(ticks))
            break;
        StepAll(ticks);
    }
    return 0;
}

}  // namespace lighting
