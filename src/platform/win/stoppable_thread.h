// CStoppableThread: a thread with a manual-reset stop event of its own that its body watches in
// every wait and loop. Stopping sets the event and waits for the thread, serving messages sent
// to the caller meanwhile. A thread is never given up on: one that could go on running after its
// owner freed what it uses would read freed memory, so a stop that takes longer than its bound is
// traced and waited out. Start and Stop run on one thread (the owner's).
#pragma once

#include <atomic>
#include <functional>

#include "platform/win/types.h"

namespace win {

class CStoppableThread {
  public:
    // How long a stop waits before it traces that the thread is late (and waits on).
    static constexpr DWORD kDefaultStopMs = 1000;

    CStoppableThread() = default;
    CStoppableThread(const CStoppableThread&) = delete;
    CStoppableThread& operator=(const CStoppableThread&) = delete;
    // Whatever still runs is stopped and waited for.
    ~CStoppableThread() { Stop(kDefaultStopMs, "thread"); }

    // Starts `body` with a fresh stop event; false (nothing running) when the event or the
    // thread cannot be made. Only when nothing runs.
    bool Start(std::function<DWORD(HANDLE stop)> body);
    // Sets the stop event, then joins.
    void Stop(DWORD lateMs, const char* what);
    // Sets the stop event without waiting, so that several threads can wind down together.
    void Signal();
    // Waits for the thread to end by itself; past `lateMs` it traces (with `what`) that the
    // thread is late and waits on. Closes the handles; nothing runs afterwards.
    void Join(DWORD lateMs, const char* what);

    [[nodiscard]] bool IsRunning() const { return m_hStop != nullptr; }
    [[nodiscard]] HANDLE GetThreadHandle() const { return m_hThread; }
    // True when the last join had to wait past its bound; while a join waits, another thread may
    // look at it.
    [[nodiscard]] bool EndedLate() const { return m_bLate.load(); }

  private:
    HANDLE m_hStop = nullptr;
    HANDLE m_hThread = nullptr;
    std::atomic<bool> m_bLate{false};
};

}  // namespace win
