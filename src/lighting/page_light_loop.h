// PageLightLoop: a device page's light loop on the light clock. It steps the page's engine on
// every tick unless the page's channel is closed (looked at again after a pause), light control
// is off (it rests until woken) or the page takes part in synchronised lighting (the synchronised
// push writes the frame meanwhile).
#pragma once

#include <functional>
#include <memory>

#include "lighting/light_clock.h"

namespace lighting {

class PageLightEngine;

// How long the clock waits before it looks at a closed channel again when nothing ticks.
constexpr win::DWORD kPageClosedWaitMs = 100;

struct PageLightLoop {
    PageLightEngine* pEngine = nullptr;
    std::function<bool()> isConnected;
    std::function<bool()> isSynchronised;
    // False while the page makes no frames (light control off); whatever turns frames back on
    // calls LightClock::Wake.
    std::function<bool()> wantsFrames;
};

[[nodiscard]] std::unique_ptr<LightClockLoop> MakePageClockLoop(PageLightLoop loop);

}  // namespace lighting
