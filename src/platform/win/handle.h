// The process's handle table: every HANDLE names a kernel object (event, thread, mutex, file, ...)
// that CloseHandle releases, whatever its type.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/win/constants.h"
#include "platform/win/inline_list.h"
#include "platform/win/kernel.h"
#include "platform/win/last_error.h"
#include "platform/win/types.h"

namespace win {

// Base of every object a HANDLE can name. Waitable objects override the *Locked members, which
// run with the kernel lock held.
class KernelObject : public std::enable_shared_from_this<KernelObject> {
  public:
    virtual ~KernelObject() = default;

    virtual bool IsWaitable() const { return false; }
    virtual bool IsSignalledLocked(DWORD /*threadId*/) const { return false; }
    // A successful wait consumes the signal (auto-reset event) or takes ownership (mutex).
    virtual void AcquireLocked(DWORD /*threadId*/) {}
    // The wait succeeded on an object whose owner went away (WAIT_ABANDONED).
    virtual bool TakeAbandonedLocked() { return false; }

    // Threads blocked on this object (kernel lock held).
    std::vector<detail::Waiter*> waiters;

  protected:
    // Wakes the blocked threads; the kernel lock must be held.
    void NotifyLocked() { detail::NotifyWaiters(waiters); }
};

// Registers `object` and returns a new handle to it.
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);
// The object a handle names, or null (with ERROR_INVALID_HANDLE) when the handle is not open.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

// `object` as a T, or null when it is another kind of object.
template <typename T>
std::shared_ptr<T> ObjectAs(std::shared_ptr<KernelObject> object) {
    if constexpr (std::is_final_v<T>) {
        // Every call on a handle comes here: for a final type the exact type is the whole
        // question, which is cheaper to ask than a cast through the hierarchy.
        if (object == nullptr)
            return nullptr;
        const KernelObject& named = *object;
        if (typeid(named) != typeid(T))
            return nullptr;
        return std::static_pointer_cast<T>(std::move(object));
    } else {
        return std::dynamic_pointer_cast<T>(std::move(object));
    }
}

// The object a handle names as a T, or null (with ERROR_INVALID_HANDLE) when the handle is not
// open or names another kind of object.
template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
    auto typed = ObjectAs<T>(LookupHandle(handle));
    if (!typed)
        SetLastError(ERROR_INVALID_HANDLE);
    return typed;
}

// The objects one wait is on, in the order of its handles; a wait names a few handles.
using WaitObjects = InlineList<std::shared_ptr<KernelObject>, 4>;

// The waitable objects behind `handles`; false (with ERROR_INVALID_HANDLE) when one is not an
// open waitable handle.
bool LookupWaitables(DWORD count, const HANDLE* handles, WaitObjects* objects);

// With the kernel lock held: when the wait on `objects` (any one, or all with `waitAll`) is
// satisfied for `threadId`, acquires what it waited for and returns true with the index (0 for
// all) and whether an owner had abandoned it.
bool TryAcquireLocked(std::span<const std::shared_ptr<KernelObject>> objects, bool waitAll,
                      DWORD threadId, DWORD* index, bool* abandoned);

// Closes the handle; the object lives on while other handles or users hold it.
BOOL CloseHandle(HANDLE handle);

}  // namespace win
