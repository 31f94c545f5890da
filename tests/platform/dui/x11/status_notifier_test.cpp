// Tray icons on a private session bus: registered with a watcher, panel clicks posted to the
// window as the icon's message, the tooltip as the title; an icon waits for a watcher and
// follows it going and coming; no bus: no icon.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <gio/gio.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dui/x11/fake_status_watcher.h"
#include "platform/dui/x11/status_notifier.h"
#include "platform/dui/x11/x11_display.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/scoped_env.h"
#include "platform/win/window.h"
#include "support/real_time_waits.h"
#include "support/tied_child.h"
#include "support/xvfb_server.h"

// Runs the tray icon code against a dbus-daemon started for the test, so the results do not depend
// on the desktop's own session bus. PrivateBus supplies the address, FakeWatcher plays the panel's
// side on that bus, and Receiver owns the window that clicks must reach. The bus is another
// process, so the tests wait in real time for its effects instead of checking straight after a
// call. Where a bus is used it is declared first, so it is destroyed last, after the tray and the
// watcher that are connected to it.
extern char** environ;

namespace dui {
namespace {

using testing::Connect;
using testing::FakeWatcher;

// A dbus-daemon of its own for the test; it reports its address once it listens.
class PrivateBus {
  public:
    // Spawns the daemon with the write end of a pipe and reads back the address it prints there.
    // False means that no usable bus came up, and the callers then skip their test.
    bool Start() {
        if (access("/usr/bin/dbus-daemon", X_OK) != 0)
            return false;
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        // The daemon gets the number of the inherited write end, so a pipe with write end 5 gives
        // --print-address=5. With --nofork the daemon stays the process in m_pid, which the
        // destructor signals and waits for.
        std::vector<std::string> args{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                      "--print-address=" + std::to_string(fds[1])};
        // These pointers lead into the strings of args, so args must stay unchanged until the
        // spawn is done. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const int rc = test_support::SpawnTiedToParent(&m_pid, "/usr/bin/dbus-daemon", &actions,
                                                       argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The daemon now holds the only write end needed. If this copy stayed open, a daemon that
        // died early would not end the read below, which would then wait for the full poll
        // timeout.
        close(fds[1]);
        if (rc != 0) {
            // Zero tells the destructor that there is no child to stop.
            m_pid = 0;
            close(fds[0]);
            return false;
        }
        // Reads byte by byte up to the newline. It also stops at end of file, or when no byte
        // comes for 20 s; if that happens before the first byte, the address is empty and Start
        // fails.
        for (;;) {
            pollfd p{fds[0], POLLIN, 0};
            char c = 0;
            if (poll(&p, 1, 20000) <= 0 || read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            m_address += c;
        }
        close(fds[0]);
        return !m_address.empty();
    }
    ~PrivateBus() {
        // The check matters: kill with process 0 would signal the whole process group of the test.
        // Waiting afterwards reaps the child, so no zombie is left.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    [[nodiscard]] const std::string& Address() const { return m_address; }

  private:
    pid_t m_pid = 0;
    std::string m_address;
};

// A window that keeps each WM_USER + 1 message it is sent, the number the tests give the tray as
// the icon's message. Its window procedure captures this, so a Receiver must stay where it was
// built and not be copied or moved.
struct Receiver {
    std::vector<MSG> messages;
    HWND hwnd = nullptr;
    Receiver() {
        win::EnsureMessageQueue();
        win::WindowCreateInfo info;
        info.className = u"TrayReceiver";
        info.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            // Creation is refused, as on Windows, unless WM_NCCREATE is answered with TRUE.
            if (m == win::WM_NCCREATE)
                return TRUE;
            if (m == win::WM_USER + 1)
                messages.push_back(MSG{h, m, w, l, 0, {}});
            return 0;
        };
        hwnd = win::CreateWindowHandle(info);
    }
    ~Receiver() { win::DestroyWindow(hwnd); }
    // Waits (real time: the bus is another process) until a message arrived.
    bool WaitForMessage() {
        // At most 200 waits of 50 ms, so about 10 s in all. Messages are recorded only when they
        // are dispatched here.
        for (int i = 0; i < 200 && messages.empty(); ++i) {
            win::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, win::QS_ALLINPUT);
            MSG msg{};
            while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE))
                win::DispatchMessage(&msg);
        }
        return !messages.empty();
    }
};

