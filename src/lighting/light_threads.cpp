// The light threads' loops.
#include "lighting/light_threads.h"

#include <algorithm>
#include <cstdint>

#include "lighting/light_ticker.h"
#include "platform/win/constants.h"
#include "platform/win/trace.h"

namespace lighting {

namespace {

// Runs the effect when the counter reached its pace (resetting it), or at once for an effect that
// runs on every tick; false for a number past the built-in effects.
bool DispatchPaced(int& ticks, std::span<const int> paceRows, PaceTable pace,
                   const LightInfoRecord& info, const std::function<void(int)>& step) {
    // The byte cannot be negative, so the one comparison with the row count is enough to keep the
    // row index in range. A number past the rows returns before the count is touched.
    const int effect = info.byEffect;
    if (effect >= static_cast<int>(paceRows.size()))
        return false;
    const int row = paceRows[static_cast<std::size_t>(effect)];
    // The count is neither tested nor reset here, so it goes on growing; a paced effect chosen
    // afterwards may therefore step on its first tick.
    if (row == kEveryTick) {
        step(effect);
        return true;
    }
    // The test is >= because the count can jump past the pace: several ticks may pass in one call,
    // and a faster speed may lower the pace. With the count at 5 and a pace that drops to 3, the
    // step runs now.
    if (ticks >= PaceValue(pace, row, info.bySpeed)) {
        ticks = 0;
        step(effect);
    }
    return true;
}

bool Wanted(const std::function<bool()>& wantsFrames) {
    return !wantsFrames || wantsFrames();
}

// Waits for work on the stop event and the wake event when there is one; true to stop.
bool Rest(LightTicker& ticker, win::HANDLE wake, win::DWORD ms) {
    // A null handle must not reach the two-handle wait: that wait would fail, and a failed wait
    // counts as a stop.
    return wake != nullptr ? ticker.Rest(wake, ms) : ticker.Wait(ms);
}

// A device's loop on the light clock.
class DeviceClockLoop final : public LightClockLoop {
  public:
    explicit DeviceClockLoop(DeviceLightLoop loop) : m_loop(std::move(loop)) {}

    // Ticks need both a present device and a taker for its frames. onAbsent runs only in the
    // absent case, not when a present device merely lacks a taker. The loop then rests if it has a
    // wake event, and otherwise asks to be looked at again after its absent wait.
    LightClockWant Look() override {
        const bool present = m_loop.isPresent();
        if (present && Wanted(m_loop.wantsFrames))
            return {LightClockWant::kTick, 0};
        if (!present && m_loop.onAbsent)
            m_loop.onAbsent();
        if (m_loop.hWake != nullptr)
            return {LightClockWant::kRest, 0};
        return {LightClockWant::kLookAgain, m_loop.dwAbsentWaitMs};
    }

    // 1 while something runs on every tick (a custom effect, an every-tick effect, a light list),
    // else the ticks the effect's count lacks of its pace.
    unsigned TicksToNextWork(unsigned most) override {
        // A hold comes before everything else, since Tick does no work until it has run out.
        if (m_nHoldTicks > 0)
            return std::min(m_nHoldTicks, most);
        if (m_loop.afterStep && (!m_loop.hasTickWork || m_loop.hasTickWork()))
            return 1;
        const LightInfoRecord info = LoadLightInfo(*m_loop.pSetting);
        const int effect = info.byEffect;
        if (effect >= static_cast<int>(m_loop.paceRows.size()))
            return 1;
        const int row = m_loop.paceRows[static_cast<std::size_t>(effect)];
        if (row == kEveryTick)
            return 1;
        // With pace 6 and count 2 the answer is 4 if `most` allows it. With count 9 the difference
        // is -3 and becomes 1, so an overdue step runs on the next tick. `most` must be at least
        // 1, or the clamp's bounds would cross.
        const int lacking = PaceValue(m_loop.pace, row, info.bySpeed) - m_nTicks;
        return static_cast<unsigned>(std::clamp(lacking, 1, static_cast<int>(most)));
    }

    void Tick(unsigned passed) override {
        // Ticks spent on a hold are not added to the effect's count, and the pass in which the
        // hold runs out does no work either.
        if (m_nHoldTicks > 0) {
            m_nHoldTicks -= std::min(m_nHoldTicks, passed);
            return;
        }
        // Returning before the count is raised freezes the effect; it goes on from the same count
        // once synchronisation ends.
        if (m_loop.isSynchronised && m_loop.isSynchronised())
            return;
        m_nTicks += static_cast<int>(passed);
        // One copy of the setting serves the whole dispatch, so the effect number and the speed
        // cannot change between choosing the row and looking up its pace.
        const LightInfoRecord info = LoadLightInfo(*m_loop.pSetting);
        if (!DispatchPaced(m_nTicks, m_loop.paceRows, m_loop.pace, info, m_loop.step) &&
            m_loop.customStep)
            m_loop.customStep();
        if (m_loop.afterStep)
            m_loop.afterStep();
        if (m_loop.bWrapAt255 && m_nTicks == 255)
            m_nTicks = 0;
        if (m_loop.takeStepWait) {
            // The product is made in 64 bits so that a long wait cannot overflow. A wait of 50 ms
            // gives 50000 us, and (50000 + 15624) / 15625 is 4 ticks; a wait of 0 gives 0 and no
            // hold.
            const std::uint64_t waitUs = std::uint64_t{m_loop.takeStepWait()} * 1000;
            m_nHoldTicks = static_cast<unsigned>((waitUs + kLightTickUs - 1) / kLightTickUs);
        }
    }

  private:
    const DeviceLightLoop m_loop;
    int m_nTicks = 0;
    unsigned m_nHoldTicks = 0;
};

}  // namespace

std::unique_ptr<LightClockLoop> MakeDeviceClockLoop(DeviceLightLoop loop) {
    return std::make_unique<DeviceClockLoop>(std::move(loop));
}

// A stop during the start wait ends the thread before the loop is added to the clock. The clock's
// loop holds its own copy of `loop`, but the setting it points to must outlive it. Remove comes
// before the return, so the loop does not stay on the clock after its thread.
win::DWORD RunDeviceLightThread(const DeviceLightLoop& loop, LightClock& clock) {
    LightTicker ticker(loop.hStop);
    if (!ticker.Wait(kLightStartWaitMs)) {
        const LightClock::LoopId id = clock.Add(MakeDeviceClockLoop(loop));
        while (!Rest(ticker, loop.hWake, win::INFINITE))
            clock.Wake();
        clock.Remove(id);
    }
    win::Trace("%s", loop.pszExitTrace);
    return 0;
}

win::DWORD RunSynchroLightThread(const SynchroLightLoop& loop) {
    LightTicker ticker(loop.hStop);
    int ticks = 0;
    bool stop = false;
    while (!stop) {
        // The count is kept while the loop is inactive, so the effect goes on from where it stood.
        // The check is made before each tick, so a change is seen within one tick while running.
        if (!loop.isActive() || !Wanted(loop.wantsFrames)) {
            stop = Rest(ticker, loop.hWake, kSynchroInactiveWaitMs);
            continue;
        }
        if (ticker.WaitTick())
            break;
        ++ticks;
        const LightInfoRecord info = LoadLightInfo(*loop.pSetting);
        (void)DispatchPaced(ticks, kSynchroPaceRows, g_LightPaceSynchro, info,
                            [&](int effect) { (void)loop.pEffects->Step(effect); });
    }
    win::Trace("%s", "同步灯光线程设定退出");
    return 0;
}

}  // namespace lighting
