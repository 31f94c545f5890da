// Tray icons on a private session bus: registered with a watcher, panel clicks posted to the
// window as the icon's message, the tooltip as the title; no watcher or no bus: no icon.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <gio/gio.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/dui/x11/status_notifier.h"
#include "platform/dui/x11/x11_display.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/scoped_env.h"
#include "platform/win/window.h"
#include "support/tied_child.h"
#include "support/xvfb_server.h"

extern char** environ;

namespace dui {
namespace {

// A dbus-daemon of its own for the test; it reports its address once it listens.
class PrivateBus {
  public:
    bool Start() {
        if (access("/usr/bin/dbus-daemon", X_OK) != 0)
            return false;
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        std::vector<std::string> args{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                      "--print-address=" + std::to_string(fds[1])};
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
        close(fds[1]);
        if (rc != 0) {
            m_pid = 0;
            close(fds[0]);
            return false;
        }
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

GDBusConnection* Connect(const std::string& address) {
    return g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

// A status notifier watcher that remembers what registered; served on its own loop.
class FakeWatcher {
  public:
    explicit FakeWatcher(const std::string& address) {
        m_context = g_main_context_new();
        m_loop = g_main_loop_new(m_context, FALSE);
        g_main_context_push_thread_default(m_context);
        m_connection = Connect(address);
        static const char* xml =
            "<node><interface name='org.kde.StatusNotifierWatcher'>"
            "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
            "</interface></node>";
        m_info = g_dbus_node_info_new_for_xml(xml, nullptr);
        static const GDBusInterfaceVTable vtable{&FakeWatcher::OnCall, nullptr, nullptr, {}};
        g_dbus_connection_register_object(m_connection, "/StatusNotifierWatcher",
                                          m_info->interfaces[0], &vtable, this, nullptr, nullptr);
        GVariant* r = g_dbus_connection_call_sync(
            m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 4u),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        if (r != nullptr)
            g_variant_unref(r);
        g_main_context_pop_thread_default(m_context);
        m_thread = std::thread([this] {
            g_main_context_push_thread_default(m_context);
            g_main_loop_run(m_loop);
            g_main_context_pop_thread_default(m_context);
        });
    }
    ~FakeWatcher() {
        g_main_context_invoke(
            m_context,
            [](gpointer l) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(l));
                return G_SOURCE_REMOVE;
            },
            m_loop);
        m_thread.join();
        g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
        g_object_unref(m_connection);
        g_dbus_node_info_unref(m_info);
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
    }
    std::vector<std::string> Registered() {
        std::lock_guard lock(m_mutex);
        return m_registered;
    }

  private:
    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant* params, GDBusMethodInvocation* invocation, gpointer user) {
        auto* self = static_cast<FakeWatcher*>(user);
        const gchar* name = nullptr;
        g_variant_get(params, "(&s)", &name);
        {
            std::lock_guard lock(self->m_mutex);
            self->m_registered.emplace_back(name);
        }
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    GDBusConnection* m_connection = nullptr;
    GDBusNodeInfo* m_info = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_registered;
};

struct Receiver {
    std::vector<MSG> messages;
    HWND hwnd = nullptr;
    Receiver() {
        win::EnsureMessageQueue();
        win::WindowCreateInfo info;
        info.className = u"TrayReceiver";
        info.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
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
        for (int i = 0; i < 200 && messages.empty(); ++i) {
            win::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, win::QS_ALLINPUT);
            MSG msg{};
            while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE))
                win::DispatchMessage(&msg);
        }
        return !messages.empty();
    }
};

TEST(StatusNotifierTray, ClicksOnTheRegisteredIconReachTheWindow) {
    PrivateBus bus;
    if (!bus.Start())
        GTEST_SKIP() << "dbus-daemon is not available";
    Receiver receiver;
    x11::StatusNotifierTray tray(bus.Address());
    TrayIconData data{receiver.hwnd, 107, win::WM_USER + 1, 107, u"Drennock"};
    EXPECT_FALSE(tray.Add(data)) << "no watcher yet: no icon";

    FakeWatcher watcher(bus.Address());
    ASSERT_TRUE(tray.Add(data));
    const std::string name = tray.BusName(receiver.hwnd, 107);
    EXPECT_EQ(watcher.Registered(), std::vector<std::string>{name});
    EXPECT_FALSE(tray.Add(data)) << "one icon per window and id";

    GDBusConnection* panel = Connect(bus.Address());
    ASSERT_NE(panel, nullptr);
    GError* error = nullptr;
    data.sTip = u"Drennock \u2014 ready";
    EXPECT_TRUE(tray.Modify(data));
    GVariant* title = g_dbus_connection_call_sync(
        panel, name.c_str(), "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Title"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    ASSERT_NE(title, nullptr) << (error != nullptr ? error->message : "");
    GVariant* value = nullptr;
    g_variant_get(title, "(v)", &value);
    EXPECT_STREQ(g_variant_get_string(value, nullptr), "Drennock \u2014 ready");
    g_variant_unref(value);
    g_variant_unref(title);

    GVariant* done = g_dbus_connection_call_sync(
        panel, name.c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "ContextMenu",
        g_variant_new("(ii)", 10, 20), nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    ASSERT_NE(done, nullptr);
    g_variant_unref(done);
    ASSERT_TRUE(receiver.WaitForMessage());
    EXPECT_EQ(receiver.messages[0].wParam, 107u);
    EXPECT_EQ(receiver.messages[0].lParam, static_cast<LPARAM>(win::WM_RBUTTONUP));

    EXPECT_TRUE(tray.Remove(receiver.hwnd, 107));
    EXPECT_FALSE(tray.Remove(receiver.hwnd, 107));
    EXPECT_EQ(tray.BusName(receiver.hwnd, 107), "");
    g_dbus_connection_close_sync(panel, nullptr, nullptr);
    g_object_unref(panel);
}

TEST(StatusNotifierTray, NoBusMeansNoIcon) {
    x11::StatusNotifierTray tray("unix:path=/nonexistent/velmo-bus");
    Receiver receiver;
    EXPECT_FALSE(tray.Add(TrayIconData{receiver.hwnd, 1, win::WM_USER + 1, 1, u"x"}));
    EXPECT_FALSE(tray.Modify(TrayIconData{receiver.hwnd, 1, win::WM_USER + 1, 1, u"x"}));
}

// The display answers whether a panel took the icon, so the window knows it can hide in the tray.
TEST(StatusNotifierTray, TheX11DisplayReportsAnIconOnlyWhenAWatcherTookIt) {
    if (!testing::XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    PrivateBus bus;
    if (!bus.Start())
        GTEST_SKIP() << "dbus-daemon is not available";
    testing::XvfbServer server;
    ASSERT_TRUE(server.Start());
    auto display = X11Display::Open(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    win::testing_support::ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str());
    Receiver receiver;
    const TrayIconData data{receiver.hwnd, 107, win::WM_USER + 1, 107, u"Drennock"};

    EXPECT_FALSE(display->AddTrayIcon(data)) << "no watcher: no icon";
    EXPECT_TRUE(display->TrayIcons().empty());
    FakeWatcher watcher(bus.Address());
    EXPECT_TRUE(display->AddTrayIcon(data));
    EXPECT_TRUE(display->DeleteTrayIcon(receiver.hwnd, 107));
}

}  // namespace
}  // namespace dui
