// The bodies of the main window's light threads. Each device's loop counts light ticks and runs
// its current effect's step whenever the count reaches the effect's pace; it runs on the light
// clock with every other light loop, so a tick costs one wake for all devices. The synchronised
// thread does the same for the synchronised effect while synchronised lighting is active.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>

#include "lighting/light_clock.h"
#include "lighting/light_settings.h"
#include "lighting/light_ticker.h"
#include "lighting/pace_tables.h"
#include "lighting/synchro_effects.h"

namespace lighting {

// A built-in effect that runs on every tick, without its own pace.
constexpr int kEveryTick = -1;

// Pace row of each built-in effect, by device.
inline constexpr std::array<int, 14> kKeyboardPaceRows = {0, 1, 2, 3,  4, 5, 6,
                                                          7, 8, 9, 10, 0, 2, 13};
inline constexpr std::array<int, 9> kMousePaceRows = {0, 1, 2, 2, 4, 5, 2, 1, 8};
inline constexpr std::array<int, 6> kMousePadPaceRows = {0, 1, 2, 3, 4, 0};
inline constexpr std::array<int, 6> kHubPaceRows = {0, 1, 2, 3, 4, 5};
inline constexpr std::array<int, 5> kHeadsetPaceRows = {0, 1, 2, 3, kEveryTick};
inline constexpr std::array<int, 5> kSynchroPaceRows = {0, 1, 2, 3, 4};

// How long the device threads wait before their first tick, and while their device is absent
// when nothing wakes them.
constexpr win::DWORD kLightStartWaitMs = 3000;
constexpr win::DWORD kLightAbsentWaitMs = 100;
constexpr win::DWORD kMousePadAbsentWaitMs = 1000;
constexpr win::DWORD kSynchroInactiveWaitMs = 1000;

struct DeviceLightLoop {
    win::HANDLE hStop = nullptr;
    const char* pszExitTrace = "";
    win::DWORD dwAbsentWaitMs = kLightAbsentWaitMs;
    // Set by whatever may give a resting loop work again. With it the loop rests until woken
    // instead of looking every dwAbsentWaitMs.
    win::HANDLE hWake = nullptr;
    // The device is present.
    std::function<bool()> isPresent;
    // Someone takes the frames (light control is ours); unset means always. Without a taker the
    // loop rests: its effect keeps its place and goes on from there.
    std::function<bool()> wantsFrames;
    // The present device takes part in synchronised lighting: its own effect stands still.
    std::function<bool()> isSynchronised;
    LightInfoRecord* pSetting = nullptr;
    PaceTable pace;
    std::span<const int> paceRows;
    // Runs a built-in effect's step.
    std::function<void(int effect)> step;
    // Runs on every tick for an effect number past the built-in ones.
    std::function<void()> customStep;
    // Runs after the dispatch on every tick (the light list), when set.
    std::function<void()> afterStep;
    // Whether afterStep has work now; unset means always. Without any work on every tick the
    // loop sleeps through the ticks before its effect's next step (at most kMaxTicksPerWait).
    std::function<bool()> hasTickWork;
    // The mouse's counter wraps at 255.
    bool bWrapAt255 = false;
    // Called once each pass while the device is absent (the keyboard lets held keys fall).
    std::function<void()> onAbsent;
    // Asked after each pass: how long its step asked to wait (the keyboard's flash steps). The
    // loop holds that long, rounded up to whole ticks, before it counts again; a step never waits
    // on the clock's thread.
    std::function<win::DWORD()> takeStepWait;
};

// The device's loop as the light clock runs it.
[[nodiscard]] std::unique_ptr<LightClockLoop> MakeDeviceClockLoop(DeviceLightLoop loop);

// After the start wait the loop steps on `clock`; the thread itself only hands wakes on to the
// clock until it is stopped. Returns 0 when the stop event is set (or a wait fails).
win::DWORD RunDeviceLightThread(const DeviceLightLoop& loop, LightClock& clock);

struct SynchroLightLoop {
    win::HANDLE hStop = nullptr;
    // Some channel or page takes part in synchronised lighting.
    std::function<bool()> isActive;
    LightInfoRecord* pSetting = nullptr;
    SynchroEffects* pEffects = nullptr;
    // As for DeviceLightLoop; the inactive wait keeps its limit, since the synchronised flags
    // change without a wake.
    win::HANDLE hWake = nullptr;
    std::function<bool()> wantsFrames;
};

win::DWORD RunSynchroLightThread(const SynchroLightLoop& loop);

}  // namespace lighting
