// LightWake: the events that end a resting light loop's wait. A loop rests while it has no frame
// to make (its device absent, light control off) instead of ticking; whatever may give it work
// again (a device arriving, light control coming back) wakes every loop at once.
#pragma once

#include <vector>

#include "platform/win/types.h"

namespace lighting {

class LightWake {
  public:
    // One auto-reset event per loop, so waking one loop never swallows another's wake.
    static constexpr int kLoops = 6;

    explicit LightWake(int loops = kLoops);
    ~LightWake();
    LightWake(const LightWake&) = delete;
    LightWake& operator=(const LightWake&) = delete;

    [[nodiscard]] win::HANDLE Event(int loop) const {
        return m_events.at(static_cast<std::size_t>(loop));
    }
    void WakeAll();

  private:
    std::vector<win::HANDLE> m_events;
};

}  // namespace lighting
