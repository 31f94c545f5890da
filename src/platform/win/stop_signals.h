// SIGTERM, SIGINT and SIGHUP (a desktop's logout, `kill`, Ctrl-C) start the program's orderly
// stop (program_stop.h) instead of ending the process on the spot. The handler only writes a
// byte to a pipe; a thread of this object reads it and asks for the stop. A second such signal
// while the stop runs ends the process at once, the way the signal does by default.
#pragma once

#include <memory>

namespace win {

class CStopSignals {
  public:
    // Installs the handlers; one object per process. Null, with the signals left as they were,
    // when the pipe or the thread cannot be made.
    [[nodiscard]] static std::unique_ptr<CStopSignals> Install();
    // Gives the signals their default action back and ends the thread.
    ~CStopSignals();
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

  private:
    CStopSignals() = default;
    void Run();

    struct Thread;
    std::unique_ptr<Thread> m_thread;
    int m_read = -1;  // the handler's pipe
    int m_wake = -1;  // eventfd: the thread's end
};

}  // namespace win
