// The handle table.
#include "platform/win/handle.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "platform/win/constants.h"
#include "platform/win/last_error.h"

namespace win {

namespace {

// Looked up on every call on a handle and changed only when one opens or closes: lookups share
// the lock, so threads working on unrelated handles never queue behind each other.
struct HandleTable {
    std::shared_mutex mutex;
    std::uintptr_t next = 0x100;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
};

HandleTable& Table() {
    static HandleTable* table = new HandleTable;
    return *table;
}

}  // namespace

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
    if (!object)
        return nullptr;
    HandleTable& t = Table();
    std::lock_guard lock(t.mutex);
    // Values are never reused, so a stale handle can never name a newer object.
    std::uintptr_t value = t.next;
    t.next += 4;
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

namespace {

// Null when the handle is not open (table lock held).
const std::shared_ptr<KernelObject>* FindLocked(const HandleTable& t, HANDLE handle) {
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : &it->second;
}

}  // namespace

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
    HandleTable& t = Table();
    std::shared_lock lock(t.mutex);
    const auto* found = FindLocked(t, handle);
    if (found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return *found;
}

bool LookupWaitables(DWORD count, const HANDLE* handles,
                     std::vector<std::shared_ptr<KernelObject>>* objects) {
    objects->clear();
    objects->reserve(count);
    HandleTable& t = Table();
    std::shared_lock lock(t.mutex);
    for (DWORD i = 0; i < count; ++i) {
        const auto* found = FindLocked(t, handles[i]);
        if (found == nullptr || !(*found)->IsWaitable()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        objects->push_back(*found);
    }
    return true;
}

bool TryAcquireLocked(const std::vector<std::shared_ptr<KernelObject>>& objects, bool waitAll,
                      DWORD threadId, DWORD* index, bool* abandoned) {
    *abandoned = false;
    if (objects.empty())
        return false;
    if (waitAll) {
        for (auto& o : objects) {
            if (!o->IsSignalledLocked(threadId))
                return false;
        }
        for (auto& o : objects) {
            o->AcquireLocked(threadId);
            *abandoned = o->TakeAbandonedLocked() || *abandoned;
        }
        *index = 0;
        return true;
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->IsSignalledLocked(threadId)) {
            objects[i]->AcquireLocked(threadId);
            *abandoned = objects[i]->TakeAbandonedLocked();
            *index = static_cast<DWORD>(i);
            return true;
        }
    }
    return false;
}

BOOL CloseHandle(HANDLE handle) {
    std::shared_ptr<KernelObject> released;
    {
        HandleTable& t = Table();
        std::lock_guard lock(t.mutex);
        auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == t.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        released = std::move(it->second);
        t.objects.erase(it);
    }
    // The object's destructor (if this was the last reference) runs outside the table lock.
    released.reset();
    return TRUE;
}

}  // namespace win
