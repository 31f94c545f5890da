// Events, mutexes, waits on handles and critical sections.
#pragma once

#include <mutex>

#include "platform/win/types.h"

namespace win {

struct SECURITY_ATTRIBUTES;

// Events: manual-reset ones stay signalled until reset; auto-reset ones release one waiter.
// A named event is shared within the process: creating an existing name opens it and sets
// ERROR_ALREADY_EXISTS.
HANDLE CreateEventW(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState,
                    const WCHAR* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Mutexes. A named mutex is the single-instance lock: it is shared by every process of the same
// user, and creating a name another process holds sets ERROR_ALREADY_EXISTS. It is released when
// its last handle closes or the holder exits or crashes.
HANDLE CreateMutexW(SECURITY_ATTRIBUTES* attributes, BOOL initialOwner, const WCHAR* name);
BOOL ReleaseMutex(HANDLE mutex);

// Waits use the installed clock for their time-out.
// Returns WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT or WAIT_FAILED.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Returns WAIT_OBJECT_0 + i (the lowest signalled index when waitAll is FALSE),
// WAIT_ABANDONED_0 + i, WAIT_TIMEOUT or WAIT_FAILED.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// Recursive lock, as the platform's critical sections are.
class CCriticalSection {
  public:
    BOOL Lock() {
        m_mutex.lock();
        return TRUE;
    }
    BOOL Unlock() {
        m_mutex.unlock();
        return TRUE;
    }
    BOOL TryLock() { return m_mutex.try_lock() ? TRUE : FALSE; }
    // Standard lockable, for std::lock_guard / std::scoped_lock.
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool try_lock() { return m_mutex.try_lock(); }

  private:
    std::recursive_mutex m_mutex;
};

}  // namespace win
