// The event listener threads and their dispatch table.
#include "device/event_listener_threads.h"

#include "device/device_thread_messages.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/trace.h"

namespace device {

namespace {

// Turns event codes read from the keyboard, mouse and receiver channels into timers and messages
// on the main window. Each thread routine picks its kind and runs the shared listener, which
// resolves the channel once, enters the read loop and routes every code by kind. Mouse and
// receiver codes share one handler that differs in the timer delay and a trace. The suggestion
// counter lives on the listener's stack, so each thread counts separately and starts again from 0.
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
    // Reached only for a value outside the enumerators; a reference has to be returned, so the
    // keyboard channel serves as the fallback.
    return host.GetKeyboardEventChannel();
}

void DeliverKeyboardCode(USHORT code, win::HWND mainWnd) {
    win::Trace("接收到同步信息--%x", code);
    if (code == kEventProfileChanged) {
        // Setting a timer id already running on the window restarts it, so a burst of profile
        // events within 50 ms collapses into one pending timer.
        win::SetTimer(mainWnd, KEYBOARD_PROFILE_TIMER_ID, kKeyboardProfileDelayMs, nullptr);
    } else if (code >= kEventKeyPressedBase && code < kEventKeyReleasedBase) {
        // The base is subtracted to give the key index: 0x523 is sent as index 0x23 pressed, and
        // 0x623 as the same index released. SendMessage waits until the window has handled it, so
        // this thread delivers key changes in order.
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
            // Mouse and receiver arm the same timer id, so on one window the later event replaces
            // the earlier timer along with its delay.
            win::SetTimer(mainWnd, MOUSE_PROFILE_TIMER_ID,
                          receiver ? kReceiverProfileDelayMs : kMouseProfileDelayMs, nullptr);
            break;
        case kEventNextSuggestion:
            // Posts the current value before advancing it, so successive events carry 0, 1, 2, 3
            // and then 0 again. Being posted, it does not hold up the reading thread.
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
    // Points into the channel rather than copying it, so the channel must outlive the loop.
    const EventRecordRef ref{&channel.m_Hid, &channel.m_bConnected, &channel.IoLock()};
    int suggestion = 0;
    RunEventReadLoop(ref, hStopEvent, [&](USHORT code) {
        // The window handle is asked for again on every code, not cached at thread start.
        DeliverEventCode(kind, code, host.GetMainWindow(), suggestion);
    });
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
