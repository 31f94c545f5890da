// Messages registered by name, the message filter, and broadcasts that reach other applications
// over the session bus (see broadcast_bus.h for the wire format).
#pragma once

#include <functional>
#include <string>

#include "platform/win/types.h"

namespace win {

// The same name (compared without case) gives the same id, from REGISTERED_MESSAGE_FIRST up;
// 0 for an empty name.
UINT RegisterWindowMessageW(const WCHAR* name);
// The name an id was registered under, empty when it is not a registered id.
std::u16string GetRegisteredMessageName(UINT message);

// Records which messages may come from less trusted senders. Nothing on this platform enforces it.
BOOL ChangeWindowMessageFilter(UINT message, DWORD action);
bool IsMessageFilterAllowed(UINT message);

// Delivers a registered message to this process's top-level windows (posted with
// BSF_POSTMESSAGE, sent otherwise; skipped with BSF_IGNORECURRENTTASK) and, while the broadcast bus
// is connected, to other applications. Returns 1 on success, -1 for an unregistered message.
long BroadcastSystemMessageW(DWORD flags, DWORD* recipients, UINT message, WPARAM wParam,
                             LPARAM lParam);

// Connects the process to the session bus: broadcasts then leave the process, and broadcasts of
// other applications whose name this process has registered are posted to its top-level windows.
// It also listens on this process's socket in the private folder (local_broadcast.h): without a
// session bus, broadcasts go to our other processes that way. Returns whether a bus is
// connected.
bool ConnectBroadcastBus();
// Broadcasts of `message` from other applications reach this process's windows only when `check`
// accepts the sending process id (0 when the bus could not tell); an empty check lets all
// through again. The check runs on the bus thread, under a lock that clearing it also takes.
void SetBroadcastSenderCheck(UINT message, std::function<bool(int senderPid)> check);
void DisconnectBroadcastBus();

}  // namespace win
