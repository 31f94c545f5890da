// The handle table.
#include "platform/win/handle.h"

#include <array>
#include <atomic>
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
    // Bumped by every close (under the lock): the per-thread look-ups below are good only while
    // it stands.
    std::atomic<std::uint64_t> closes{0};
};

HandleTable& Table() {
    static HandleTable* table = new HandleTable;
    return *table;
}

// The handles a thread looked up last. A streaming device's thread looks up the same few handles
// (its file, its events) several times per report; the table's shared lock is one cache line
// that every thread of the process writes, this is the thread's own. Objects are held weakly, so
// a cached handle never keeps a closed object (and what its destructor releases) alive.
struct LookupCache {
    struct Entry {
        std::uintptr_t value = 0;
        std::weak_ptr<KernelObject> object;
    };
    std::uint64_t closes = 0;
    std::array<Entry, 8> entries;
    std::size_t next = 0;
};

LookupCache& ThisThreadCache() {
    thread_local LookupCache cache;
    return cache;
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

namespace {

// The object `handle` names, null when it is not open; leaves the last error alone.
std::shared_ptr<KernelObject> Find(HANDLE handle) {
    HandleTable& t = Table();
    LookupCache& cache = ThisThreadCache();
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    // Read before the table: a close after this point is seen by the next look-up.
    const std::uint64_t closes = t.closes.load(std::memory_order_acquire);
    if (cache.closes != closes) {
        cache.entries = {};
        cache.closes = closes;
    } else {
        for (const LookupCache::Entry& entry : cache.entries) {
            if (entry.value == value && value != 0) {
                // Values are never reused, so a live entry names the handle's object.
                if (auto object = entry.object.lock())
                    return object;
                break;
            }
        }
    }
    std::shared_ptr<KernelObject> object;
    {
        std::shared_lock lock(t.mutex);
        const auto* found = FindLocked(t, handle);
        if (found == nullptr)
            return nullptr;
        object = *found;
    }
    LookupCache::Entry& slot = cache.entries[cache.next];
    cache.next = (cache.next + 1) % cache.entries.size();
    slot.value = value;
    slot.object = object;
    return object;
}

}  // namespace

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
    auto object = Find(handle);
    if (object == nullptr)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

bool LookupWaitables(DWORD count, const HANDLE* handles, WaitObjects* objects) {
    for (DWORD i = 0; i < count; ++i) {
        auto object = Find(handles[i]);
        if (object == nullptr || !object->IsWaitable()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        objects->push_back(std::move(object));
    }
    return true;
}

bool TryAcquireLocked(std::span<const std::shared_ptr<KernelObject>> objects, bool waitAll,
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
        t.closes.fetch_add(1, std::memory_order_release);
    }
    // The object's destructor (if this was the last reference) runs outside the table lock.
    released.reset();
    return TRUE;
}

}  // namespace win
