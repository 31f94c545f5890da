// PageLightClock: the one thread that steps the light engines of every running device page on the
// light tick. A page's loop steps its engine on every tick unless the page's channel is closed (it
// is looked at again after a pause), light control is off (it rests until woken) or the page takes
// part in synchronised lighting (the synchronised push writes the frame meanwhile). One thread for
// all pages makes one wake per tick, not one per page; a step never waits on a device.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/win/stoppable_thread.h"
#include "platform/win/types.h"

namespace lighting {

class PageLightEngine;

// How long the clock waits before it looks at a closed channel again when nothing ticks.
constexpr win::DWORD kPageClosedWaitMs = 100;

struct PageLightLoop {
    PageLightEngine* pEngine = nullptr;
    std::function<bool()> isConnected;
    std::function<bool()> isSynchronised;
    // False while the page makes no frames (light control off); whatever turns frames back on
    // calls Wake.
    std::function<bool()> wantsFrames;
};

class PageLightClock {
  public:
    using LoopId = unsigned;

    // The clock of the program's pages.
    static PageLightClock& Shared();

    PageLightClock() = default;
    ~PageLightClock();
    PageLightClock(const PageLightClock&) = delete;
    PageLightClock& operator=(const PageLightClock&) = delete;

    // The loop runs from now on (the thread starts with the first loop); never 0.
    LoopId Add(PageLightLoop loop);
    // Once it returns the loop never runs again; the thread ends with the last loop.
    void Remove(LoopId id);
    // A resting loop may have work again.
    void Wake();

    [[nodiscard]] bool IsRunning() const { return m_thread.IsRunning(); }

  private:
    enum class Work { kTick, kLookAgain, kRest };
    [[nodiscard]] Work LookForWork();
    // Ticks the pages may sleep through together (at most kMaxTicksPerWait).
    [[nodiscard]] unsigned TicksToNextWork();
    void StepAll(unsigned ticks);
    win::DWORD Run(win::HANDLE stop);

    std::mutex m_owner;  // serialises Add and Remove, which start and stop the thread
    std::mutex m_mutex;  // guards m_loops; held while the loops step
    std::vector<std::pair<LoopId, PageLightLoop>> m_loops;
    LoopId m_nNextId = 1;
    std::atomic<win::HANDLE> m_hWake{nullptr};  // made with the first loop
    win::CStoppableThread m_thread;
};

}  // namespace lighting
