// CStoppableThread: a thread with a manual-reset stop event of its own that its body watches.
// Stopping sets the event and waits a bounded time for the thread, serving messages sent to the
// caller meanwhile; a thread that does not end by then is abandoned, and its stop event is left
// open for it. Start and Stop run on one thread (the owner's).
#pragma once

#include <functional>

#include "platform/win/types.h"

namespace win {

class CStoppableThread {
  public:
    CStoppableThread() = default;
    CStoppableThread(const CStoppableThread&) = delete;
    CStoppableThread& operator=(const CStoppableThread&) = delete;
    // The owner stops or joins before it goes; what runs then is given up on.
    ~CStoppableThread() { Join(0, "thread"); }

    // Starts `body` with a fresh stop event; false (nothing running) when the event or the
    // thread cannot be made. Only when nothing runs.
    bool Start(std::function<DWORD(HANDLE stop)> body);
    // Sets the stop event, then joins.
    void Stop(DWORD waitMs, const char* what);
    // Sets the stop event without waiting, so that several threads can wind down together.
    void Signal();
    // Waits up to `waitMs` for the thread to end by itself; a thread still running is abandoned
    // (traced with `what`). Closes the handles; nothing runs afterwards.
    void Join(DWORD waitMs, const char* what);

    [[nodiscard]] bool IsRunning() const { return m_hStop != nullptr; }
    [[nodiscard]] HANDLE GetThreadHandle() const { return m_hThread; }
    // True when the last join had to abandon its thread.
    [[nodiscard]] bool WasAbandoned() const { return m_bAbandoned; }

  private:
    HANDLE m_hStop = nullptr;
    HANDLE m_hThread = nullptr;
    bool m_bAbandoned = false;
};

}  // namespace win
