// LightTicker: the one pace of every light loop. A light tick is 15.625 ms (64 a second, the
// timer period the effects' pace values were tuned for); every wait is a wait on the loop's stop
// event, so a stop ends any of them at once.
#pragma once

#include <cstdint>

#include "platform/win/types.h"
#include "ui/light_frame_pace.h"

namespace lighting {

// One light tick in microseconds.
constexpr std::uint64_t kLightTickUs = 15625;
static_assert(ui::kLightFramePushMs * 1000 >= kLightTickUs &&
                  (ui::kLightFramePushMs - 1) * 1000 < kLightTickUs,
              "a frame push per light tick");

// The most light ticks a loop sleeps through at once when nothing runs in between: a new
// setting's pace is taken within this many ticks.
constexpr unsigned kMaxTicksPerWait = 4;

class LightTicker {
  public:
    explicit LightTicker(win::HANDLE stop) : m_hStop(stop) {}

    // Waits until the next tick is due; ticks keep their average of 15.625 ms, and a loop that
    // fell behind starts afresh instead of racing to catch up. True when the loop must stop.
    [[nodiscard]] bool WaitTick() { return WaitTicks(1); }
    // The same for the `count`th tick from the last one, in one wait.
    [[nodiscard]] bool WaitTicks(unsigned count);
    // Waits `ms` on the stop event; true when the loop must stop (also when the wait failed).
    [[nodiscard]] bool Wait(win::DWORD ms);
    // Waits `ms` on the stop event and `wake` together; true when the loop must stop.
    [[nodiscard]] bool Rest(win::HANDLE wake, win::DWORD ms);

  private:
    win::HANDLE m_hStop;
    std::uint64_t m_nNextUs = 0;
};

}  // namespace lighting
