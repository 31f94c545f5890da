// LightClock: the one thread that steps the light loops of the device pages and of the main
// window's devices on the light tick. One thread for all loops makes one wake per tick, however
// many devices stream; a loop whose device is absent or closed is looked at again after a pause,
// one without frames to make (light control off) rests until woken. A step never waits on a
// device, and never waits at all: it would hold every other loop's step.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/win/stoppable_thread.h"
#include "platform/win/types.h"

namespace lighting {

// What a loop on the clock wants before its next pass.
struct LightClockWant {
    enum Kind { kTick, kLookAgain, kRest };
    Kind kind = kRest;
    win::DWORD lookAgainMs = 0;  // for kLookAgain
};

// One light loop the clock steps.
class LightClockLoop {
  public:
    virtual ~LightClockLoop() = default;
    // Asked before every pass; a loop that does not tick is not stepped.
    [[nodiscard]] virtual LightClockWant Look() = 0;
    // Ticks the loop may sleep through before it has work (1 to `most`).
    [[nodiscard]] virtual unsigned TicksToNextWork(unsigned most) = 0;
    // `ticks` light ticks passed, at most what TicksToNextWork allowed.
    virtual void Tick(unsigned ticks) = 0;
};

class LightClock {
  public:
    using LoopId = unsigned;

    // The clock of the program's light loops.
    static LightClock& Shared();

    LightClock() = default;
    ~LightClock();
    LightClock(const LightClock&) = delete;
    LightClock& operator=(const LightClock&) = delete;

    // The loop runs from now on (the thread starts with the first loop); never 0.
    LoopId Add(std::unique_ptr<LightClockLoop> loop);
    // Once it returns the loop never runs again; the thread ends with the last loop.
    void Remove(LoopId id);
    // A resting loop may have work again.
    void Wake();

    [[nodiscard]] bool IsRunning() const { return m_thread.IsRunning(); }

  private:
    // Steps the ticking loops by `ticks` (none when 0) and says what the next pass waits for:
    // with kTick, `next` is the ticks the loops may sleep through together.
    [[nodiscard]] LightClockWant Pass(unsigned ticks, unsigned& next);
    win::DWORD Run(win::HANDLE stop);

    std::mutex m_owner;  // serialises Add and Remove, which start and stop the thread
    std::mutex m_mutex;  // guards m_loops; held while the loops step
    std::vector<std::pair<LoopId, std::unique_ptr<LightClockLoop>>> m_loops;
    LoopId m_nNextId = 1;
    std::atomic<win::HANDLE> m_hWake{nullptr};  // made with the first loop
    win::CStoppableThread m_thread;
};

}  // namespace lighting
