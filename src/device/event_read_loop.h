// The loop that reads one event interface record and hands on every event code it reports; the
// main window's listener threads and the device pages' sync threads both run it.
#pragma once

#include <atomic>
#include <functional>
#include <optional>

#include "device/hid_channel.h"
#include "platform/win/sync.h"
#include "platform/win/types.h"

namespace device {

// One event interface as its reader sees it: the HID record, the flag that says it is open and
// the lock under which it is opened (flag set last), closed (flag cleared first) and unpacked.
struct EventRecordRef {
    HidChannel* record = nullptr;
    std::atomic<BOOL>* open = nullptr;
    win::CCriticalSection* lock = nullptr;
};

// Runs on the reading thread for every event code read, with no lock held.
using EventCodeHandler = std::function<void(USHORT code)>;

// Pause before the next try when the record holds a handle but cannot be read: its flag is
// still clear (an open or close under way), it has no input report, or its last read failed.
constexpr DWORD kEventRetryMs = 1;

// Unpacks `report` (`length` bytes just read) into the record's input data list and gives the
// code: the first usage of the first entry, when that entry is a button entry this very report
// filled and its usage list is not empty. The caller holds the record's lock.
[[nodiscard]] std::optional<USHORT> TakeEventCode(HidChannel& record, const BYTE* report,
                                                  DWORD length);

// Reads `ref` until `stop` (manual reset) is signalled, then returns 0. While the record holds no
// handle the thread blocks on `stop` and the record's open event, taking no time at all; while
// it is open and flagged, it blocks in a read that a report, a close or `stop` ends, and hands
// the report's code to `onCode`.
DWORD RunEventReadLoop(const EventRecordRef& ref, HANDLE stop, const EventCodeHandler& onCode);

}  // namespace device
