// The light threads' loops.
#include "lighting/light_threads.h"

#include <algorithm>

#include "lighting/light_ticker.h"
#include "platform/win/constants.h"
#include "platform/win/trace.h"

namespace lighting {

namespace {

// Runs the effect when the counter reached its pace (resetting it), or at once for an effect that
// runs on every tick; false for a number past the built-in effects.
bool DispatchPaced(int& ticks, std::span<const int> paceRows, PaceTable pace,
                   const LightInfoRecord& info, const std::function<void(int)>& step) {
    const int effect = info.byEffect;
    if (effect >= static_cast<int>(paceRows.size()))
        return false;
    const int row = paceRows[static_cast<std::size_t>(effect)];
    if (row == kEveryTick) {
        step(effect);
        return true;
    }
    if (ticks >= PaceValue(pace, row, info.bySpeed)) {
        ticks = 0;
        step(effect);
    }
    return true;
}

// Light ticks up to the next one that runs anything: 1 while something runs on every tick (a
// custom effect, an every-tick effect, a light list), else the ticks the effect's count lacks of
// its pace.
unsigned TicksToNextWork(const DeviceLightLoop& loop, int ticks) {
    if (loop.afterStep && (!loop.hasTickWork || loop.hasTickWork()))
        return 1;
    const LightInfoRecord info = LoadLightInfo(*loop.pSetting);
    const int effect = info.byEffect;
    if (effect >= static_cast<int>(loop.paceRows.size()))
        return 1;
    const int row = loop.paceRows[static_cast<std::size_t>(effect)];
    if (row == kEveryTick)
        return 1;
    const int lacking = PaceValue(loop.pace, row, info.bySpeed) - ticks;
    return static_cast<unsigned>(std::clamp(lacking, 1, static_cast<int>(kMaxTicksPerWait)));
}

bool Wanted(const std::function<bool()>& wantsFrames) {
    return !wantsFrames || wantsFrames();
}

// Waits for work on the stop event and the wake event when there is one; true to stop.
bool Rest(LightTicker& ticker, win::HANDLE wake, win::DWORD ms) {
    return wake != nullptr ? ticker.Rest(wake, ms) : ticker.Wait(ms);
}

}  // namespace

win::DWORD RunDeviceLightThread(const DeviceLightLoop& loop) {
    LightTicker ticker(loop.hStop);
    int ticks = 0;
    bool stop = ticker.Wait(kLightStartWaitMs);
    while (!stop) {
        const bool present = loop.isPresent();
        if (!present || !Wanted(loop.wantsFrames)) {
            if (!present && loop.onAbsent)
                loop.onAbsent();
            stop = Rest(ticker, loop.hWake,
                        loop.hWake != nullptr ? win::INFINITE : loop.dwAbsentWaitMs);
            continue;
        }
        const unsigned passed = TicksToNextWork(loop, ticks);
        if (ticker.WaitTicks(passed))
            break;
        if (loop.isSynchronised && loop.isSynchronised())
            continue;
        ticks += static_cast<int>(passed);
        const LightInfoRecord info = LoadLightInfo(*loop.pSetting);
        if (!DispatchPaced(ticks, loop.paceRows, loop.pace, info, loop.step) && loop.customStep)
            loop.customStep();
        if (loop.afterStep)
            loop.afterStep();
        if (loop.bWrapAt255 && ticks == 255)
            ticks = 0;
    }
    win::Trace("%s", loop.pszExitTrace);
    return 0;
}

win::DWORD RunSynchroLightThread(const SynchroLightLoop& loop) {
    LightTicker ticker(loop.hStop);
    int ticks = 0;
    bool stop = false;
    while (!stop) {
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
