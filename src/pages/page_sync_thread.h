// CPageSyncThread: the thread that reads one event interface of a device page and hands every
// event code it reports to the page; and the opening and closing of that interface's record.
#pragma once

#include <memory>

#include "device/event_read_loop.h"
#include "platform/win/stoppable_thread.h"
#include "platform/win/sync.h"
#include "platform/win/types.h"

namespace pages {

using win::BOOL;
using win::DWORD;
using win::HANDLE;
using win::USHORT;

// One HID record of a page's event channel, the flag that says it is open and the lock under
// which it is opened, closed and unpacked. No command is ever sent on it.
using SyncRecord = device::EventRecordRef;

// Under the lock: closes what the record holds, opens `path` (read, write, overlapped, shared) and
// sets the flag when that worked. 1 opened, 0 not (the record is then closed, its flag clear).
int OpenSyncRecord(const SyncRecord& sync, const win::WCHAR* path);
// Clears the flag, then closes the record under the lock.
void CloseSyncRecord(const SyncRecord& sync);

// Runs on the sync thread for every event code read.
using SyncCodeHandler = device::EventCodeHandler;

// One sync thread of a page, running the event read loop. Start and Stop run on the interface
// thread.
class CPageSyncThread {
  public:
    // How long Stop waits for the thread before it traces that the thread is late.
    static constexpr DWORD kStopWaitMs = 1000;

    CPageSyncThread() = default;
    ~CPageSyncThread() { Stop(); }
    CPageSyncThread(const CPageSyncThread&) = delete;
    CPageSyncThread& operator=(const CPageSyncThread&) = delete;

    // Stops a thread that still runs, then starts a new one on `sync` with a fresh stop event.
    void Start(const SyncRecord& sync, SyncCodeHandler onCode);
    // Nothing without a running thread. Otherwise signals the stop event (which also ends a
    // pending read) and waits for the thread, serving messages sent to the caller meanwhile (past
    // kStopWaitMs the wait is traced as late). Closes both handles.
    void Stop();
    [[nodiscard]] bool IsRunning() const { return m_Thread.IsRunning(); }
    // The running thread's handle (tests), null when none.
    [[nodiscard]] HANDLE GetThreadHandle() const { return m_Thread.GetThreadHandle(); }
    // True when the last Stop had to wait past kStopWaitMs.
    [[nodiscard]] bool EndedLate() const { return m_Thread.EndedLate(); }

  private:
    // What the thread reads and whom it tells; the thread holds its own reference.
    struct Parameters {
        SyncRecord sync;
        SyncCodeHandler onCode;
    };

    win::CStoppableThread m_Thread;
    std::shared_ptr<Parameters> m_pParam;
};

}  // namespace pages
