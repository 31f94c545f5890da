// Internal to the win layer: the one lock that guards every waitable object and message queue,
// and the blocking primitive every wait, sleep and message loop is built on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "platform/win/inline_list.h"
#include "platform/win/types.h"

namespace win::detail {

// A blocked thread's wake-up point; one per living thread. Waiters are pooled and never freed, so
// a wake-up sent after the kernel lock was let go can at worst reach a newer thread spuriously.
struct Waiter {
    std::condition_variable cv;
};

std::mutex& KernelMutex();
Waiter& ThisThreadWaiter();

// Deadline in clock milliseconds for a wait of `ms` starting now (INFINITE gives no deadline).
std::uint64_t DeadlineAfter(DWORD ms);

// A condition a blocked thread re-checks, referring to the caller's callable: unlike a
// std::function it never copies it to the heap, which a wait would otherwise do on every call.
class ReadyCheck {
  public:
    template <typename F>
    ReadyCheck(const F& check)  // NOLINT: converts from any callable, as std::function does
        : m_check(&check), m_call([](const void* c) { return (*static_cast<const F*>(c))(); }) {}
    bool operator()() const { return m_call(m_check); }

  private:
    const void* m_check;
    bool (*m_call)(const void*);
};

// Blocks with the kernel lock held through `lock` until `ready()` is true or the clock passes
// `deadlineMs`; returns the last value of `ready()`. The caller registers ThisThreadWaiter() with
// whatever can make `ready()` true.
bool BlockUntil(std::unique_lock<std::mutex>& lock, std::uint64_t deadlineMs, ReadyCheck ready);

// Wakes every thread blocked in BlockUntil (the manual clock calls this when time moves).
void WakeAllBlocked();

// How many threads are blocked in BlockUntil right now; tests use it to know that a thread has
// reached its wait before they move the manual clock.
std::size_t BlockedThreadCount();

// Removes `w` from `list` (kernel lock held).
void RemoveWaiter(std::vector<Waiter*>& list, Waiter* w);
void NotifyWaiters(std::span<Waiter* const> list);

// Wake-ups collected under the kernel lock and sent once it is let go, so that the woken thread
// does not run straight into the lock its waker still holds.
class DeferredWakes {
  public:
    DeferredWakes() = default;
    DeferredWakes(const DeferredWakes&) = delete;
    DeferredWakes& operator=(const DeferredWakes&) = delete;
    ~DeferredWakes() { Send(); }

    void Add(const std::vector<Waiter*>& list) {
        for (Waiter* w : list)
            m_waiters.push_back(w);
    }
    // Kernel lock not held.
    void Send();

  private:
    // An event has a waiter or two, so a SetEvent allocates nothing.
    InlineList<Waiter*, 4> m_waiters;
};

}  // namespace win::detail
