// The kernel lock, per-thread waiters and the clock-driven blocking primitive.
#include "platform/win/kernel.h"

#include <pthread.h>

#include <algorithm>
#include <memory>

#include "platform/win/clock.h"
#include "platform/win/constants.h"

namespace win::detail {

namespace {

// Never destroyed: detached threads may still block or wake while the process exits.
struct KernelState {
    KernelState() {
        // The lock is held for a few hundred nanoseconds at a time by many threads; a short spin
        // before sleeping saves the futex sleep and wake that most collisions would cost.
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ADAPTIVE_NP);
        pthread_mutex_init(mutex.native_handle(), &attr);
        pthread_mutexattr_destroy(&attr);
    }
    std::mutex mutex;
    std::vector<Waiter*> blocked;

    // Every waiter ever made; the free ones belong to no thread.
    std::mutex poolMutex;
    std::vector<std::unique_ptr<Waiter>> pool;
    std::vector<Waiter*> freeWaiters;
};

KernelState& State() {
    static KernelState* state = new KernelState;
    return *state;
}

}  // namespace

std::mutex& KernelMutex() {
    return State().mutex;
}

namespace {

// A thread's waiter, taken from the pool for the thread's life.
class WaiterLease {
  public:
    WaiterLease() {
        KernelState& state = State();
        std::lock_guard lock(state.poolMutex);
        if (state.freeWaiters.empty()) {
            state.pool.push_back(std::make_unique<Waiter>());
            m_waiter = state.pool.back().get();
        } else {
            m_waiter = state.freeWaiters.back();
            state.freeWaiters.pop_back();
        }
    }
    ~WaiterLease() {
        KernelState& state = State();
        std::lock_guard lock(state.poolMutex);
        state.freeWaiters.push_back(m_waiter);
    }
    WaiterLease(const WaiterLease&) = delete;
    WaiterLease& operator=(const WaiterLease&) = delete;
    Waiter& waiter() { return *m_waiter; }

  private:
    Waiter* m_waiter;
};

}  // namespace

Waiter& ThisThreadWaiter() {
    thread_local WaiterLease lease;
    return lease.waiter();
}

std::uint64_t DeadlineAfter(DWORD ms) {
    if (ms == INFINITE)
        return kNoDeadline;
    return CurrentClock().NowMs() + ms;
}

bool BlockUntil(std::unique_lock<std::mutex>& lock, std::uint64_t deadlineMs, ReadyCheck ready) {
    if (ready())
        return true;
    Clock& clock = CurrentClock();
    if (deadlineMs != kNoDeadline && clock.NowMs() >= deadlineMs)
        return false;
    Waiter& self = ThisThreadWaiter();
    auto& blocked = State().blocked;
    blocked.push_back(&self);
    bool result = false;
    for (;;) {
        if (ready()) {
            result = true;
            break;
        }
        if (deadlineMs != kNoDeadline && CurrentClock().NowMs() >= deadlineMs)
            break;
        CurrentClock().WaitStep(lock, self.cv, deadlineMs);
    }
    RemoveWaiter(blocked, &self);
    return result;
}

void WakeAllBlocked() {
    std::lock_guard lock(KernelMutex());
    for (Waiter* w : State().blocked)
        w->cv.notify_all();
}

std::size_t BlockedThreadCount() {
    std::lock_guard lock(KernelMutex());
    return State().blocked.size();
}

void RemoveWaiter(std::vector<Waiter*>& list, Waiter* w) {
    auto it = std::find(list.begin(), list.end(), w);
    if (it != list.end())
        list.erase(it);
}

void NotifyWaiters(std::span<Waiter* const> list) {
    for (Waiter* w : list)
        w->cv.notify_all();
}

void DeferredWakes::Send() {
    NotifyWaiters(m_waiters.view());
    m_waiters.clear();
}

}  // namespace win::detail
