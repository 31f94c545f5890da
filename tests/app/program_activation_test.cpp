// A second copy of the program brings the running one up, under a real window manager (openbox
// on Xvfb): the first copy's window, minimised and covered by another client's window, is
// restored, raised and focused. No session bus: the wake-up goes through the socket beside the
// instance lock. Skipped when Xvfb or openbox is not installed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/tied_child.h"
#include "support/x_property.h"
#include "support/xvfb_server.h"

// Xlib last (through the process helper): its macros clash with names in the headers above.
#include "program_process.h"

#include <X11/Xutil.h>

namespace app {
namespace {

using namespace std::chrono_literals;
using testing::ProgramProcess;

constexpr auto kLimit = 60s;

bool OnPath(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Polls `done` on real time (a window manager answers when it answers), up to `limit`.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// openbox on the given display for the life of the object.
class WindowManager {
  public:
    explicit WindowManager(const std::string& display) {
        std::string env = "DISPLAY=" + display;
        std::vector<char*> envp;
        std::vector<std::string> kept;
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::string(*e).rfind("DISPLAY=", 0) != 0)
                kept.emplace_back(*e);
        }
        for (std::string& e : kept)
            envp.push_back(e.data());
        envp.push_back(env.data());
        envp.push_back(nullptr);
        std::string program = "openbox";
        std::string noSession = "--sm-disable";
        char* argv[] = {program.data(), noSession.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (test_support::SpawnTiedToParent(&m_pid, "openbox", &actions, argv, envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~WindowManager() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    [[nodiscard]] bool Started() const { return m_pid > 0; }

  private:
    pid_t m_pid = -1;
};

// A second X client for the test's own looks and windows.
class Probe {
  public:
    explicit Probe(const std::string& display) : dpy(XOpenDisplay(display.c_str())) {}
    ~Probe() {
        if (dpy != nullptr)
            XCloseDisplay(dpy);
    }
    Atom A(const char* name) const { return XInternAtom(dpy, name, False); }

    std::vector<long> Longs(::Window w, const char* property) const {
        return test_support::ReadLongProperty(dpy, w, property);
    }
    ::Window Root() const { return DefaultRootWindow(dpy); }
    // The managed client window of process `pid`, or 0.
    ::Window ClientOf(pid_t pid) const {
        for (long w : Longs(Root(), "_NET_CLIENT_LIST")) {
            const std::vector<long> owner = Longs(static_cast<::Window>(w), "_NET_WM_PID");
            if (!owner.empty() && owner[0] == pid)
                return static_cast<::Window>(w);
        }
        return 0;
    }
    bool Iconic(::Window w) const {
        const std::vector<long> state = Longs(w, "WM_STATE");
        return !state.empty() && state[0] == IconicState;
    }
    ::Window Active() const {
        const std::vector<long> active = Longs(Root(), "_NET_ACTIVE_WINDOW");
        return active.empty() ? 0 : static_cast<::Window>(active[0]);
    }
    ::Window Topmost() const {
        const std::vector<long> stack = Longs(Root(), "_NET_CLIENT_LIST_STACKING");
        return stack.empty() ? 0 : static_cast<::Window>(stack.back());
    }

    ::Display* dpy;
};

TEST(ProgramUnderAWindowManager, ASecondCopyRestoresRaisesAndFocusesTheFirst) {
    if (!dui::testing::XvfbServer::Installed() || !OnPath("openbox"))
        GTEST_SKIP() << "needs Xvfb and openbox";
    dui::testing::XvfbServer server;
    ASSERT_TRUE(server.Start());
    Probe probe(server.Name());
    ASSERT_NE(probe.dpy, nullptr);
    WindowManager wm(server.Name());
    ASSERT_TRUE(wm.Started());
    ASSERT_TRUE(WaitFor(
        [&] { return !probe.Longs(probe.Root(), "_NET_SUPPORTING_WM_CHECK").empty(); }, kLimit));

    ProgramProcess first("");
    first.SetEnv("DISPLAY", server.Name());
    ASSERT_TRUE(first.Start(VELMO_PROGRAM));
    ::Window ours = 0;
    ASSERT_TRUE(WaitFor([&] { return (ours = probe.ClientOf(first.Pid())) != 0; }, kLimit))
        << first.Errors();

    // The program brings its window to the front once its first look for devices is done; that
    // activation (it stamps the window's user time) must be through before the window is
    // minimised, or the window manager would restore it.
    ASSERT_TRUE(WaitFor(
        [&] { return !probe.Longs(ours, "_NET_WM_USER_TIME").empty() && probe.Active() == ours; },
        kLimit));

    // Minimised, and another application's window on top with the focus.
    XIconifyWindow(probe.dpy, ours, DefaultScreen(probe.dpy));
    XFlush(probe.dpy);
    ASSERT_TRUE(WaitFor([&] { return probe.Iconic(ours); }, kLimit));
    const ::Window other = XCreateSimpleWindow(probe.dpy, probe.Root(), 0, 0, 1200, 900, 0, 0, 0);
    XMapWindow(probe.dpy, other);
    XFlush(probe.dpy);
    ASSERT_TRUE(WaitFor([&] { return probe.Active() == other; }, kLimit));

    ProgramProcess second("");
    second.SetEnv("DISPLAY", server.Name());
    second.SetEnv("XDG_RUNTIME_DIR", first.RuntimeFolder());
    ASSERT_TRUE(second.Start(VELMO_PROGRAM));
    const auto status = second.WaitExit(kLimit);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << second.Errors();

    EXPECT_TRUE(WaitFor([&] { return !probe.Iconic(ours); }, kLimit)) << "still minimised";
    EXPECT_TRUE(WaitFor([&] { return probe.Topmost() == ours; }, kLimit)) << "not on top";
    EXPECT_TRUE(WaitFor([&] { return probe.Active() == ours; }, kLimit)) << "not focused";
    XDestroyWindow(probe.dpy, other);
    XFlush(probe.dpy);
}

}  // namespace
}  // namespace app
