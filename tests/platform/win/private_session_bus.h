// A session bus of the test's own: a dbus-daemon listening in a temporary folder, with
// DBUS_SESSION_BUS_ADDRESS pointing at it while the object lives.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/scoped_env.h"
#include "platform/win/temp_dir.h"
#include "support/tied_child.h"

namespace win::testing_support {

// Construction spawns the daemon on a socket in a temporary folder, reads its address back through
// a pipe and only then exports that address to the environment. The outcome is left in the state,
// so callers check it before connecting. Destruction kills the daemon first, and the members then
// go in reverse order: the environment override before the folder.
class PrivateSessionBus {
  public:
    enum class State { kRunning, kNotInstalled, kFailed };

    PrivateSessionBus() { Start(); }
    ~PrivateSessionBus() { Stop(); }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] const std::string& address() const { return m_address; }

    // Kills the daemon (the bus goes away under its clients).
    void Stop() {
        // The guard makes a second Stop harmless and covers a failed start; kill with -1 would
        // signal every process the user may reach.
        if (m_daemon > 0) {
            kill(m_daemon, SIGKILL);
            // Reaping leaves no zombie and means the daemon has ended once Stop returns.
            while (waitpid(m_daemon, nullptr, 0) < 0 && errno == EINTR) {
            }
            m_daemon = -1;
        }
    }

  private:
    void Start() {
        int fds[2];
        if (m_dir.path().empty() || pipe2(fds, O_CLOEXEC) != 0) {
            m_state = State::kFailed;
            return;
        }
        // Only the daemon may inherit the write end: it prints its address there.
        fcntl(fds[1], F_SETFD, 0);
        std::vector<std::string> args = {"dbus-daemon",
                                         "--session",
                                         "--nofork",
                                         "--nopidfile",
                                         "--print-address=" + std::to_string(fds[1]),
                                         "--address=unix:path=" + m_dir.path() + "/bus"};
        // These pointers refer into the strings of args, so args must stay unchanged until the
        // spawn is done.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = test_support::SpawnTiedToParent(&m_daemon, "dbus-daemon", &actions,
                                                            argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's copy closed, a daemon that dies early gives end of file instead of a
        // wait for the full timeout.
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            m_daemon = -1;
            m_state = spawned == ENOENT ? State::kNotInstalled : State::kFailed;
            return;
        }
        m_address = ReadLine(fds[0]);
        close(fds[0]);
        if (m_address.empty()) {
            m_state = State::kFailed;
            return;
        }
        // Set only after an address arrived, so a failed start leaves the variable untouched.
        m_env.emplace("DBUS_SESSION_BUS_ADDRESS", m_address.c_str());
        m_state = State::kRunning;
    }

    // Reads byte by byte under one ten-second deadline for the whole line; a timeout, error or end
    // of file discards any partial line and returns empty.
    static std::string ReadLine(int fd) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd pfd{fd, POLLIN, 0};
            // A negative timeout makes poll wait forever, so a deadline passed by 3 ms must become
            // 0, not -3.
            const int r = poll(&pfd, 1, static_cast<int>(std::max<long>(left.count(), 0)));
            if (r < 0 && errno == EINTR)
                continue;
            char c = 0;
            if (r != 1 || read(fd, &c, 1) != 1)
                return {};
            if (c == '\n')
                return line;
            line += c;
        }
    }

    TempDir m_dir;
    pid_t m_daemon = -1;
    State m_state = State::kFailed;
    std::string m_address;
    std::optional<ScopedEnv> m_env;
};

}  // namespace win::testing_support