// Waits in real time (the bus is another process) until `done` holds.
bool WaitUntil(const std::function<bool()>& done) {
    const auto giveUp = test_support::GiveUpTime();
    // The condition is tested before the time, so one that already holds succeeds at once.
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        test_support::StepAside();
    }
    return true;
}

TEST(StatusNotifierTray, ClicksOnTheRegisteredIconReachTheWindow) {
    PrivateBus bus;
    if (!bus.Start())
        GTEST_SKIP() << "dbus-daemon is not available";
    Receiver receiver;
    x11::StatusNotifierTray tray(bus.Address());
    TrayIconData data{receiver.hwnd, 107, win::WM_USER + 1, 107, u"Drennock"};
    FakeWatcher watcher(bus.Address());
    ASSERT_TRUE(tray.Add(data));
    // Add only says that the icon was accepted; the registration with the watcher may finish
    // later.
    ASSERT_TRUE(WaitUntil([&] { return tray.IsShown(receiver.hwnd, 107); }));
    // Kept now because the name is empty once the icon is removed.
    const std::string name = tray.BusName(receiver.hwnd, 107);
    EXPECT_EQ(watcher.Registered(), std::vector<std::string>{name});
    EXPECT_FALSE(tray.Add(data)) << "one icon per window and id";

    // A separate client in the panel's role. Its calls block this thread, so the tray has to
    // answer them from another one.
    GDBusConnection* panel = Connect(bus.Address());
    ASSERT_NE(panel, nullptr);
    GError* error = nullptr;
    // The new tip must be readable as the title right after Modify returns, with no wait in
    // between.
    data.sTip = u"Drennock \u2014 ready";
    EXPECT_TRUE(tray.Modify(data));
    GVariant* title = g_dbus_connection_call_sync(
        panel, name.c_str(), "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Title"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    ASSERT_NE(title, nullptr) << (error != nullptr ? error->message : "");
    GVariant* value = nullptr;
    // Get wraps the property in a variant of its own. Unpacking it gives a new reference, so both
    // the inner value and the reply are released.
    g_variant_get(title, "(v)", &value);
    EXPECT_STREQ(g_variant_get_string(value, nullptr), "Drennock \u2014 ready");
    g_variant_unref(value);
    g_variant_unref(title);

    GVariant* done = g_dbus_connection_call_sync(
        panel, name.c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "ContextMenu",
        g_variant_new("(ii)", 10, 20), nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    ASSERT_NE(done, nullptr);
    g_variant_unref(done);
    // The reply to ContextMenu does not deliver the click: the message is posted, and this thread
    // has to pump it before it is recorded.
    ASSERT_TRUE(receiver.WaitForMessage());
    EXPECT_EQ(receiver.messages[0].wParam, 107u);
    EXPECT_EQ(receiver.messages[0].lParam, static_cast<LPARAM>(win::WM_RBUTTONUP));

    EXPECT_TRUE(tray.Remove(receiver.hwnd, 107));
    // A second removal finds nothing and says so.
    EXPECT_FALSE(tray.Remove(receiver.hwnd, 107));
    EXPECT_EQ(tray.BusName(receiver.hwnd, 107), "");
    g_dbus_connection_close_sync(panel, nullptr, nullptr);
    g_object_unref(panel);
}

// A panel that starts after the icon takes it; one that goes takes it along, and the next one
// gets it again: the watcher's name is followed on the bus.
TEST(StatusNotifierTray, AnIconWaitsForAPanelAndFollowsItsComingAndGoing) {
    PrivateBus bus;
    if (!bus.Start())
        GTEST_SKIP() << "dbus-daemon is not available";
    Receiver receiver;
    x11::StatusNotifierTray tray(bus.Address());
    ASSERT_TRUE(tray.Add(TrayIconData{receiver.hwnd, 107, win::WM_USER + 1, 107, u"Drennock"}))
        << "kept for a panel to come";
    EXPECT_FALSE(tray.IsShown(receiver.hwnd, 107));
    // The name exists before there is any watcher. Both watchers below must see this same name,
    // which shows that the icon was registered again and not replaced.
    const std::vector<std::string> name{tray.BusName(receiver.hwnd, 107)};
    {
        FakeWatcher watcher(bus.Address());
        EXPECT_TRUE(WaitUntil([&] { return tray.IsShown(receiver.hwnd, 107); }));
        EXPECT_EQ(watcher.Registered(), name);
    }
    EXPECT_TRUE(WaitUntil([&] { return !tray.IsShown(receiver.hwnd, 107); }));
    FakeWatcher restarted(bus.Address());
    EXPECT_TRUE(WaitUntil([&] { return tray.IsShown(receiver.hwnd, 107); }));
    EXPECT_EQ(restarted.Registered(), name);
    EXPECT_TRUE(tray.Remove(receiver.hwnd, 107));
    EXPECT_FALSE(tray.IsShown(receiver.hwnd, 107));
}

TEST(StatusNotifierTray, NoBusMeansNoIcon) {
    // No socket exists at this path, so the connection fails. Unlike in the test above, Add then
    // refuses the icon instead of keeping it for later.
    x11::StatusNotifierTray tray("unix:path=/nonexistent/velmo-bus");
    Receiver receiver;
    EXPECT_FALSE(tray.Add(TrayIconData{receiver.hwnd, 1, win::WM_USER + 1, 1, u"x"}));
    EXPECT_FALSE(tray.Modify(TrayIconData{receiver.hwnd, 1, win::WM_USER + 1, 1, u"x"}));
}

// The display answers whether a panel shows the icon now, so the window knows it can hide in
// the tray.
TEST(StatusNotifierTray, TheX11DisplaySaysWhetherAPanelShowsTheIcon) {
    if (!testing::XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    PrivateBus bus;
    if (!bus.Start())
        GTEST_SKIP() << "dbus-daemon is not available";
    testing::XvfbServer server;
    ASSERT_TRUE(server.Start());
    auto display = X11Display::Open(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    // The display is already open here, so the test relies on the bus address being looked up
    // later, when an icon is added.
    win::testing_support::ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str());
    Receiver receiver;
    const TrayIconData data{receiver.hwnd, 107, win::WM_USER + 1, 107, u"Drennock"};

    ASSERT_TRUE(display->AddTrayIcon(data));
    EXPECT_FALSE(display->IsTrayIconShown(receiver.hwnd, 107)) << "no panel yet";
    FakeWatcher watcher(bus.Address());
    EXPECT_TRUE(WaitUntil([&] { return display->IsTrayIconShown(receiver.hwnd, 107); }));
    EXPECT_TRUE(display->DeleteTrayIcon(receiver.hwnd, 107));
    EXPECT_FALSE(display->IsTrayIconShown(receiver.hwnd, 107));
}

TEST(StatusNotifierTray, WithoutASessionBusTheX11DisplayTakesNoIcon) {
    if (!testing::XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    testing::XvfbServer server;
    ASSERT_TRUE(server.Start());
    auto display = X11Display::Open(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    // An address that cannot work is set instead of removing the variable, because GLib has other
    // ways to find a session bus when it is unset.
    win::testing_support::ScopedEnv session("DBUS_SESSION_BUS_ADDRESS",
                                            "unix:path=/nonexistent/velmo-bus");
    Receiver receiver;
    EXPECT_FALSE(display->AddTrayIcon({receiver.hwnd, 107, win::WM_USER + 1, 107, u"Drennock"}));
    // A refused icon must not stay in the display's own list either.
    EXPECT_TRUE(display->TrayIcons().empty());
    EXPECT_FALSE(display->IsTrayIconShown(receiver.hwnd, 107));
}

}  // namespace
}  // namespace dui
