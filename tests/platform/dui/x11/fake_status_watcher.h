// A status notifier watcher of the test's own on a given bus, as a panel runs one: it takes the
// name org.kde.StatusNotifierWatcher, remembers what registered and gives the name up when it
// goes. Served on a loop of its own.
#pragma once

#include <gio/gio.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dui::testing {

// Plays the desktop panel's part on a D-Bus bus, so that code which registers a tray item has
// someone to talk to. It uses a connection of its own, not the shared one. The constructor sets up
// the context, the object and the bus name on the calling thread, then hands the context to a
// worker thread that runs the loop. Registrations arrive on the worker and go into a list under a
// mutex, which Registered copies out. The destructor must stop the loop and join the worker before
// it releases anything.
inline GDBusConnection* Connect(const std::string& address) {
    return g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

class FakeWatcher {
  public:
    explicit FakeWatcher(const std::string& address) {
        m_context = g_main_context_new();
        m_loop = g_main_loop_new(m_context, FALSE);
        // GDBus delivers calls to the context that was the thread default at registration. Without
        // this push they would go to the caller's context, which the worker does not run.
        g_main_context_push_thread_default(m_context);
        m_connection = Connect(address);
        static const char* xml =
            "<node><interface name='org.kde.StatusNotifierWatcher'>"
            "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
            "</interface></node>";
        m_info = g_dbus_node_info_new_for_xml(xml, nullptr);
        static const GDBusInterfaceVTable vtable{&FakeWatcher::OnCall, nullptr, nullptr, {}};
        // Registered before the name is requested, so a client that sees the name appear finds the
        // object already there. The raw this means the watcher must outlive the connection.
        g_dbus_connection_register_object(m_connection, "/StatusNotifierWatcher",
                                          m_info->interfaces[0], &vtable, this, nullptr, nullptr);
        GVariant* r = g_dbus_connection_call_sync(
            m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 4u),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        if (r != nullptr)
            g_variant_unref(r);
        // Gives the context up before the worker starts, because only one thread can own it at a
        // time.
        g_main_context_pop_thread_default(m_context);
        m_thread = std::thread([this] {
            g_main_context_push_thread_default(m_context);
            g_main_loop_run(m_loop);
            g_main_context_pop_thread_default(m_context);
        });
    }
    ~FakeWatcher() {
        // Runs the quit inside the loop. A direct quit before the worker reached g_main_loop_run
        // would be lost; this one waits in the context until it runs.
        g_main_context_invoke(
            m_context,
            [](gpointer l) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(l));
                return G_SOURCE_REMOVE;
            },
            m_loop);
        m_thread.join();
        // The bus frees the name when the connection closes, so a later watcher can take it.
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
        // "&s" borrows the string from params, so the list must store its own copy.
        g_variant_get(params, "(&s)", &name);
        {
            std::lock_guard lock(self->m_mutex);
            self->m_registered.emplace_back(name);
        }
        // Replies only after the name is stored, so a caller that has its reply will find the item
        // in Registered.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    GDBusConnection* m_connection = nullptr;
    GDBusNodeInfo* m_info = nullptr;
    std::thread m_thread;
    // Guards m_registered, which the worker fills while the test thread reads it.
    std::mutex m_mutex;
    std::vector<std::string> m_registered;
};

}  // namespace dui::testing
