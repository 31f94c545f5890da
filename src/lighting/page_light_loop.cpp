// A device page's loop on the light clock.
#include "lighting/page_light_loop.h"

#include "lighting/page_light_engine.h"

namespace lighting {

namespace {

class PageClockLoop final : public LightClockLoop {
  public:
    // The loop holds pEngine as a plain pointer and owns nothing behind it, so the engine must
    // outlive the loop.
    explicit PageClockLoop(PageLightLoop loop) : m_loop(std::move(loop)) {}

    LightClockWant Look() override {
        // Called without a test, so isConnected must be set: an empty std::function throws. The
        // other two callbacks may be left empty.
        if (!m_loop.isConnected())
            return {LightClockWant::kLookAgain, kPageClosedWaitMs};
        if (m_loop.wantsFrames && !m_loop.wantsFrames())
            return {LightClockWant::kRest, 0};
        return {LightClockWant::kTick, 0};
    }
    unsigned TicksToNextWork(unsigned most) override {
        return m_loop.pEngine->TicksToNextWork(most);
    }
    void Tick(unsigned ticks) override {
        // Ticks that fall within synchronised lighting are dropped, not saved up for later.
        if (m_loop.isSynchronised && m_loop.isSynchronised())
            return;
        m_loop.pEngine->Tick(ticks);
    }

  private:
    PageLightLoop m_loop;
};

}  // namespace

std::unique_ptr<LightClockLoop> MakePageClockLoop(PageLightLoop loop) {
    return std::make_unique<PageClockLoop>(std::move(loop));
}

}  // namespace lighting
