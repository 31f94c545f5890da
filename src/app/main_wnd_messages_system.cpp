// The main window's activation, power, display, tray and cross-process messages, and the private
// messages other threads and windows hand to the interface thread.
#include <memory>

#include "app/app_messages.h"
#include "app/main_wnd.h"
#include "app/main_wnd_message_ids.h"
#include "app/main_wnd_timers.h"
#include "device/device_thread_messages.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"
#include "platform/dui/controls/menu.h"
#include "platform/dui/option.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/registered_message.h"
#include "platform/win/trace.h"
#include "platform/win/window.h"

namespace app {

// Turns window messages into state changes of the main window and calls on the device pages.
// HandleSessionMessage is asked first, before the dispatcher's awake check, and returns true for a
// message it has consumed; HandlePrivateMessage gets what is left, and only while m_bSystemAwake
// is non-zero. Window activity and light control live as flags in the window and reach the pages
// through ForEachDevicePage, so a flag has to be stored before it is broadcast. The remaining
// methods serve single messages: DPI, tray icon, menu and mouse pad zones.
template <typename Fn>
void CMainWnd::ForEachDevicePage(Fn&& fn) {
    for (auto* page : m_Binding.MousePages())
        fn(*page);
    for (auto* page : m_Binding.MousePadPages())
        fn(*page);
    for (auto* page : m_Binding.KeyboardPages())
        fn(*page);
}

// Sends the stored flag, not an argument: m_bWindowActive must be set before the call, or the
// pages are told the old state.
void CMainWnd::BroadcastWindowActive() {
    ForEachDevicePage(
        [this](pages::CSorvanelUSBDevice& page) { page.SetWindowActive(m_bWindowActive); });
}

// Takes its value as an argument because the pages may be told something other than
// m_bLightControl: a suspend sends them 0 while the member keeps its value for the resume.
void CMainWnd::BroadcastLightControl(int flag) {
    ForEachDevicePage([flag](pages::CSorvanelUSBDevice& page) { page.SetLightControl(flag); });
}

// The switch is selected while light control is off; setting it raises no notification.
void CMainWnd::ShowLightControlSwitch() {
    // The cast gives null both for a missing control and for one that is not an option; the flag
    // then still holds, it is just not shown.
    if (auto* option = dynamic_cast<dui::COptionUI*>(m_pm.FindControl(u"control_light_status"))) {
        // The language table holds the texts; its key is given where no table names it.
        option->SetToolTip(m_bLightControl != 0 ? u"control_light_text" : u"no_control_light_text");
        option->Selected(m_bLightControl == 0, false);
    }
}

// Acts only on wParam 1. An lParam of 0 or 1 becomes the new flag; another value, such as 2,
// leaves the flag alone but still sends it to the pages again and resumes the light timers.
void CMainWnd::OnLightControlRequest(win::WPARAM wParam, win::LPARAM lParam) {
    if (wParam != 1)
        return;
    if (lParam == 0 || lParam == 1) {
        m_bLightControl = static_cast<int>(lParam);
        ShowLightControlSwitch();
    }
    // A request is not broadcast back: only the user's own switch notifies other applications.
    BroadcastLightControl(m_bLightControl);
    ResumeLightTimers();
}

void CMainWnd::OnLightControlSwitch() {
    // The flag decides, not the switch's state: the switch is then made to match it.
    m_bLightControl = m_bLightControl == 0 ? 1 : 0;
    // A variable rather than a constant, because the call takes a pointer and writes back which
    // kinds of recipient were reached.
    win::DWORD recipients = win::BSM_APPLICATIONS;
    // Posted, so a slow application cannot hold up this window. The parameters have the form
    // OnLightControlRequest reads, 1 and the flag, but under a message id of their own.
    win::BroadcastSystemMessageW(win::BSF_POSTMESSAGE, &recipients, g_uLightControlNotifyMsg, 1,
                                 m_bLightControl);
    ShowLightControlSwitch();
    BroadcastLightControl(m_bLightControl);
    ResumeLightTimers();
}

// Has to run before the awake check in HandleCustomMessage: the resume event below is what sets
// m_bSystemAwake back to 1, and behind that check it would never be reached.
bool CMainWnd::HandleSessionMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam) {
    switch (uMsg) {
        case win::WM_ACTIVATE:
            // Two flags are kept: m_bActivated follows this message alone, while m_bWindowActive
            // is what the pages are told and may also change by hovering.
            m_bActivated = wParam != 0 ? 1 : 0;
            m_bWindowActive = m_bActivated;
            BroadcastWindowActive();
            ResumeLightTimers();
            return true;
        case win::WM_MOUSELEAVE:
        case win::WM_MOUSEHOVER:
            // Hovering counts only for a window that is not activated: the pointer entering it
            // gives 1, leaving it gives 0. Without this test, moving the pointer off the active
            // window would tell the pages it had gone inactive.
            if (m_bActivated == 0) {
                m_bWindowActive = uMsg == win::WM_MOUSEHOVER ? 1 : 0;
                BroadcastWindowActive();
                ResumeLightTimers();
            }
            return true;
        case win::WM_POWERBROADCAST:
            // Windows sends this event on each resume, whether or not a user woke the machine.
            if (wParam == win::PBT_APMRESUMEAUTOMATIC) {
                m_bSystemAwake = 1;
                BroadcastLightControl(m_bLightControl);
            } else if (wParam == win::PBT_APMSUSPEND) {
                // From here until the resume the dispatcher drops timers, menu commands and
                // private messages, apart from the few device messages it serves ahead of its
                // check.
                m_bSystemAwake = 0;
                BroadcastLightControl(0);
            }
            return true;
        default:
            break;
    }
    // Registered ids are known only at run time, so they cannot be cases of the switch. The test
    // against 0 matters because 0 is WM_NULL: an id that was never registered would otherwise
    // match that message. The two tests below follow the same rule.
    if (g_uInstanceMsg != 0 && uMsg == g_uInstanceMsg) {
        BringToFront(static_cast<int>(lParam));
        return true;
    }
    if (g_uUpdaterMsg != 0 && uMsg == g_uUpdaterMsg) {
        // The stored handle may outlive its window, hence IsWindow. The message counts as consumed
        // even when there is no window to pass it to.
        if (m_hSetWnd != nullptr && win::IsWindow(m_hSetWnd) != win::FALSE)
            win::PostMessage(m_hSetWnd, uMsg, wParam, lParam);
        return true;
    }
    if (g_uLightControlRequestMsg != 0 && uMsg == g_uLightControlRequestMsg) {
        OnLightControlRequest(wParam, lParam);
        return true;
    }
    return false;
}

