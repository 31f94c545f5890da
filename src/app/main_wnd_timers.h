// The main window's timer ids and periods, and the decisions of the ticks that do not need the
// window (the key-cover message, the Rozur Eviz clock), so they can be checked on their own.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/win/types.h"
#include "smarteyes/usage_stats.h"
#include "ui/light_frame_pace.h"

namespace app {

using smarteyes::DayTime;
using smarteyes::SettingUsageStats;

// Timer ids on the main window's handle. Each tick of an id but 1 and the light-frame ids kills
// its timer first, so one arming gives one tick; the repeating ones re-arm themselves. A
// light-frame timer repeats until its tick stops it.
constexpr win::UINT_PTR kIdleTimerId = 1;  // ticks every second, does nothing, never killed
constexpr win::UINT_PTR kIgnoredTimerId = 3;
constexpr win::UINT_PTR KEYBOARD_OPEN_TIMER_ID = 1006;
constexpr win::UINT_PTR MOUSE_OPEN_TIMER_ID = 1007;
constexpr win::UINT_PTR MOUSEPAD_OPEN_TIMER_ID = 1008;
constexpr win::UINT_PTR HEADSET_OPEN_TIMER_ID = 1009;
constexpr win::UINT_PTR HUB_OPEN_TIMER_ID = 1010;
constexpr win::UINT_PTR FIT_WINDOW_TIMER_ID = 1011;
constexpr win::UINT_PTR BATTERY_TIMER_ID = 1013;
constexpr win::UINT_PTR KEYBOARD_LIGHT_TIMER_ID = 1016;
constexpr win::UINT_PTR MOUSE_LIGHT_TIMER_ID = 1017;
constexpr win::UINT_PTR MOUSEPAD_LIGHT_TIMER_ID = 1018;
constexpr win::UINT_PTR HEADSET_LIGHT_TIMER_ID = 1019;
constexpr win::UINT_PTR HUB_LIGHT_TIMER_ID = 1020;
constexpr win::UINT_PTR MOUSE_SETTINGS_TIMER_ID = 1021;
constexpr win::UINT_PTR SPECIAL_GM_TIMER_ID = 1027;
constexpr win::UINT_PTR SMARTEYES_CLOCK_TIMER_ID = 1031;
constexpr win::UINT_PTR TRAY_MENU_TIMER_ID = 1032;
// Ends a sensor calibration whose result never came.
constexpr win::UINT_PTR CALIBRATION_TIMEOUT_TIMER_ID = 1041;

// Periods.
constexpr win::UINT kIdleTimerMs = 1000;
constexpr win::UINT kDeviceOpenTimerMs = 500;
constexpr win::UINT kHeadsetOpenTimerMs = 5000;
constexpr win::UINT kFitWindowTimerMs = 100;
constexpr win::UINT kCoverInfoFitTimerMs = 5000;
constexpr win::UINT kBatteryTimerMs = 5000;
constexpr win::UINT kSmartEyesClockMs = 5000;
constexpr win::UINT kMouseSettingsTimerMs = 10;
constexpr win::UINT kSpecialGmTimerMs = 2;
constexpr win::UINT kTrayMenuTimerMs = 10;
constexpr win::UINT kCalibrationTimeoutMs = 10000;
constexpr win::UINT kLightFrameMs = ui::kLightFramePushMs;

// One light-frame timer: its id and the device list entry it repaints when on show.
struct LightTimer {
    win::UINT_PTR id;
    int entry;
};
inline constexpr LightTimer kLightTimers[] = {
    {KEYBOARD_LIGHT_TIMER_ID, 1}, {MOUSE_LIGHT_TIMER_ID, 0}, {MOUSEPAD_LIGHT_TIMER_ID, 2},
    {HEADSET_LIGHT_TIMER_ID, 3},  {HUB_LIGHT_TIMER_ID, 4},
};

// Position of a light-frame timer in kLightTimers (its size for another id).
[[nodiscard]] constexpr std::size_t LightTimerIndex(win::UINT_PTR id) {
    std::size_t i = 0;
    while (i < std::size(kLightTimers) && kLightTimers[i].id != id)
        ++i;
    return i;
}

// True for the ids the main window arms itself; other ids' ticks are killed (control timers of
// the UI library run apart and never reach this decision).
[[nodiscard]] bool IsMainWindowTimer(win::UINT_PTR id);

// The special game-mode message (wParam, lParam) sent when the key cover changed to `cover`:
// 4 (no cover) leaves the special game mode, any other value enters it.
[[nodiscard]] std::pair<win::WPARAM, win::LPARAM> SpecialGmMessageForCover(int cover);

// The Rozur Eviz clock: what one tick does at a local time. It reports the night switch once per
// minute of the night start or end, and the sense event once per sense minute.
class SmartEyesClock {
  public:
    enum class Action { kNone, kNightStarts, kNightEnds, kSenseEvent };
    Action Tick(int hour, int minute, const SettingUsageStats& stats);

  private:
    bool m_bNightLatch = false;
    bool m_bSenseLatch = false;
};

}  // namespace app
