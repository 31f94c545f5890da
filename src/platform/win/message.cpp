// Message queues: send, post, get, peek, dispatch, timers and message-serving waits.
#include "platform/win/message.h"

#include <algorithm>

#include "platform/win/clock.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/last_error.h"
#include "platform/win/queue_state.h"
#include "platform/win/thread.h"

namespace win {

namespace detail {

namespace {

// Ends the queue with its thread: senders waiting on it get 0, its windows and timers go.
void EndQueue(const std::shared_ptr<ThreadQueue>& queue) {
    // Torn down under one hold of the kernel lock, so no other thread sees it half done. Others
    // may still hold a shared pointer to the queue, which is why send and post check alive.
    std::lock_guard lock(KernelMutex());
    queue->alive = false;
    for (auto& item : queue->inbox) {
        // Set before the wake-up, since a blocked SendMessage leaves its loop only once done is
        // true.
        item->done = true;
        NotifyWaiters(item->waiters);
    }
    queue->inbox.clear();
    queue->posted.clear();
    queue->timers.clear();
    auto& state = Messages();
    for (auto it = state.windows.begin(); it != state.windows.end();) {
        if (it->second->queue == queue) {
            it = state.windows.erase(it);
        } else {
            ++it;
        }
    }
    state.queues.erase(queue->threadId);
}

// Ends the queue when its thread exits, unless EndThreadQueue has already taken the pointer out.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        if (queue)
            EndQueue(queue);
    }
};

thread_local QueueHolder t_queue;

}  // namespace

MessageState& Messages() {
    // Allocated once and not freed, so a thread that ends during process exit can still reach the
    // maps from EndQueue.
    static MessageState* state = new MessageState;
    return *state;
}

// The caller holds the kernel lock. The returned shared pointer keeps the record usable after the
// lock is released, even if the window leaves the map meanwhile.
std::shared_ptr<WindowRecord> FindWindowLocked(HWND hwnd) {
    auto& windows = Messages().windows;
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second;
}

// Creates the queue on first use. The caller holds the kernel lock because the shared map is
// written; that map keeps only a weak reference, while the thread-local holder owns the queue.
std::shared_ptr<ThreadQueue> CurrentQueue() {
    if (!t_queue.queue) {
        auto queue = std::make_shared<ThreadQueue>();
        queue->threadId = GetCurrentThreadId();
        Messages().queues[queue->threadId] = queue;
        t_queue.queue = queue;
    }
    return t_queue.queue;
}

// Reads only the thread-local pointer, so a thread that merely sends a message is not given a
// queue.
std::shared_ptr<ThreadQueue> CurrentQueueIfAny() {
    return t_queue.queue;
}

void EndThreadQueue() {
    // Moving the pointer out keeps the holder from ending the queue again at thread exit. The
    // kernel lock must not be held here, as EndQueue takes it.
    if (auto queue = std::move(t_queue.queue))
        EndQueue(queue);
}

void RemoveTimersOfWindowLocked(ThreadQueue& queue, HWND hwnd) {
    std::erase_if(queue.timers, [hwnd](const TimerEntry& t) { return t.hwnd == hwnd; });
}

}  // namespace detail

namespace detail {

// Picks one wake time that covers timers due close together. With timers due at 100, 108 and 130
// and a slack of 10, the first is 100 and the wake 108, so one wake-up serves two. Without slack
// the answer is 100; with no matching timer it is kNoDeadline.
std::uint64_t TimerWakeMs(const std::vector<TimerEntry>& timers, HWND filter,
                          std::uint64_t slackMs) {
    std::uint64_t first = kNoDeadline;
    for (const auto& t : timers) {
        if (filter == nullptr || t.hwnd == filter)
            first = std::min(first, t.due);
    }
    if (first == kNoDeadline || slackMs == 0)
        return first;
    // The window is measured from the first due time and does not grow: due times 100, 108 and 115
    // with a slack of 10 still give 108.
    std::uint64_t wake = first;
    for (const auto& t : timers) {
        if ((filter == nullptr || t.hwnd == filter) && t.due <= first + slackMs)
            wake = std::max(wake, t.due);
    }
    return wake;
}

}  // namespace detail

