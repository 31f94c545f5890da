// Events, mutexes and the waits on handles.
#include "platform/win/sync.h"

#include <map>
#include <memory>
#include <string>

#include "platform/win/codepage.h"
#include "platform/win/constants.h"
#include "platform/win/event_object.h"
#include "platform/win/handle.h"
#include "platform/win/kernel.h"
#include "platform/win/last_error.h"
#include "platform/win/named_lock.h"
#include "platform/win/thread.h"

namespace win {

using detail::EventObject;

namespace detail {

// Creates events and mutexes behind handles and lets threads wait on them. Calls that take a
// handle first resolve it to a shared object, then test or change that object under the one kernel
// mutex, which also guards the table of named events and the waiter lists. A wait tries to acquire
// its objects at once and joins their waiter lists only if that fails and it has time left.
// WaitForSingleObject is a multiple wait with one handle, so both follow the same rules.
std::shared_ptr<EventObject> LookupEvent(HANDLE handle) {
    if (handle == nullptr)
        return nullptr;
    return ObjectAs<EventObject>(LookupHandle(handle));
}

}  // namespace detail

namespace {

// Recursive ownership by thread id. Two acquires by one thread give a count of 2; its first
// release leaves 1 and keeps the owner, the second clears the owner and notifies the waiters.
class MutexObject final : public KernelObject {
  public:
    bool IsWaitable() const override { return true; }
    bool IsSignalledLocked(DWORD threadId) const override {
        // An owner of 0 means free. The owning thread also sees the mutex as signalled, so it
        // cannot block on a mutex it already holds.
        return m_owner == 0 || m_owner == threadId;
    }
    void AcquireLocked(DWORD threadId) override {
        // Nothing here tests for another owner: the caller must know, under the same lock, that
        // the mutex is free or its own.
        m_owner = threadId;
        ++m_count;
    }
    bool ReleaseLocked(DWORD threadId) {
        // Also keeps the count from wrapping below 0 when the mutex is free.
        if (m_owner != threadId || m_count == 0)
            return false;
        if (--m_count == 0) {
            m_owner = 0;
            NotifyLocked();
        }
        return true;
    }
    // Cross-process part of a named mutex; null for an unnamed one.
    std::unique_ptr<NamedLock> named;

  private:
    DWORD m_owner = 0;
    unsigned m_count = 0;
};

// Weak references let an event die while its name is still listed. The expired entry stays until
// the name is created again; lock() then gives null and a new event takes its place. Hold the
// kernel mutex while using the table.
std::map<std::u16string, std::weak_ptr<EventObject>>& NamedEvents() {
    static auto* events = new std::map<std::u16string, std::weak_ptr<EventObject>>;
    return *events;
}

}  // namespace

HANDLE CreateEventW(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, const WCHAR* name) {
    std::unique_lock lock(detail::KernelMutex());
    if (name != nullptr && *name != 0) {
        auto& named = NamedEvents();
        // A live event is opened as it stands, so manualReset and initialState have no effect on
        // it.
        if (auto existing = named[std::u16string(name)].lock()) {
            lock.unlock();
            HANDLE h = RegisterHandle(existing);
            // Set after RegisterHandle, so nothing done there can replace the code that tells the
            // caller the name existed.
            SetLastError(ERROR_ALREADY_EXISTS);
            return h;
        }
        auto event = std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE);
        named[std::u16string(name)] = event;
        // The local shared_ptr keeps the new event alive from here until it is registered, since
        // the table holds only a weak reference.
        lock.unlock();
        SetLastError(ERROR_SUCCESS);
        return RegisterHandle(event);
    }
    lock.unlock();
    SetLastError(ERROR_SUCCESS);
    return RegisterHandle(
        std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) {
    auto object = LookupHandleAs<EventObject>(event);
    if (!object)
        return FALSE;
    // Outlives the locked block below, so the wakes gathered by SetLocked go out once the kernel
    // mutex is free.
    detail::DeferredWakes wakes;
    {
        std::lock_guard lock(detail::KernelMutex());
        object->SetLocked(wakes);
    }
    wakes.Send();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    auto object = LookupHandleAs<EventObject>(event);
    if (!object)
        return FALSE;
    std::lock_guard lock(detail::KernelMutex());
    object->ResetLocked();
    return TRUE;
}

HANDLE CreateMutexW(SECURITY_ATTRIBUTES*, BOOL initialOwner, const WCHAR* name) {
    auto mutex = std::make_shared<MutexObject>();
    bool alreadyHeld = false;
    if (name != nullptr && *name != 0) {
        mutex->named = NamedLock::Acquire(Utf16ToUtf8(name), &alreadyHeld);
    }
    // If the name is already held elsewhere, the caller still gets a handle but not ownership,
    // even when it asked for it.
    if (initialOwner && !alreadyHeld) {
        std::lock_guard lock(detail::KernelMutex());
        mutex->AcquireLocked(GetCurrentThreadId());
    }
    HANDLE h = RegisterHandle(mutex);
    SetLastError(alreadyHeld ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

BOOL ReleaseMutex(HANDLE mutex) {
    auto object = LookupHandleAs<MutexObject>(mutex);
    if (!object)
        return FALSE;
    std::lock_guard lock(detail::KernelMutex());
    if (!object->ReleaseLocked(GetCurrentThreadId())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    WaitObjects found;
    if (!LookupWaitables(count, handles, &found))
        return WAIT_FAILED;
    const std::span<const std::shared_ptr<KernelObject>> objects = found.view();
    const DWORD self = GetCurrentThreadId();
    // Fixed before the lock is taken, so time spent waiting for the kernel mutex counts towards
    // the time-out.
    const std::uint64_t deadline = detail::DeadlineAfter(milliseconds);
    detail::Waiter* waiter = &detail::ThisThreadWaiter();

    std::unique_lock lock(detail::KernelMutex());
    DWORD index = 0;
    bool abandoned = false;
    auto acquire = [&] {
        return TryAcquireLocked(objects, waitAll != FALSE, self, &index, &abandoned);
    };
    // A wait that ends at once (a signalled object, or a poll) never joins the waiter lists.
    bool ok = acquire();
    if (!ok && milliseconds != 0) {
        // The failed attempt and this registration share one hold of the kernel mutex, so no
        // change made under that mutex can fall between them unnoticed.
        for (auto& o : objects)
            o->waiters.push_back(waiter);
        ok = detail::BlockUntil(lock, deadline, acquire);
        for (auto& o : objects)
            detail::RemoveWaiter(o->waiters, waiter);
    }
    if (!ok)
        return WAIT_TIMEOUT;
    // An index of 2 returns WAIT_OBJECT_0 + 2, or WAIT_ABANDONED_0 + 2 if the acquired object was
    // flagged as abandoned.
    return (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + index;
}

}  // namespace win
