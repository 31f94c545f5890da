// The built program as a child process on a given X server, with folders, session bus and
// devices of its own: its standard error kept, the mapping of its windows watched on a
// connection of our own, its end awaited. Killed and reaped whatever way the caller ends.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/temp_dir.h"
#include "support/tied_child.h"

// Xlib last: its macros clash with names in other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace app::testing {

class ProgramProcess {
  public:
    using Clock = std::chrono::steady_clock;

    // Watches `display` for our windows; nothing starts yet.
    explicit ProgramProcess(const std::string& display) : m_display(display) {
        m_probe = display.empty() ? nullptr : XOpenDisplay(display.c_str());
        if (m_probe != nullptr) {
            // A window may be gone by the time we look at it.
            XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
            XSelectInput(m_probe, DefaultRootWindow(m_probe), SubstructureNotifyMask);
            m_pidAtom = XInternAtom(m_probe, "_NET_WM_PID", False);
            XSync(m_probe, False);
        }
    }
    ~ProgramProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            Reap(nullptr);
        }
        StopWatching();
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // Folders (runtime, data, configuration) of its own unless given; the rest of the
    // environment is ours with these changes (an empty value removes the variable).
    void SetEnv(const std::string& name, const std::string& value) { m_env[name] = value; }
    [[nodiscard]] const std::string& RuntimeFolder() const { return m_runtime.path(); }

    bool Start(const std::string& program) {
        std::map<std::string, std::string> env = {
            {"DISPLAY", m_display},
            {"XDG_RUNTIME_DIR", m_runtime.path()},
            {"XDG_DATA_HOME", m_data.path()},
            {"XDG_CONFIG_HOME", m_data / "config"},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_runtime / "no-bus"},
            {"VELMO_DISPLAY", ""},
            {"VELMO_SIM_DEVICES", ""},
            {"VELMO_TRACE", ""},
            // A program whose display went away leaves what it held in Xlib behind on purpose;
            // the checked build would report it at the end.
            {"LSAN_OPTIONS", "detect_leaks=0"},
        };
        for (const auto& [name, value] : m_env)
            env[name] = value;
        std::vector<std::string> entries;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (env.count(entry.substr(0, entry.find('='))) == 0)
                entries.push_back(entry);
        }
        for (const auto& [name, value] : env) {
            if (!value.empty())
                entries.push_back(name + "=" + value);
        }
        std::vector<char*> envp;
        for (std::string& e : entries)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string path = program;
        char* argv[] = {path.data(), nullptr};
        const std::string errors = m_data / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        m_started = Clock::now();
        const int spawned =
            test_support::SpawnTiedToParent(&m_pid, path.c_str(), &actions, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            m_pid = -1;
        return m_pid > 0;
    }

    [[nodiscard]] pid_t Pid() const { return m_pid; }
    [[nodiscard]] Clock::time_point StartedAt() const { return m_started; }

    // Waits until a window of the process is mapped; when, or nothing after `limit`.
    std::optional<Clock::time_point> WaitMapped(std::chrono::milliseconds limit) {
        if (m_probe == nullptr)
            return std::nullopt;
        const auto deadline = Clock::now() + limit;
        while (m_maps == 0) {
            if (!ReadEvents(deadline))
                return std::nullopt;
        }
        return m_firstMap;
    }

    // Reads the window events that arrived so far (maps and unmaps of our windows).
    void Drain() {
        if (m_probe == nullptr)
            return;
        XSync(m_probe, False);
        ReadEvents(Clock::now());
    }
    // Closes our own connection, before the server goes away under it.
    void StopWatching() {
        if (m_probe != nullptr)
            XCloseDisplay(m_probe);
        m_probe = nullptr;
    }
    [[nodiscard]] int Maps() const { return m_maps; }
    [[nodiscard]] int Unmaps() const { return m_unmaps; }

    // Waits for its end; its exit status (-signal when killed), or nothing after `limit`.
    std::optional<int> WaitExit(std::chrono::milliseconds limit) {
        if (m_pid <= 0)
            return std::nullopt;
        const auto deadline = Clock::now() + limit;
        for (;;) {
            int status = 0;
            const pid_t r = waitpid(m_pid, &status, WNOHANG);
            if (r == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            }
            if (Clock::now() >= deadline)
                return std::nullopt;
            usleep(5000);
        }
    }

    // What it wrote on its standard error.
    [[nodiscard]] std::string Errors() const {
        std::ifstream in(m_data / "stderr.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

  private:
    // False at the deadline with nothing read.
    bool ReadEvents(Clock::time_point deadline) {
        if (XPending(m_probe) == 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd pfd{ConnectionNumber(m_probe), POLLIN, 0};
            if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
                return false;
        }
        while (XPending(m_probe) > 0) {
            XEvent ev;
            XNextEvent(m_probe, &ev);
            if (ev.type == MapNotify && Ours(ev.xmap.window)) {
                if (m_maps++ == 0)
                    m_firstMap = Clock::now();
            } else if (ev.type == UnmapNotify && Ours(ev.xunmap.window)) {
                ++m_unmaps;
            }
        }
        return true;
    }

    bool Ours(::Window w) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        bool ours = false;
        if (XGetWindowProperty(m_probe, w, m_pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data != nullptr && items == 1)
            ours = *reinterpret_cast<const long*>(data) == m_pid;
        if (data != nullptr)
            XFree(data);
        return ours;
    }

    void Reap(int* status) {
        while (waitpid(m_pid, status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

    std::string m_display;
    ::Display* m_probe = nullptr;
    Atom m_pidAtom = 0;
    win::testing_support::TempDir m_runtime;
    win::testing_support::TempDir m_data;
    std::map<std::string, std::string> m_env;
    pid_t m_pid = -1;
    Clock::time_point m_started{};
    Clock::time_point m_firstMap{};
    int m_maps = 0;
    int m_unmaps = 0;
};

}  // namespace app::testing
