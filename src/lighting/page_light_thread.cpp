// The device pages' light loop.
#include "lighting/page_light_thread.h"

#include "lighting/light_ticker.h"
#include "lighting/page_light_engine.h"

namespace lighting {

win::DWORD RunPageLightThread(const PageLightLoop& loop) {
    LightTicker ticker(loop.hStop);
    for (;;) {
        if (!loop.isConnected()) {
            if (ticker.Wait(kPageClosedWaitMs))
                break;
            continue;
        }
        if (ticker.WaitTick())
            break;
        if (loop.isSynchronised && loop.isSynchronised())
            continue;
        loop.pEngine->Tick();
    }
    return 0;
}

}  // namespace lighting