namespace {

using detail::KernelMutex;
using detail::SentItem;
using detail::ThreadQueue;

void NotifyQueueLocked(ThreadQueue& queue) {
    detail::NotifyWaiters(queue.waiters);
}

// A window filter leaves out thread messages, whose hwnd is null. Both bounds at 0 mean any
// message; otherwise both ends are included.
bool Matches(const MSG& msg, HWND filter, UINT filterMin, UINT filterMax) {
    if (filter != nullptr && msg.hwnd != filter)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

bool HasPostedLocked(const ThreadQueue& q, HWND filter, UINT filterMin, UINT filterMax) {
    return std::any_of(q.posted.begin(), q.posted.end(),
                       [&](const MSG& m) { return Matches(m, filter, filterMin, filterMax); });
}

// Picks the timer that has been due longest, the earlier entry on a tie. The pointer leads into
// the queue's vector, so it is good only while the lock is held and no timer is added or removed.
const detail::TimerEntry* DueTimerLocked(const ThreadQueue& q, HWND filter, UINT filterMin,
                                         UINT filterMax, std::uint64_t now) {
    if (!(filterMin == 0 && filterMax == 0) && (WM_TIMER < filterMin || WM_TIMER > filterMax)) {
        return nullptr;
    }
    const detail::TimerEntry* best = nullptr;
    for (const auto& t : q.timers) {
        if (filter != nullptr && t.hwnd != filter)
            continue;
        if (t.due > now)
            continue;
        if (best == nullptr || t.due < best->due)
            best = &t;
    }
    return best;
}

std::uint64_t TimerWakeLocked(const ThreadQueue& q, HWND filter) {
    return detail::TimerWakeMs(q.timers, filter, CurrentClock().TimerSlackMs());
}

// Serves the oldest message sent to this thread; the kernel lock is released around the call.
void ServeOneSentLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& queue) {
    // The inbox must not be empty. The item is taken out before the lock is released, so a nested
    // serve inside the procedure cannot run it twice.
    auto item = queue.inbox.front();
    queue.inbox.pop_front();
    auto record = detail::FindWindowLocked(item->hwnd);
    LRESULT result = 0;
    // If the window has gone since the send, the result is 0 and the sender is still released.
    if (record && record->proc) {
        // The procedure may send, post or set timers, all of which take this same non-recursive
        // lock. Callers must look at the queue afresh afterwards.
        lock.unlock();
        result = record->proc(item->hwnd, item->message, item->wParam, item->lParam);
        lock.lock();
    }
    item->result = result;
    item->done = true;
    detail::NotifyWaiters(item->waiters);
}

void PostToQueueLocked(ThreadQueue& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    queue.posted.push_back(msg);
    NotifyQueueLocked(queue);
}

// The core of GetMessage and PeekMessage.
bool FetchMessage(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove, bool block) {
    std::unique_lock lock(KernelMutex());
    auto queue = detail::CurrentQueue();
    detail::Waiter* self = &detail::ThisThreadWaiter();
    for (;;) {
        // Sent messages go first, even for a peek that removes nothing. The loop then starts over
        // because the procedure may have changed the queue.
        if (!queue->inbox.empty()) {
            ServeOneSentLocked(lock, *queue);
            continue;
        }
        // Takes the oldest match; messages the filter rejects keep their place.
        for (auto it = queue->posted.begin(); it != queue->posted.end(); ++it) {
            if (!Matches(*it, filter, filterMin, filterMax))
                continue;
            *out = *it;
            if (remove)
                queue->posted.erase(it);
            return true;
        }
        // Reached only when no posted message matches, so quit comes after those. The filter is
        // not applied to it.
        if (queue->quitPosted) {
            *out = MSG{};
            out->message = WM_QUIT;
            out->wParam = static_cast<WPARAM>(queue->quitCode);
            out->time = GetTickCount();
            if (remove)
                queue->quitPosted = false;
            return true;
        }
        const std::uint64_t now = CurrentClock().NowMs();
        if (auto* t = DueTimerLocked(*queue, filter, filterMin, filterMax, now)) {
            *out = MSG{};
            out->hwnd = t->hwnd;
            out->message = WM_TIMER;
            out->wParam = t->id;
            // The callback travels in lParam, where DispatchMessage picks it up.
            out->lParam = reinterpret_cast<LPARAM>(t->proc);
            out->time = static_cast<DWORD>(now);
            // Counts the next tick from now, so missed ticks merge into one: a timer with period
            // 100, due at 1000 but fetched at 1350, ticks once and is next due at 1450. A peek
            // without removal leaves it due.
            if (remove)
                const_cast<detail::TimerEntry*>(t)->due = now + t->period;
            return true;
        }
        if (!block)
            return false;
        const std::uint64_t nextDue = TimerWakeLocked(*queue, filter);
        queue->waiters.push_back(self);
        // The last condition notices a timer set by another thread that is due sooner than the
        // planned wake; the loop then works out a new sleep.
        detail::BlockUntil(lock, nextDue, [&] {
            return !queue->inbox.empty() || queue->quitPosted ||
                   HasPostedLocked(*queue, filter, filterMin, filterMax) ||
                   TimerWakeLocked(*queue, filter) < nextDue;
        });
        detail::RemoveWaiter(queue->waiters, self);
    }
}

}  // namespace

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Sends to one window after another and drops the results, so a slow window delays those after
    // it. This comes before the lock because each nested call takes it.
    if (hwnd == HWND_BROADCAST) {
        std::vector<HWND> targets = GetTopLevelWindows();
        for (HWND target : targets)
            SendMessage(target, message, wParam, lParam);
        return 0;
    }
    std::unique_lock lock(KernelMutex());
    auto record = detail::FindWindowLocked(hwnd);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A window of our own thread is called directly with the lock released. The local shared
    // pointer keeps the record alive even if the procedure removes the window.
    if (record->queue->threadId == GetCurrentThreadId()) {
        lock.unlock();
        return record->proc ? record->proc(hwnd, message, wParam, lParam) : 0;
    }
    if (!record->queue->alive)
        return 0;
    auto item = std::make_shared<SentItem>();
    item->hwnd = hwnd;
    item->message = message;
    item->wParam = wParam;
    item->lParam = lParam;
    record->queue->inbox.push_back(item);
    NotifyQueueLocked(*record->queue);
    record.reset();

    // While waiting, serve what other threads send to us, so that two threads sending to each
    // other (or a worker sending back while we wait for it) never deadlock.
    auto own = detail::CurrentQueueIfAny();
    detail::Waiter* self = &detail::ThisThreadWaiter();
    while (!item->done) {
        if (own && !own->inbox.empty()) {
            ServeOneSentLocked(lock, *own);
            continue;
        }
        // Registered in two places because either event must wake us: the receiver finishing the
        // item, or another thread sending to our queue. Both entries are removed before the
        // conditions are tested again.
        item->waiters.push_back(self);
        if (own)
            own->waiters.push_back(self);
        detail::BlockUntil(lock, kNoDeadline,
                           [&] { return item->done || (own && !own->inbox.empty()); });
        detail::RemoveWaiter(item->waiters, self);
        if (own)
            detail::RemoveWaiter(own->waiters, self);
    }
    return item->result;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handed on before locking, since PostThreadMessage takes the same lock.
    if (hwnd == nullptr)
        return PostThreadMessage(GetCurrentThreadId(), message, wParam, lParam);
    std::lock_guard lock(KernelMutex());
    if (hwnd == HWND_BROADCAST) {
        auto& windows = detail::Messages().windows;
        for (auto& [h, record] : windows) {
            if (record->parent == nullptr && !(record->style & WS_CHILD)) {
                PostToQueueLocked(*record->queue, h, message, wParam, lParam);
            }
        }
        return TRUE;
    }
    auto record = detail::FindWindowLocked(hwnd);
    if (!record || !record->queue->alive) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    PostToQueueLocked(*record->queue, hwnd, message, wParam, lParam);
    return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard lock(KernelMutex());
    // Posting to oneself creates the queue if needed. For another thread that has no queue yet,
    // the call fails with ERROR_INVALID_PARAMETER.
    if (threadId == GetCurrentThreadId())
        detail::CurrentQueue();
    auto& queues = detail::Messages().queues;
    auto it = queues.find(threadId);
    auto queue = it == queues.end() ? nullptr : it->second.lock();
    if (!queue || !queue->alive) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PostToQueueLocked(*queue, nullptr, message, wParam, lParam);
    return TRUE;
}

