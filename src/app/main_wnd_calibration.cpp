// The built-in mouse's sensor calibration as the main window drives it for the calibration
// window: the mouse channels are held off other exchanges (light frames included) while the
// sensor calibrates, and every device exchange runs on the calibration worker so a mouse that
// does not answer never holds up the interface.
#include <array>
#include <limits>

#include "app/main_wnd.h"
#include "app/main_wnd_message_ids.h"
#include "app/main_wnd_timers.h"
#include "device/device_thread_messages.h"
#include "editor/mouse_correct_wnd.h"
#include "platform/win/message.h"
#include "platform/win/trace.h"
#include "platform/win/window.h"
#include "profile/json_file.h"
#include "ui/msg_wnd.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

// Where a game mode's calibration bytes lie in the mouse's settings memory.
constexpr int kSettingsStride = 128;
constexpr int kCalibrationOffset = 66;
constexpr int kCalibrationBytes = 2;

// The settings address of a slot's calibration bytes; -1 when the slot has none (a negative slot
// or one past the device's 16-bit settings addresses).
int CalibrationAddress(int slot) {
    if (slot < 0 ||
        slot > (std::numeric_limits<win::WORD>::max() - kCalibrationOffset - kCalibrationBytes) /
                   kSettingsStride)
        return -1;
    return slot * kSettingsStride + kCalibrationOffset;
}

}  // namespace

device::CHidReportChannel* CMainWnd::CalibrationChannel() {
    // Worker thread: the receiver's link check is an exchange that may wait for its time-out.
    if (m_MouseChannel.IsConnected())
        return &m_MouseChannel;
    if (m_ReceiverChannel.IsConnected() && m_ReceiverChannel.IsLinkUp())
        return &m_ReceiverChannel;
    return nullptr;
}

void CMainWnd::EndCalibration() {
    win::KillTimer(m_hWnd, CALIBRATION_TIMEOUT_TIMER_ID);
    m_bCalibrating = 0;
    m_MouseChannel.m_bSuspended = 0;
    m_ReceiverChannel.m_bSuspended = 0;
}

void CMainWnd::OnCalibrationStart() {
    win::Trace("校准消息测试");
    m_bCalibrating = 1;
    m_MouseChannel.m_bSuspended = 1;
    // The receiver is held too once its link check is done: a held channel answers nothing.
    const bool wired = m_MouseChannel.IsConnected();
    if (wired || !m_ReceiverChannel.IsConnected())
        m_ReceiverChannel.m_bSuspended = 1;
    // A calibration that never reports back must not leave the mouse held for good.
    win::SetTimer(m_hWnd, CALIBRATION_TIMEOUT_TIMER_ID, kCalibrationTimeoutMs, nullptr);
    if (!wired && !m_ReceiverChannel.IsConnected())
        return;
    m_CalibrationWorker.Post([this, wired]() -> pages::CInterfaceMailbox::Step {
        if (wired) {
            m_MouseChannel.StartCalibration();
        } else {
            const bool linked = m_ReceiverChannel.IsLinkUp();
            m_ReceiverChannel.m_bSuspended = 1;
            if (linked)
                m_ReceiverChannel.StartCalibration();
        }
        return {};
    });
}

void CMainWnd::OnCalibrationResult() {
    win::Trace("主界面校准成功");
    EndCalibration();
    if (m_hCorrectWnd == nullptr || win::IsWindow(m_hCorrectWnd) == win::FALSE)
        return;
    win::Trace("主界面校准成功1");
    const int address = CalibrationAddress(GetGameModeSlot());
    if (address < 0 || (!m_MouseChannel.IsConnected() && !m_ReceiverChannel.IsConnected())) {
        win::SendMessage(m_hCorrectWnd, device::UM_MOUSE_CORRECT_RESULT, 0, 0);
        return;
    }
    m_CalibrationWorker.Post([this, address]() -> pages::CInterfaceMailbox::Step {
        std::array<win::BYTE, kCalibrationBytes> result{};
        if (device::CHidReportChannel* channel = CalibrationChannel())
            channel->ReadSettings(result.data(), kCalibrationBytes,
                                  static_cast<win::WORD>(address));
        return [this, result] {
            if (m_hCorrectWnd != nullptr && win::IsWindow(m_hCorrectWnd) != win::FALSE)
                win::SendMessage(m_hCorrectWnd, device::UM_MOUSE_CORRECT_RESULT, result[0],
                                 result[1]);
        };
    });
}

void CMainWnd::OnCalibrationFail() {
    win::Trace("主界面校准成功");
    EndCalibration();
    if (m_hCorrectWnd != nullptr && win::IsWindow(m_hCorrectWnd) != win::FALSE) {
        win::Trace("主界面校准成功1");
        win::SendMessage(m_hCorrectWnd, device::UM_MOUSE_CORRECT_FAIL, 0, 0);
    }
}

void CMainWnd::OnCalibrationTimeout() {
    if (m_bCalibrating == 0)
        return;
    win::Trace("calibration: no result within %u ms", kCalibrationTimeoutMs);
    OnCalibrationFail();
}

void CMainWnd::OnCalibrationApply(win::WPARAM wParam, win::LPARAM lParam) {
    win::Trace("设置校准信息");
    // The values belong to the game mode whose slot a record write goes to; with none active
    // there is no slot to write them to.
    const int address = CalibrationAddress(GetGameModeSlot());
    if (address < 0) {
        ui::ShowMsgWnd(m_hCorrectWnd != nullptr ? m_hCorrectWnd : m_hWnd, u"",
                       u"calibration_choose_game_mode_text", m_nDpi, 1, ui::MSGWND_CONFIRM);
        return;
    }
    if (!m_MouseChannel.IsConnected() && !m_ReceiverChannel.IsConnected())
        return;
    const std::array<win::BYTE, kCalibrationBytes> bytes{static_cast<win::BYTE>(wParam & 0xFF),
                                                         static_cast<win::BYTE>(lParam & 0xFF)};
    m_CalibrationWorker.Post([this, address, bytes]() -> pages::CInterfaceMailbox::Step {
        if (device::CHidReportChannel* channel = CalibrationChannel())
            channel->WriteSettings(bytes.data(), kCalibrationBytes,
                                   static_cast<win::WORD>(address));
        return {};
    });
}

void CMainWnd::OpenMouseCorrectWnd() {
    const dui::CDuiString path = ui::GetUserDataFolder() + m_strProfileName + u".json";
    const Json::Value document = profile::CJsonFile().ReadJson(path.view());
    if (document.isNull())
        return;
    editor::RunMouseCorrectWindow(m_hWnd, document, path, m_nDpi, m_hCorrectWnd);
    // A calibration still running when the window closes has nobody left to report to.
    if (m_bCalibrating != 0)
        EndCalibration();
}

}  // namespace app
