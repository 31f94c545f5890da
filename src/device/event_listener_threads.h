// The event listener threads: one per event interface of the keyboard, the wired mouse and the
// 2.4 GHz receiver, turning each event code the device reports into a timer or a message on the
// main window.
#pragma once

#include "device/event_read_loop.h"
#include "device/hid_report_channel.h"
#include "platform/win/types.h"

namespace device {

// Implemented by the main window; the channels are opened and closed by its arrival and loss
// handling, and outlive the threads.
class IEventListenerHost {
  public:
    virtual ~IEventListenerHost() = default;
    // The window the timers are armed on and the messages go to.
    virtual win::HWND GetMainWindow() = 0;
    virtual CHidReportChannel& GetKeyboardEventChannel() = 0;
    virtual CHidReportChannel& GetMouseEventChannel() = 0;
    virtual CHidReportChannel& GetReceiverEventChannel() = 0;
};

enum class EventListenerKind { kKeyboard, kMouse, kReceiver };

// Event codes the devices send.
constexpr USHORT kEventProfileChanged = 0x401;
constexpr USHORT kEventNextSuggestion = 0x404;
constexpr USHORT kEventCalibrationFailed = 0x408;
constexpr USHORT kEventCalibrationDone = 0x409;
constexpr USHORT kEventKeyPressedBase = 0x500;   // + key index
constexpr USHORT kEventKeyReleasedBase = 0x600;  // + key index
constexpr int kSuggestionKinds = 4;              // the suggestion counter runs 0..3

// Arms the timer or sends or posts the message the code means for that kind of thread; `suggestion`
// is the thread's suggestion counter, advanced after each suggestion post. Codes the thread does
// not know are dropped.
void DeliverEventCode(EventListenerKind kind, USHORT code, win::HWND mainWnd, int& suggestion);

// The listener: the event read loop on the channel's first record, its connected flag and I/O
// lock, delivering each code. Idle without CPU while the channel is closed; returns 0 once the
// stop event (manual reset, reset by the starter before the thread starts) is signalled.
DWORD RunEventListener(EventListenerKind kind, IEventListenerHost& host, HANDLE hStopEvent);

// Thread routines: worker 4 (keyboard), 2 (mouse) and 3 (receiver) of the main window.
DWORD KeyboardSyncThread(IEventListenerHost& host, HANDLE hStopEvent);
DWORD MouseSyncThread(IEventListenerHost& host, HANDLE hStopEvent);
DWORD ReceiverSyncThread(IEventListenerHost& host, HANDLE hStopEvent);

}  // namespace device
