// The light thread of a device page: on every light tick it steps the page's light engine, unless
// the page's channel is closed (it then looks again after a pause), light control is off (it rests
// until woken) or the page takes part in synchronised lighting (the synchronised push writes the
// frame meanwhile). Every wait is on the stop event.
#pragma once

#include <functional>

#include "platform/win/types.h"

namespace lighting {

class PageLightEngine;

// How long a page's light thread waits before it looks at a closed channel again.
constexpr win::DWORD kPageClosedWaitMs = 100;

struct PageLightLoop {
    win::HANDLE hStop = nullptr;
    PageLightEngine* pEngine = nullptr;
    std::function<bool()> isConnected;
    std::function<bool()> isSynchronised;
    // False while the page makes no frames (light control off); the loop then rests on `hWake`,
    // which whatever turns frames back on sets.
    std::function<bool()> wantsFrames;
    win::HANDLE hWake = nullptr;
};

// Returns 0 once the stop event is set.
win::DWORD RunPageLightThread(const PageLightLoop& loop);

}  // namespace lighting
