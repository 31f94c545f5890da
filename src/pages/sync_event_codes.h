// The event codes a device reports on its event interface, and how long after a profile switch
// each page reads the device's current settings.
#pragma once

#include "platform/win/types.h"

namespace pages {

constexpr win::USHORT kSyncProfileSwitched = 0x401;
constexpr win::USHORT kSyncUniFunc0 = 0x451;
constexpr win::USHORT kSyncUniFunc1 = 0x452;
constexpr win::USHORT kSyncKeyPressedBase = 0x500;   // + key number
constexpr win::USHORT kSyncKeyReleasedBase = 0x600;  // + key number
constexpr win::USHORT kSyncKeyCodesEnd = 0x700;

constexpr win::UINT kKeyboardProfileReadDelayMs = 100;
constexpr win::UINT kMouseProfileReadDelayMs = 50;
constexpr win::UINT kMousePadProfileReadDelayMs = 500;

// Key states handed to a keyboard page's key reaction.
constexpr int kKeyStatePressed = 1;
constexpr int kKeyStateReleased = 2;

// The kinds of a mouse page's event interfaces: its own and its receiver's.
constexpr int kSyncKindWired = 2;
constexpr int kSyncKindReceiver = 6;

}  // namespace pages