void CMainWnd::OnDpiChanged(win::WPARAM wParam, win::LPARAM lParam) {
    // The low word holds the horizontal DPI: 0x00900090 gives 0x90, which is 144. The scale is set
    // before the window is resized, as SetWindowPos can send the size message before it returns.
    m_pm.SetDPI(static_cast<int>(wParam & 0xFFFF));
    m_pm.ResetDPIAssets();
    if (const auto* suggested = reinterpret_cast<const win::RECT*>(lParam)) {
        // The rectangle holds edges, so the size is their difference: left 100 and right 900 make
        // a width of 800.
        win::SetWindowPos(m_hWnd, nullptr, suggested->left, suggested->top,
                          suggested->right - suggested->left, suggested->bottom - suggested->top,
                          win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    }
    CenterWindow();
    if (dui::CControlUI* root = m_pm.GetRoot())
        root->NeedUpdate();
}

// lParam carries the mouse message of the icon. A right click only starts a timer; a left click
// toggles the window between hidden and shown.
void CMainWnd::OnTrayIconMessage(win::LPARAM lParam) {
    if (lParam == win::WM_RBUTTONUP) {
        // A second click before the timer fires starts the wait again, since SetTimer replaces a
        // timer with the same window and id.
        win::SetTimer(m_hWnd, TRAY_MENU_TIMER_ID, kTrayMenuTimerMs, nullptr);
        return;
    }
    if (lParam != win::WM_LBUTTONUP)
        return;
    const bool anyEntry = FindVisibleDeviceOptions();
    if (dui::CControlUI* noDevice = m_pm.FindControl(u"No_device_Link"))
        noDevice->SetVisible(!anyEntry);
    // A minimised window still counts as visible to Windows. Without the IsIconic test, a click
    // would hide a minimised window instead of bringing it back.
    const bool shown =
        win::IsWindowVisible(m_hWnd) != win::FALSE && win::IsIconic(m_hWnd) == win::FALSE;
    CloseChildWindows();
    if (shown) {
        win::ShowWindow(m_hWnd, win::SW_HIDE);
        for (pages::CSorvanelMouseDevice* page : m_Binding.MousePages())
            page->SetWindowHidden(1);
        return;
    }
    win::ShowWindow(m_hWnd, win::SW_SHOW);
    FitWindowToMonitor();
    // Showing a minimised window with SW_SHOW leaves it minimised, so it is restored as well.
    // SendMessage returns once that is done, before the window is raised.
    win::SendMessage(m_hWnd, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
    // Front for a moment without staying on top; the front timer ends the topmost band.
    win::SetWindowPos(m_hWnd, win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
    win::SetTimer(m_hWnd, kFrontTimerId, kFrontTopmostMs, nullptr);
    m_pm.Invalidate();
    for (pages::CSorvanelMouseDevice* page : m_Binding.MousePages())
        page->SetWindowHidden(0);
    if (dui::CControlUI* root = m_pm.GetRoot())
        root->NeedUpdate();
    m_pm.NeedUpdate();
}

// The default deleter applies, so the record must come from a plain new, and it is freed on each
// path, including for a command other than "exit". The sender must not touch it afterwards.
void CMainWnd::OnMenuCommand(win::WPARAM wParam) {
    // The record belongs to the receiver.
    const std::unique_ptr<dui::MenuCmd> command(reinterpret_cast<dui::MenuCmd*>(wParam));
    if (command == nullptr)
        return;
    if (command->szName == u"exit")
        Close();
}

void CMainWnd::OnMousePadZoneMessage(win::UINT uMsg, win::WPARAM index, win::LPARAM value) {
    // The index comes from another thread and names a control: only the pad's 15 zones.
    if (index >= kMousePadZoneCount)
        return;
    dui::CDuiString name;
    // Index 3 gives "mp_dkey_3". The check above also keeps the cast to int from cutting off a
    // large value.
    name.Format(u"mp_dkey_%d", static_cast<int>(index));
    dui::CControlUI* zone = m_pm.FindControl(name);
    if (zone == nullptr)
        return;
    // The caller passes just two messages here, so what is not the colour is the alpha.
    if (uMsg == UWM_MOUSEPAD_ZONE_COLOR_MSG)
        zone->SetChangerColor(static_cast<win::DWORD>(value));
    else
        zone->SetChangerAlpha(static_cast<int>(value));
}

// Takes whatever the earlier steps of the dispatcher left over. It reports nothing back, so the
// sender of a message served here gets 0 as the result.
void CMainWnd::HandlePrivateMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam) {
    switch (uMsg) {
        case win::WM_DISPLAYCHANGE:
            win::Trace("%s", "显示器分辨率发生变化");
            m_bDisplayChanged = 1;
            // Refit once the new mode has settled, whether or not a size notification follows.
            win::SetTimer(m_hWnd, FIT_WINDOW_TIMER_ID, kFitWindowTimerMs, nullptr);
            OnDisplayChange(wParam, lParam);
            break;
        case win::WM_TIMER:
            OnTimer(wParam);
            break;
        case win::WM_DPICHANGED:
            OnDpiChanged(wParam, lParam);
            win::Trace("%s", "界面 DPI 发生变化");
            break;
        case kDpiNoticeMessage:
            win::Trace("%s", "界面 DPI 1发生变化");
            break;
        case dui::CTrayIcon::kDefaultMessage:
            OnTrayIconMessage(lParam);
            break;
        case UWM_MOUSE_KEYMAP_MSG:
            ReadMouseKeyMap();
            break;
        case UWM_MOUSE_PROFILE_MSG:
            ReadMouseProfile();  // the game modes are told once the mouse answered
            break;
        case UWM_MOUSEPAD_PROFILES_MSG:
            ReadMousePadProfiles();
            break;
        case UWM_MOUSEPAD_PROFILE_MSG:
            ReadMousePadProfile();
            break;
        case UWM_KEYBOARD_KEYMAP_MSG:
            ReadKeyboardKeyMap();
            break;
        case UWM_KEYBOARD_PROFILE_MSG:
            // Of the cases that read from a device, this one alone also refreshes the pages here.
            ReadKeyboardProfile();
            RefreshDevicePages();
            break;
        case UWM_SHOW_PROGRESS_MSG:
            if (dui::CControlUI* progress = m_pm.FindControl(u"setting_progress"))
                progress->SetVisible(true);
            break;
        case UWM_TIMER1_MSG:
            win::SetTimer(m_hWnd, kIdleTimerId, kIdleTimerMs, nullptr);
            break;
        case UWM_MOUSEPAD_ZONE_COLOR_MSG:
        case UWM_MOUSEPAD_ZONE_ALPHA_MSG:
            OnMousePadZoneMessage(uMsg, wParam, lParam);
            break;
        case UM_MOUSE_CORRECT_START:
            OnCalibrationStart();
            break;
        case device::UM_MOUSE_CORRECT_RESULT:
            OnCalibrationResult();
            break;
        case UM_MOUSE_CORRECT_APPLY:
            OnCalibrationApply(wParam, lParam);
            break;
        case device::UM_MOUSE_CORRECT_FAIL:
            OnCalibrationFail();
            break;
        case UWM_MOUSE_BATTERY_MSG:
            ReadMouseBattery();
            break;
        case UWM_SPECIAL_GM_MSG:
            OnSpecialGameMode(wParam, lParam);
            break;
        case device::UWM_SMARTEYES_MSG:
            ShowSmartEyesSuggestion(wParam, lParam);
            break;
        case device::UWM_KEY_SYNC_MSG:
            OnKeyboardKeySync(wParam, lParam);
            break;
        case UWM_SYNCHRO_APPLY_MSG:
            OnSynchroApply(wParam, lParam);
            break;
        case UWM_LANGUAGE_CHANGED_MSG:
            // The language goes first, so that the pages, key list and tips rebuilt after it do
            // not pick up the previous texts.
            ApplyLanguage(static_cast<int>(wParam));
            LoadSettingPages();
            FillKeyInfoList(0);
            RefreshKeyboardKeyTips(0);
            break;
        case UWM_UPDATE_AVAILABLE_MSG:
            win::Trace("%s", "弹出更新框");
            if (dui::CControlUI* settings = m_pm.FindControl(u"setbtn"))
                settings->SetForeImage(kNewVersionBadge);
            OpenSetWnd(1);
            break;
        case UWM_UPDATE_MODELS_MSG:
            // The codes are gathered when the message is handled, so the answer describes the
            // devices connected at that moment.
            m_UpdateModels.Answer(ConnectedDeviceCodes());
            break;
        case UWM_UPDATE_BADGE_CLEAR_MSG:
            if (dui::CControlUI* settings = m_pm.FindControl(u"setbtn"))
                settings->SetForeImage(u"");
            break;
        case UWM_DEVICE_PROFILE_MSG:
            // The index was read back from a device: one outside the profile table is dropped.
            if (wParam < kDeviceProfileCount)
                OnDeviceProfileSwitched(static_cast<int>(wParam), lParam);
            break;
        case UWM_DEVICE_CONNECTED_MSG:
            // WPARAM is unsigned, so a posted -1 arrives as a huge number and this one comparison
            // rejects it too. With three options, 0 to 2 pass. The count is read now because it
            // may have changed since the message was posted.
            if (wParam < static_cast<win::WPARAM>(DeviceOptionCount()))
                ApplyGameModeProfile(static_cast<int>(wParam));
            break;
        case UWM_DEVICE_LINK_MSG:
            if (wParam < static_cast<win::WPARAM>(DeviceOptionCount()))
                OnDeviceLinkChanged(static_cast<int>(wParam), lParam);
            break;
        // Keys, the settings notice and the spare private number need nothing here.
        default:
            break;
    }
}

}  // namespace app
