// Internal to the win layer: thread queues and window records, guarded by the kernel lock.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/kernel.h"
#include "platform/win/window.h"

namespace win::detail {

struct SentItem {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    std::vector<Waiter*> waiters;  // the sender, while it waits
};

struct TimerEntry {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    std::uint64_t due = 0;
    TIMERPROC proc = nullptr;
};

// When a thread waiting for messages wakes for its timers (matching `filter`, null for all): at
// the first due time, or later to take in the timers falling due within `slackMs` after it, so
// they run on one wake. kNoDeadline without timers.
std::uint64_t TimerWakeMs(const std::vector<TimerEntry>& timers, HWND filter,
                          std::uint64_t slackMs);

struct ThreadQueue {
    DWORD threadId = 0;
    bool alive = true;
    std::deque<std::shared_ptr<SentItem>> inbox;
    std::deque<MSG> posted;
    std::vector<TimerEntry> timers;
    bool quitPosted = false;
    int quitCode = 0;
    UINT_PTR nextThreadTimerId = 0x7FFF0000;
    std::vector<Waiter*> waiters;  // the owner, while it waits for messages
};

struct WindowRecord {
    HWND hwnd = nullptr;
    std::shared_ptr<ThreadQueue> queue;
    // Set at creation and never changed, so it runs unlocked through a held record, which keeps
    // it alive through a call that destroys its window (no copy per message).
    WindowProcedure proc;
    std::u16string className;
    std::u16string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};
    HWND parent = nullptr;
    LONG_PTR userData = 0;
    bool visible = false;
    bool enabled = true;
    bool iconic = false;
    bool zoomed = false;
    bool topmost = false;
    bool destroying = false;
};

struct MessageState {
    // Keyed by handle; handles only grow and are never reused, so this is creation order.
    std::map<HWND, std::shared_ptr<WindowRecord>> windows;
    std::map<DWORD, std::weak_ptr<ThreadQueue>> queues;
    std::uintptr_t nextWindow = 0x10000;
};

// Kernel lock held for all of these.
MessageState& Messages();
std::shared_ptr<WindowRecord> FindWindowLocked(HWND hwnd);
// The calling thread's queue, created on first use (kernel lock held).
std::shared_ptr<ThreadQueue> CurrentQueue();
// The calling thread's queue if it has one (kernel lock held).
std::shared_ptr<ThreadQueue> CurrentQueueIfAny();
// Ends the calling thread's queue now (kernel lock not held); threads started with CreateThread
// do this before their handle is signalled, so waiters never see a finished thread's windows.
void EndThreadQueue();
void RemoveTimersOfWindowLocked(ThreadQueue& queue, HWND hwnd);

}  // namespace win::detail
