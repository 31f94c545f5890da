// The event listener loop, its event code extraction and dispatch table.
#include "device/event_listener_threads.h"

#include <mutex>
#include <vector>

#include "device/device_thread_messages.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/sync.h"
#include "platform/win/trace.h"

namespace device {

namespace {

constexpr win::UINT kKeyboardProfileDelayMs = 50;
constexpr win::UINT kMouseProfileDelayMs = 50;
constexpr win::UINT kReceiverProfileDelayMs = 100;
constexpr win::LPARAM kKeyPressed = 1;
constexpr win::LPARAM kKeyReleased = 2;

const char* ExitTrace(EventListenerKind kind) {
    switch (kind) {
        case EventListenerKind::kKeyboard:
            return "键盘同步线程设定退出";
        case EventListenerKind::kMouse:
            return "鼠标同步线程设定测试退出1";
        case EventListenerKind::kReceiver:
            return "2.4G鼠标同步线程设定测试退出1";
    }
    return "";
}

CHidReportChannel& ChannelOf(EventListenerKind kind, IEventListenerHost& host) {
    switch (kind) {
        case EventListenerKind::kKeyboard:
            return host.GetKeyboardEventChannel();
        case EventListenerKind::kMouse:
            return host.GetMouseEventChannel();
        case EventListenerKind::kReceiver:
            return host.GetReceiverEventChannel();
    }
    return host.GetKeyboardEventChannel();
}

void DeliverKeyboardCode(USHORT code, win::HWND mainWnd) {
    win::Trace("接收到同步信息--%x", code);
    if (code == kEventProfileChanged) {
        win::SetTimer(mainWnd, KEYBOARD_PROFILE_TIMER_ID, kKeyboardProfileDelayMs, nullptr);
    } else if (code >= kEventKeyPressedBase && code < kEventKeyReleasedBase) {
        win::SendMessage(mainWnd, UWM_KEY_SYNC_MSG, code - kEventKeyPressedBase, kKeyPressed);
    } else if (code >= kEventKeyReleasedBase && code < kEventKeyReleasedBase + 0x100) {
        win::SendMessage(mainWnd, UWM_KEY_SYNC_MSG, code - kEventKeyReleasedBase, kKeyReleased);
    }
}

void DeliverMouseCode(bool receiver, USHORT code, win::HWND mainWnd, int& suggestion) {
    switch (code) {
        case kEventProfileChanged:
            if (receiver)
                win::Trace("2.4G接收到同步信息要求");
            win::SetTimer(mainWnd, MOUSE_PROFILE_TIMER_ID,
                          receiver ? kReceiverProfileDelayMs : kMouseProfileDelayMs, nullptr);
            break;
        case kEventNextSuggestion:
            win::PostMessage(mainWnd, UWM_SMARTEYES_MSG, static_cast<win::WPARAM>(suggestion), 0);
            if (++suggestion >= kSuggestionKinds)
                suggestion = 0;
            break;
        case kEventCalibrationFailed:
            win::SendMessage(mainWnd, UM_MOUSE_CORRECT_FAIL, 0, 0);
            break;
        case kEventCalibrationDone:
            win::SendMessage(mainWnd, UM_MOUSE_CORRECT_RESULT, 0, 0);
            break;
        default:
            break;
    }
}

}  // namespace

std::optional<USHORT> TakeEventCode(HidChannel& record, const BYTE* report, DWORD length) {
    HidReportTypeData& input = record.Input;
    if (input.DataList == nullptr || input.DataCount == 0)
        return std::nullopt;
    // Entries of another report id keep what an earlier report put there; only an entry this
    // report fills may give the code.
    for (ULONG i = 0; i < input.DataCount; ++i)
        input.DataList[i].IsDataSet = 0;
    HidUnpackReport(input.DataList, report, length, hid::HidP_Input, input.DataCount,
                    record.PreparsedData);
    const HidDataEntry& first = input.DataList[0];
    if (!first.IsButton || !first.IsDataSet)
        return std::nullopt;
    const HidButtonData& buttons = first.ButtonData;
    if (buttons.Usages == nullptr || buttons.MaxUsageLength == 0 || buttons.Usages[0] == 0)
        return std::nullopt;
    return static_cast<USHORT>(buttons.Usages[0]);
}

void DeliverEventCode(EventListenerKind kind, USHORT code, win::HWND mainWnd, int& suggestion) {
    switch (kind) {
        case EventListenerKind::kKeyboard:
            DeliverKeyboardCode(code, mainWnd);
            return;
        case EventListenerKind::kMouse:
            DeliverMouseCode(false, code, mainWnd, suggestion);
            return;
        case EventListenerKind::kReceiver:
            DeliverMouseCode(true, code, mainWnd, suggestion);
            return;
    }
}

DWORD RunEventListener(EventListenerKind kind, IEventListenerHost& host, HANDLE hStopEvent) {
    CHidReportChannel& channel = ChannelOf(kind, host);
    HidChannel& record = channel.m_Hid;
    int suggestion = 0;
    std::vector<BYTE> report;
    while (win::WaitForSingleObject(hStopEvent, 1) == win::WAIT_TIMEOUT) {
        DWORD length = 0;
        {
            // The report length is read under the lock: a close frees what describes it.
            std::lock_guard io(channel.m_csIo);
            if (channel.IsConnected())
                length = record.Caps.InputReportByteLength;
        }
        if (length == 0)
            continue;
        report.assign(length, 0);
        DWORD bytesRead = 0;
        // The read takes no lock; a close or the stop event ends it.
        if (!HidChannelRead(&record, report.data(), length, &bytesRead, win::INFINITE, hStopEvent))
            continue;
        std::optional<USHORT> code;
        {
            std::lock_guard io(channel.m_csIo);
            if (!channel.IsConnected())
                continue;
            code = TakeEventCode(record, report.data(), bytesRead);
        }
        // Delivered without the lock: a send waits for the interface thread, which may be
        // taking the lock to close this channel.
        if (code)
            DeliverEventCode(kind, *code, host.GetMainWindow(), suggestion);
    }
    win::Trace("%s", ExitTrace(kind));
    return 0;
}

DWORD KeyboardSyncThread(IEventListenerHost& host, HANDLE hStopEvent) {
    return RunEventListener(EventListenerKind::kKeyboard, host, hStopEvent);
}

DWORD MouseSyncThread(IEventListenerHost& host, HANDLE hStopEvent) {
    return RunEventListener(EventListenerKind::kMouse, host, hStopEvent);
}

DWORD ReceiverSyncThread(IEventListenerHost& host, HANDLE hStopEvent) {
    return RunEventListener(EventListenerKind::kReceiver, host, hStopEvent);
}

}  // namespace device
