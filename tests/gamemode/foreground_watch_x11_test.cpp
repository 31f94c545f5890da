// The foreground watch with the X11 probe on Xvfb: when a window of another X client becomes the
// active one (the root window's _NET_ACTIVE_WINDOW, set here as a window manager sets it), the
// watch names that client's program, and again when a window of another program becomes active.
// Skipped when Xvfb is not installed.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gamemode/foreground_watch.h"
#include "platform/win/handle.h"
#include "platform/win/kernel_test_support.h"
#include "platform/win/sync.h"
#include "support/tied_child.h"
#include "support/x_property.h"
#include "support/xvfb_server.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace gamemode {
namespace {

using namespace std::chrono_literals;

// Real time for the X server and the client; the watch's own waits run on the clock.
constexpr auto kLimit = 30s;

// The test's own X connection: looks at the root window and makes windows of this process.
class Display {
  public:
    explicit Display(const std::string& name) : dpy(XOpenDisplay(name.c_str())) {}
    ~Display() {
        if (dpy != nullptr)
            XCloseDisplay(dpy);
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    // The top-level window that names process `pid` as its owner, or 0.
    [[nodiscard]] ::Window WindowOf(pid_t pid) const {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        ::Window found = 0;
        if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count) != 0) {
            for (unsigned i = 0; i < count && found == 0; ++i) {
                const std::vector<long> owner = Longs(children[i], "_NET_WM_PID");
                if (!owner.empty() && owner[0] == pid)
                    found = children[i];
            }
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }
    // Makes `w` the active window, as the window manager does when the user turns to it.
    void SetActive(::Window w) {
        const long value = static_cast<long>(w);
        XChangeProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False),
                        XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
        XSync(dpy, False);
    }
    // A mapped window that names this process as its owner.
    ::Window MapOwnWindow() {
        const ::Window w =
            XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 800, 600, 0, 0, 0);
        const long pid = ::getpid();
        XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
        XMapWindow(dpy, w);
        XFlush(dpy);
        return w;
    }

    ::Display* dpy;

  private:
    [[nodiscard]] std::vector<long> Longs(::Window w, const char* property) const {
        return test_support::ReadLongProperty(dpy, w, property);
    }
};

// The small X client the watch is to notice: a program of its own with one window.
class WindowClient {
  public:
    bool Start() {
        std::string program = VELMO_GM_X_CLIENT;
        char* argv[] = {program.data(), nullptr};
        return test_support::SpawnTiedToParent(&m_pid, program.c_str(), nullptr, argv, environ) ==
               0;
    }
    [[nodiscard]] pid_t Pid() const { return m_pid; }
    ~WindowClient() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

  private:
    pid_t m_pid = -1;
};

// Polls `done` on real time (the X server and the client answer when they answer).
bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class ForegroundWatchOnX11 : public win::testing_support::ManualClockTest {
  protected:
    void TearDown() override {
        if (thread.joinable()) {
            win::SetEvent(stop);
            thread.join();
        }
        if (stop != nullptr)
            win::CloseHandle(stop);
        // Later tests of this program must not reach for the server that is gone.
        if (display.empty())
            ::unsetenv("DISPLAY");
        else
            ::setenv("DISPLAY", display.c_str(), 1);
    }
    void StartWatch(IForegroundProbe& probe) {
        stop = win::CreateEventW(nullptr, win::TRUE, win::FALSE, nullptr);
        thread = std::thread([&] {
            RunForegroundWatch(probe, stop, [&](const std::string& path) {
                std::lock_guard lock(mutex);
                seen.push_back(path);
                return false;
            });
        });
    }
    // Moves the watch on, one longest wait at a time, until it has named `program` last.
    bool WatchNames(const std::string& program) {
        const auto deadline = std::chrono::steady_clock::now() + kLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard lock(mutex);
                if (!seen.empty() && seen.back() == program)
                    return true;
            }
            if (!win::testing_support::WaitUntilBlocked(1))
                return false;
            clock->Advance(4000);
            std::this_thread::sleep_for(10ms);  // the X server runs on real time
        }
        return false;
    }

    const std::string display = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    win::HANDLE stop = nullptr;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::string> seen;
};

TEST_F(ForegroundWatchOnX11, NoticesAProgramsWindowBecomingActive) {
    if (!dui::testing::XvfbServer::Installed())
        GTEST_SKIP() << "needs Xvfb";
    dui::testing::XvfbServer server;
    ASSERT_TRUE(server.Start());
    Display x(server.Name());
    ASSERT_NE(x.dpy, nullptr);

    ::setenv("DISPLAY", server.Name().c_str(), 1);
    const std::unique_ptr<IForegroundProbe> probe = MakeForegroundProbe();
    StartWatch(*probe);

    WindowClient client;
    ASSERT_TRUE(client.Start());
    ::Window theirs = 0;
    ASSERT_TRUE(WaitFor([&] { return (theirs = x.WindowOf(client.Pid())) != 0; }));
    x.SetActive(theirs);
    EXPECT_TRUE(WatchNames(std::filesystem::canonical(VELMO_GM_X_CLIENT).string()));

    // The user turns to a window of another program: this test's.
    const ::Window ours = x.MapOwnWindow();
    x.SetActive(ours);
    EXPECT_TRUE(WatchNames(std::filesystem::canonical("/proc/self/exe").string()));

    // The stop ends the watch in the middle of its wait.
    ASSERT_TRUE(win::testing_support::WaitUntilBlocked(1));
    const auto start = std::chrono::steady_clock::now();
    win::SetEvent(stop);
    thread.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
}

}  // namespace
}  // namespace gamemode
