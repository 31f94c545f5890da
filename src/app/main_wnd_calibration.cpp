// The built-in mouse's sensor calibration as the main window drives it for the calibration
// window: the mouse channels are held off other exchanges while the sensor calibrates.
#include <array>
#include <limits>

#include "app/main_wnd.h"
#include "app/main_wnd_message_ids.h"
#include "device/device_thread_messages.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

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
    if (m_MouseChannel.IsConnected())
        return &m_MouseChannel;
    if (m_ReceiverChannel.IsConnected() && m_ReceiverChannel.IsLinkUp())
        return &m_ReceiverChannel;
    return nullptr;
}

void CMainWnd::EndCalibration() {
    m_bCalibrating = 0;
    m_MouseChannel.m_bSuspended = 0;
    m_ReceiverChannel.m_bSuspended = 0;
}

void CMainWnd::OnCalibrationStart() {
    m_bCalibrating = 1;
    m_MouseChannel.m_bSuspended = 1;
    m_ReceiverChannel.m_bSuspended = 1;
    if (device::CHidReportChannel* channel = CalibrationChannel())
        channel->StartCalibration();
}

void CMainWnd::OnCalibrationResult() {
    EndCalibration();
    if (m_hCorrectWnd == nullptr || win::IsWindow(m_hCorrectWnd) == win::FALSE)
        return;
    std::array<win::BYTE, kCalibrationBytes> result{};
    // The game mode's device slot comes with the game-mode bar; until then no slot is known and
    // the calibration window hears (0, 0).
    const int address = CalibrationAddress(-1);
    if (device::CHidReportChannel* channel = CalibrationChannel();
        channel != nullptr && address >= 0)
        channel->ReadSettings(result.data(), kCalibrationBytes, static_cast<win::WORD>(address));
    win::SendMessage(m_hCorrectWnd, device::UM_MOUSE_CORRECT_RESULT, result[0], result[1]);
}

void CMainWnd::OnCalibrationFail() {
    EndCalibration();
    if (m_hCorrectWnd != nullptr && win::IsWindow(m_hCorrectWnd) != win::FALSE)
        win::SendMessage(m_hCorrectWnd, device::UM_MOUSE_CORRECT_FAIL, 0, 0);
}

void CMainWnd::OnCalibrationApply(win::WPARAM wParam, win::LPARAM lParam) {
    const int address = CalibrationAddress(m_nSelectedGm);
    device::CHidReportChannel* channel = CalibrationChannel();
    if (channel == nullptr || address < 0)
        return;
    const std::array<win::BYTE, kCalibrationBytes> bytes{static_cast<win::BYTE>(wParam & 0xFF),
                                                         static_cast<win::BYTE>(lParam & 0xFF)};
    channel->WriteSettings(bytes.data(), kCalibrationBytes, static_cast<win::WORD>(address));
}

}  // namespace app
