// The stop signals' handler, pipe and reading thread.
#include "platform/win/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <thread>

#include "platform/win/program_stop.h"
#include "platform/win/thread_routine.h"
#include "platform/win/trace.h"

namespace win {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// What the handler touches: lock-free atomics only.
std::atomic<int> g_signalPipe{-1};
std::atomic<bool> g_stopping{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void SetAction(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Other threads' reads and waits go on where the signal found them.
    action.sa_flags = handler == SIG_DFL ? 0 : SA_RESTART;
    sigaction(signal, &action, nullptr);
}

void OnStopSignal(int signal) {
    const int savedErrno = errno;
    if (g_stopping.exchange(true)) {
        // The stop runs already: this signal ends the process as it would have without us,
        // once the handler returns (the signal is blocked until then).
        SetAction(signal, SIG_DFL);
        raise(signal);
    } else {
        const char byte = static_cast<char>(signal);
        [[maybe_unused]] const ssize_t written = write(g_signalPipe.load(), &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

struct CStopSignals::Thread {
    std::thread thread;
};

std::unique_ptr<CStopSignals> CStopSignals::Install() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        close(fds[0]);
        close(fds[1]);
        return nullptr;
    }
    std::unique_ptr<CStopSignals> signals(new CStopSignals);
    signals->m_read = fds[0];
    signals->m_wake = wake;
    signals->m_thread = std::make_unique<Thread>();
    signals->m_thread->thread = std::thread(
        [raw = signals.get()] { RunThreadRoutine("stop signal thread", [raw] { raw->Run(); }); });
    g_stopping = false;
    g_signalPipe = fds[1];
    for (int signal : kStopSignals)
        SetAction(signal, &OnStopSignal);
    return signals;
}

CStopSignals::~CStopSignals() {
    for (int signal : kStopSignals)
        SetAction(signal, SIG_DFL);
    // The write end stays open: a handler that started before the line above may still write.
    g_signalPipe = -1;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
    if (m_thread->thread.joinable())
        m_thread->thread.join();
    close(m_read);
    close(m_wake);
}

void CStopSignals::Run() {
    for (;;) {
        pollfd fds[2] = {{m_read, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        char signal = 0;
        while (read(m_read, &signal, 1) == 1) {
            Trace("signal %d: the program stops", signal);
            RequestProgramStop();
        }
    }
}

}  // namespace win
