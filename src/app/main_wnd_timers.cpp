// The main window's timer ticks: device-ready steps, light-frame pacing, profile re-reads, the
// key-cover message and the Rozur Eviz clock.
#include "app/main_wnd_timers.h"

#include <algorithm>
#include <span>

#include "app/main_wnd.h"
#include "app/main_wnd_message_ids.h"
#include "app/worker_threads.h"
#include "device/device_thread_messages.h"
#include "platform/win/clock.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/sync.h"
#include "platform/win/trace.h"
#include "platform/win/window.h"

namespace app {

// Drives the main window's timers. OnTimer lets the light-frame ids repeat and hands them to
// OnLightTimer; other ids that do work are killed first and then handled once, so a recurring job
// must arm itself again. A device-open tick ends in OnDeviceReadyTick, which marks the device's
// bit in m_lightTimersReady and starts its light timer; ResumeLightTimers later restarts whatever
// is still marked. Colour changes gather in m_lightPreviewsChanged until a tick can paint them. An
// id missing from the list below never reaches its case in OnTimer.
bool IsMainWindowTimer(win::UINT_PTR id) {
    switch (id) {
        case kIdleTimerId:
        case KEYBOARD_OPEN_TIMER_ID:
        case MOUSE_OPEN_TIMER_ID:
        case MOUSEPAD_OPEN_TIMER_ID:
        case HEADSET_OPEN_TIMER_ID:
        case HUB_OPEN_TIMER_ID:
        case FIT_WINDOW_TIMER_ID:
        case device::MOUSE_PROFILE_TIMER_ID:
        case BATTERY_TIMER_ID:
        case device::KEYBOARD_PROFILE_TIMER_ID:
        case KEYBOARD_LIGHT_TIMER_ID:
        case MOUSE_LIGHT_TIMER_ID:
        case MOUSEPAD_LIGHT_TIMER_ID:
        case HEADSET_LIGHT_TIMER_ID:
        case HUB_LIGHT_TIMER_ID:
        case MOUSE_SETTINGS_TIMER_ID:
        case SPECIAL_GM_TIMER_ID:
        case SMARTEYES_CLOCK_TIMER_ID:
        case TRAY_MENU_TIMER_ID:
        case CALIBRATION_TIMEOUT_TIMER_ID:
        case kFrontTimerId:
            return true;
        default:
            return false;
    }
}

std::pair<win::WPARAM, win::LPARAM> SpecialGmMessageForCover(int cover) {
    if (cover == 4)
        return {0, 3};
    // Covers 1 to 3 pass through as lParam: cover 2 gives {2, 2}.
    if (cover >= 1 && cover <= 3)
        return {2, cover};
    // A value outside 1 to 4, such as 0 or 7, is sent as cover 3.
    return {2, 3};
}

// The clock ticks several times a minute, so the latches turn a matching minute into one action.
// The night hours are tested first and return at once: during the whole hour of a night start or
// end no sense event is reported.
SmartEyesClock::Action SmartEyesClock::Tick(int hour, int minute, const SettingUsageStats& stats) {
    const DayTime nightStart = stats.GetNightStartTime();
    const DayTime nightEnd = stats.GetNightEndTime();
    auto nightSwitch = [&](const DayTime& at, Action action) {
        // With a night start of 22:00, the first tick at 22:00 reports and sets the latch, later
        // ticks in that minute return kNone, and a tick at 22:01 clears it.
        if (minute != at.nMinute) {
            m_bNightLatch = false;
            return Action::kNone;
        }
        if (m_bNightLatch)
            return Action::kNone;
        m_bNightLatch = true;
        return action;
    };
    if (hour == nightStart.nHour)
        return nightSwitch(nightStart, Action::kNightStarts);
    if (hour == nightEnd.nHour)
        return nightSwitch(nightEnd, Action::kNightEnds);
    // The hour of the sense time is left out: no event, and the sense latch stays as it was.
    if (hour == stats.GetSenseTime().nHour)
        return Action::kNone;
    // Sense minutes are the multiples of 5 except 0 and 30: 5, 10, 15, 20, 25, 35 and so on to 55.
    if (minute % 30 != 0 && minute % 5 == 0) {
        if (m_bSenseLatch)
            return Action::kNone;
        m_bSenseLatch = true;
        return Action::kSenseEvent;
    }
    // The latch opens again at an odd minute that is no multiple of 5. After an event at 10:05 it
    // holds through 10:06, clears at 10:07, and 10:10 can report.
    if (minute % 5 != 0 && minute % 2 != 0)
        m_bSenseLatch = false;
    return Action::kNone;
}

// Mouse, pad and the battery tick itself share this one id. Arming it while it runs restarts the
// countdown and does not add a second timer.
void CMainWnd::ArmBatteryTimer() {
    win::SetTimer(m_hWnd, BATTERY_TIMER_ID, kBatteryTimerMs, nullptr);
}

bool CMainWnd::IsLightDevicePresent(win::UINT_PTR id) const {
    switch (id) {
        case KEYBOARD_LIGHT_TIMER_ID:
            return m_KeyboardChannel.IsConnected();
        case MOUSE_LIGHT_TIMER_ID:
            // The mouse may be on its cable or behind its receiver; either link keeps the one
            // mouse light timer going.
            return m_MouseChannel.IsConnected() || m_ReceiverChannel.IsConnected();
        case MOUSEPAD_LIGHT_TIMER_ID:
            return m_MousePadChannel.IsConnected();
        case HEADSET_LIGHT_TIMER_ID:
            return m_HeadsetChannel.IsConnected();
        case HUB_LIGHT_TIMER_ID:
            return m_HubChannel.IsConnected();
        default:
            return false;
    }
}

void CMainWnd::SendLightFrame(win::UINT_PTR id) {
    switch (id) {
        case KEYBOARD_LIGHT_TIMER_ID:
            SendKeyboardLightFrame();
            break;
        case MOUSE_LIGHT_TIMER_ID:
            SendMouseLightFrame();
            break;
        case MOUSEPAD_LIGHT_TIMER_ID:
            SendMousePadLightFrame();
            break;
        case HEADSET_LIGHT_TIMER_ID:
            SendHeadsetLightFrame();
            break;
        case HUB_LIGHT_TIMER_ID:
            SendHubLightFrame();
            break;
        default:
            break;
    }
}

// A light tick has two jobs, sending frames and painting previews. Either flag is enough to keep
// the timers running.
bool CMainWnd::LightTickHasWork() const {
    return m_bLightControl != 0 || m_bWindowActive != 0;
}

// Restarts the timers that OnLightTimer stopped for want of work. The light threads are woken
// before the check, so they wake even when no timer is started.
void CMainWnd::ResumeLightTimers() {
    WakeLightThreads();
    if (!LightTickHasWork())
        return;
    for (std::size_t i = 0; i < std::size(kLightTimers); ++i) {
        if (m_lightTimersReady.test(i))
            win::SetTimer(m_hWnd, kLightTimers[i].id, kLightFrameMs, nullptr);
    }
}

bool CMainWnd::IsPreviewShown(win::UINT_PTR lightTimer) const {
    const std::size_t index = LightTimerIndex(lightTimer);
    // LightTimerIndex returns the table's size for an id it does not know, so the bound must be
    // tested before kLightTimers is indexed.
    return m_bWindowActive != 0 && index < std::size(kLightTimers) &&
           m_nSelectedOption == kLightTimers[index].entry;
}

// Only ever sets the mark: an unchanged frame must not wipe out an earlier change that is still
// waiting to be drawn.
void CMainWnd::NotePreviewChange(win::UINT_PTR lightTimer, bool changed) {
    if (changed)
        m_lightPreviewsChanged.set(LightTimerIndex(lightTimer));
}

void CMainWnd::RepaintPreview(win::UINT_PTR lightTimer) {
    const auto repaint = [](std::span<dui::CControlUI* const> controls) {
        // The LED lists hold null where the layout lacks a control.
        for (dui::CControlUI* control : controls) {
            if (control != nullptr)
                control->Invalidate();
        }
    };
    switch (lightTimer) {
        case KEYBOARD_LIGHT_TIMER_ID:
            repaint(m_KeyboardPreview.leds);
            break;
        case MOUSE_LIGHT_TIMER_ID:
            repaint(m_MousePreview.leds);
            repaint(m_pMouseSecondRow);
            break;
        case MOUSEPAD_LIGHT_TIMER_ID:
            for (const auto& row : m_pMousePadZones)
                repaint(row);
            break;
        case HEADSET_LIGHT_TIMER_ID:
            repaint(m_HeadsetPreview.leds);
            break;
        case HUB_LIGHT_TIMER_ID:
            repaint(m_HubPreview.leds);
            break;
        default:
            break;
    }
}

// Presence is read once, so the repaint and the stop below act on the same answer even if the
// device goes away during the tick.
void CMainWnd::OnLightTimer(win::UINT_PTR id) {
    const bool present = IsLightDevicePresent(id);
    // With light control off the timer keeps its pace but sends nothing: another application
    // drives the lights.
    if (m_bLightControl != 0)
        SendLightFrame(id);
    // A preview whose colours stayed as drawn needs no repaint; a change made while the window
    // was inactive or showed another device is drawn at the first tick that can show it.
    const std::size_t index = LightTimerIndex(id);
    // The keyboard preview is repainted only while the keyboard is connected; the other previews
    // may still be painted on the tick that finds their device gone.
    const bool repaint = m_lightPreviewsChanged.test(index) && IsPreviewShown(id) &&
                         (id != KEYBOARD_LIGHT_TIMER_ID || present);
    if (repaint) {
        RepaintPreview(id);
        m_lightPreviewsChanged.reset(index);
    }
    // The timer repeats at its period while it has work, so a light tick costs no timer
    // bookkeeping; it stops with its device or when its ticks would do nothing.
    if (!present)
        m_lightTimersReady.reset(LightTimerIndex(id));
    // A timer stopped for lack of work keeps its ready bit, so ResumeLightTimers can restart it.
    // One stopped because its device left has lost the bit and waits for the next
    // OnDeviceReadyTick.
    if (!present || !LightTickHasWork())
        win::KillTimer(m_hWnd, id);
}

void CMainWnd::OnDeviceReadyTick(win::UINT_PTR lightTimer) {
    // The bit is set even when there is no work now; without it a later ResumeLightTimers would
    // pass this device over.
    m_lightTimersReady.set(LightTimerIndex(lightTimer));
    if (LightTickHasWork())
        win::SetTimer(m_hWnd, lightTimer, kLightFrameMs, nullptr);
    if (g_hRecheckEvent != nullptr)
        win::SetEvent(g_hRecheckEvent);
}

void CMainWnd::OnTimer(win::UINT_PTR idEvent) {
    // Returns before the KillTimer below, which would end the idle timer at its first tick.
    if (idEvent == kIdleTimerId || idEvent == kIgnoredTimerId)
        return;
    const auto* light = std::find_if(std::begin(kLightTimers), std::end(kLightTimers),
                                     [idEvent](const LightTimer& t) { return t.id == idEvent; });
    if (light != std::end(kLightTimers)) {
        OnLightTimer(light->id);
        return;
    }
    // Killing comes before the handlers because some of them arm the same id again; done
    // afterwards, it would cancel the new battery or clock timer.
    win::KillTimer(m_hWnd, idEvent);
    if (!IsMainWindowTimer(idEvent))
        return;

    switch (idEvent) {
        case kFrontTimerId:
            // Takes the window out of the topmost band. The zero position and size are ignored
            // because of the two flags.
            win::SetWindowPos(m_hWnd, win::HWND_NOTOPMOST, 0, 0, 0, 0,
                              win::SWP_NOMOVE | win::SWP_NOSIZE);
            break;
        // The opening upload follows the key-map read (ReadKeyboardKeyMap, ReadMouseKeyMap):
        // without the map no key table could be sent, and a device that missed a change (a
        // crash between the profile's save and the device write) would keep its old keys.
        case KEYBOARD_OPEN_TIMER_ID:
            m_bKeyboardOpenUpload = true;
            ReadKeyboardKeyMap();
            LoadSettingPages();
            LoadKeyboardLightSettings();
            RefreshKeyboardKeyTips(0);
            // Comes after the loads, so the light timer is armed once the keyboard's light
            // settings have been loaded.
            OnDeviceReadyTick(KEYBOARD_LIGHT_TIMER_ID);
            break;
        // The status reads of the mouse and the pad start when either becomes ready.
        case MOUSE_OPEN_TIMER_ID:
            m_bMouseOpenUpload = true;
            ReadMouseKeyMap();
            LoadSettingPages();
            FillKeyInfoList(0);
            OnDeviceReadyTick(MOUSE_LIGHT_TIMER_ID);
            ArmBatteryTimer();
            break;
        case MOUSEPAD_OPEN_TIMER_ID:
            OnDeviceReadyTick(MOUSEPAD_LIGHT_TIMER_ID);
            ArmBatteryTimer();
            break;
        case HEADSET_OPEN_TIMER_ID:
            LoadHeadsetLightSettings();
            OnDeviceReadyTick(HEADSET_LIGHT_TIMER_ID);
            break;
        case HUB_OPEN_TIMER_ID:
            OnDeviceReadyTick(HUB_LIGHT_TIMER_ID);
            break;
        case FIT_WINDOW_TIMER_ID:
            m_bDisplayChanged = 0;  // this fit answers a display change as well
            FitWindowToMonitor();
            m_pm.Invalidate();
            break;
        case device::MOUSE_PROFILE_TIMER_ID:
            win::SendMessage(m_hWnd, UWM_MOUSE_PROFILE_MSG, 0, 0);
            break;
        case device::KEYBOARD_PROFILE_TIMER_ID:
            win::SendMessage(m_hWnd, UWM_KEYBOARD_PROFILE_MSG, 0, 0);
            break;
        case CALIBRATION_TIMEOUT_TIMER_ID:
            OnCalibrationTimeout();
            break;
        case BATTERY_TIMER_ID:
            win::Trace("%s", "获取鼠标的电源信息");
            ReadMouseStatus();
            ReadMousePadStatus();
            // Armed again after both reads, whether or not a device answered, so polling goes on
            // and the next period counts from here.
            ArmBatteryTimer();
            break;
        case SPECIAL_GM_TIMER_ID: {
            if (dui::CControlUI* banner = m_pm.FindControl(u"special_gm_top")) {
                banner->SetBkImage(u"");
                banner->SetVisible(false);
            }
            // The cover type is read at the tick, so if it changed several times since the timer
            // was armed, only the latest value is sent.
            const auto [wParam, lParam] = SpecialGmMessageForCover(m_nCoverType);
            win::SendMessage(g_hMainWnd, UWM_SPECIAL_GM_MSG, wParam, lParam);
            break;
        }
        case SMARTEYES_CLOCK_TIMER_ID: {
            win::SYSTEMTIME now{};
            win::GetLocalTime(&now);
            // Runs on every clock tick, several times within one minute, and is given the minute
            // number each time.
            CountSmartEyesUseMinute(now.wMinute);
            switch (m_SmartEyesClock.Tick(now.wHour, now.wMinute, m_UsageStats)) {
                case SmartEyesClock::Action::kNightStarts:
                    // Night start and end share one wParam; lParam tells them apart, 0 for the
                    // start and 1 for the end.
                    win::SendMessage(m_hWnd, UWM_SETTING_CHANGED_MSG, kNightSettingChange, 0);
                    break;
                case SmartEyesClock::Action::kNightEnds:
                    win::SendMessage(m_hWnd, UWM_SETTING_CHANGED_MSG, kNightSettingChange, 1);
                    break;
                case SmartEyesClock::Action::kSenseEvent:
                    SmartEyeSenseEvent();
                    break;
                case SmartEyesClock::Action::kNone:
                    break;
            }
            // Armed whatever the action was; skipping it on one path would stop the clock for
            // good.
            win::SetTimer(m_hWnd, SMARTEYES_CLOCK_TIMER_ID, kSmartEyesClockMs, nullptr);
            break;
        }
        case TRAY_MENU_TIMER_ID:
            ShowTrayMenu();
            break;
        case MOUSE_SETTINGS_TIMER_ID:
            // Arming this id again before it ticks only restarts it, so requests in quick
            // succession end in one write.
            WriteMouseSettingsRecord();
            break;
        default:
            break;
    }
}

}  // namespace app
