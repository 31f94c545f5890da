// The device pages' light loop.
#include "lighting/page_light_thread.h"

#include "lighting/light_ticker.h"
#include "lighting/page_light_engine.h"
#include "platform/win/constants.h"

namespace lighting {

win::DWORD RunPageLightThread(const PageLightLoop& loop) {
    LightTicker ticker(loop.hStop);
    for (;;) {
        if (!loop.isConnected()) {
            if (ticker.Wait(kPageClosedWaitMs))
                break;
            continue;
        }
        if (loop.wantsFrames && !loop.wantsFrames()) {
            // Without a wake event nothing can end the rest early, so the thread looks again every
            // kPageClosedWaitMs. A true result from either wait ends the thread.
            const bool stop = loop.hWake != nullptr ? ticker.Rest(loop.hWake, win::INFINITE)
                                                    : ticker.Wait(kPageClosedWaitMs);
            if (stop)
                break;
            continue;
        }
        if (ticker.WaitTick())
            break;
        // Tested after the tick wait, so a synchronised page still loops once per tick instead of
        // spinning.
        if (loop.isSynchronised && loop.isSynchronised())
            continue;
        loop.pEngine->Tick();
    }
    return 0;
}

}  // namespace lighting