// Quit is a flag rather than a queued message, which lets matching posted messages be fetched
// first. A second call before it is fetched replaces the exit code.
void PostQuitMessage(int exitCode) {
    std::lock_guard lock(KernelMutex());
    auto queue = detail::CurrentQueue();
    queue->quitPosted = true;
    queue->quitCode = exitCode;
    NotifyQueueLocked(*queue);
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (msg == nullptr)
        return -1;
    // A blocking fetch returns only with a message, so its result is ignored and the message
    // itself decides the answer.
    FetchMessage(msg, hwnd, filterMin, filterMax, true, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (msg == nullptr)
        return FALSE;
    return FetchMessage(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, false)
               ? TRUE
               : FALSE;
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (msg == nullptr)
        return 0;
    // Timers with a callback bypass the window procedure, which also lets thread timers with a
    // null hwnd tick.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (msg->hwnd == nullptr)
        return 0;
    std::shared_ptr<detail::WindowRecord> record;
    {
        std::lock_guard lock(KernelMutex());
        record = detail::FindWindowLocked(msg->hwnd);
        if (!record)
            return 0;
        // A timer killed after its tick was taken from the queue must not tick.
        if (msg->message == WM_TIMER) {
            const auto& timers = record->queue->timers;
            bool armed = std::any_of(timers.begin(), timers.end(), [&](const auto& t) {
                return t.hwnd == msg->hwnd && t.id == msg->wParam;
            });
            if (!armed)
                return 0;
        }
    }
    // Called after the lock's scope has closed, so the procedure can use the message functions;
    // the shared pointer holds the record meanwhile.
    return record->proc ? record->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

// Lets a thread accept PostThreadMessage from other threads before its first fetch.
void EnsureMessageQueue() {
    std::lock_guard lock(KernelMutex());
    detail::CurrentQueue();
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask) {
    if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && handles == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    WaitObjects found;
    if (!LookupWaitables(count, handles, &found))
        return WAIT_FAILED;
    const std::span<const std::shared_ptr<KernelObject>> objects = found.view();
    const DWORD selfId = GetCurrentThreadId();
    const std::uint64_t deadline = detail::DeadlineAfter(milliseconds);
    detail::Waiter* self = &detail::ThisThreadWaiter();
    std::unique_lock lock(KernelMutex());
    auto queue = detail::CurrentQueue();
    // Stays at the timeout value unless the ready test below overwrites it.
    DWORD result = WAIT_TIMEOUT;
    auto ready = [&] {
        DWORD index = 0;
        bool abandoned = false;
        // Handles are tried before input, so a signalled handle wins when both are ready. With
        // count 2, the second handle gives WAIT_OBJECT_0 + 1 and input gives WAIT_OBJECT_0 + 2.
        if (TryAcquireLocked(objects, waitAll != FALSE, selfId, &index, &abandoned)) {
            result = (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + index;
            return true;
        }
        // Input is only detected, not taken out: unless the caller serves it, the next wait
        // returns at once. It ends the wait even when waitAll asks for every handle.
        bool input = ((wakeMask & QS_SENDMESSAGE) && !queue->inbox.empty()) ||
                     ((wakeMask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) &&
                      (!queue->posted.empty() || queue->quitPosted)) ||
                     ((wakeMask & QS_TIMER) &&
                      DueTimerLocked(*queue, nullptr, 0, 0, CurrentClock().NowMs()) != nullptr);
        if (input) {
            result = WAIT_OBJECT_0 + count;
            return true;
        }
        return false;
    };
    // With QS_TIMER in the mask the first sleep ends at the nearer of the two times: a deadline of
    // 5000 and a timer wake at 1200 give 1200.
    std::uint64_t until = deadline;
    if (wakeMask & QS_TIMER)
        until = std::min(until, TimerWakeLocked(*queue, nullptr));
    // The same waiter is listed with each object and with the queue, so whichever changes first
    // wakes the thread. The entries must come out again before returning.
    for (auto& o : objects)
        o->waiters.push_back(self);
    queue->waiters.push_back(self);
    for (;;) {
        if (detail::BlockUntil(lock, until, ready))
            break;
        if (until == deadline)
            break;
        // A timer came due before the deadline: report it as input.
        until = deadline;
    }
    for (auto& o : objects)
        detail::RemoveWaiter(o->waiters, self);
    detail::RemoveWaiter(queue->waiters, self);
    return result;
}

DWORD WaitServingSentMessages(DWORD count, const HANDLE* handles, DWORD milliseconds) {
    // Fixed once, so time spent serving messages counts against the timeout instead of extending
    // it.
    const std::uint64_t deadline = detail::DeadlineAfter(milliseconds);
    for (;;) {
        DWORD left = INFINITE;
        if (deadline != kNoDeadline) {
            std::uint64_t now = CurrentClock().NowMs();
            // With a deadline of 5000, a clock at 4200 leaves 800. Past the deadline the wait is
            // still called with 0, which tests the handles one last time.
            left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        }
        DWORD r = MsgWaitForMultipleObjects(count, handles, FALSE, left, QS_SENDMESSAGE);
        // Only the input code keeps the loop going; a signalled handle, a timeout or a failure
        // goes straight to the caller.
        if (r != WAIT_OBJECT_0 + count)
            return r;
        std::unique_lock lock(KernelMutex());
        auto queue = detail::CurrentQueue();
        while (!queue->inbox.empty())
            ServeOneSentLocked(lock, *queue);
    }
}

int ProcessPendingMessages() {
    int handled = 0;
    MSG msg;
    for (;;) {
        // Looks without removing first, so that a quit is left in place for the outer message
        // loop.
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
            break;
        if (msg.message == WM_QUIT)
            break;
        PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
        DispatchMessage(&msg);
        ++handled;
    }
    return handled;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    std::lock_guard lock(KernelMutex());
    std::shared_ptr<ThreadQueue> queue;
    if (hwnd != nullptr) {
        // The timer joins the queue of the window's thread, so its ticks arrive there whichever
        // thread calls.
        auto record = detail::FindWindowLocked(hwnd);
        if (!record || !record->queue->alive) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        queue = record->queue;
    } else {
        queue = detail::CurrentQueue();
        // A thread timer keeps the requested id only if that timer already exists. Asking for 7
        // when there is none yields the next counter value, so the caller must keep the returned
        // id for KillTimer.
        bool known = std::any_of(queue->timers.begin(), queue->timers.end(),
                                 [&](auto& t) { return t.hwnd == nullptr && t.id == id; });
        if (id == 0 || !known)
            id = ++queue->nextThreadTimerId;
    }
    const std::uint64_t due = CurrentClock().NowMs() + elapse;
    // Window and id together identify a timer. Setting it again changes the entry in place and
    // restarts its wait from now.
    auto it = std::find_if(queue->timers.begin(), queue->timers.end(),
                           [&](auto& t) { return t.hwnd == hwnd && t.id == id; });
    if (it != queue->timers.end()) {
        it->period = elapse;
        it->due = due;
        it->proc = proc;
    } else {
        queue->timers.push_back(detail::TimerEntry{hwnd, id, elapse, due, proc});
    }
    // No message has arrived, but a thread already asleep must recompute its wake time for the new
    // due time.
    NotifyQueueLocked(*queue);
    // 0 means failure, so a window timer with id 0 reports 1; it is still stored under 0.
    return id == 0 ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    std::lock_guard lock(KernelMutex());
    std::shared_ptr<ThreadQueue> queue;
    if (hwnd != nullptr) {
        auto record = detail::FindWindowLocked(hwnd);
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        queue = record->queue;
    } else {
        // A thread without a queue has no timers, so none is created just to search it. Only the
        // calling thread's own thread timers can be reached with a null hwnd.
        queue = detail::CurrentQueueIfAny();
        if (!queue)
            return FALSE;
    }
    auto removed =
        std::erase_if(queue->timers, [&](auto& t) { return t.hwnd == hwnd && t.id == id; });
    return removed > 0 ? TRUE : FALSE;
}

}  // namespace win
