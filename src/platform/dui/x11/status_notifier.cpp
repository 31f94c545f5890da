// StatusNotifierTray over GDBus.
#include "platform/dui/x11/status_notifier.h"

#include <gio/gio.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/thread_routine.h"
#include "platform/win/trace.h"

namespace dui::x11 {

namespace {

// Publishes each tray icon as an object on a D-Bus connection of its own, and turns calls from a
// panel into window messages. One thread runs a GLib loop. Add, Remove and the destructor hand it
// work through RunOn and wait, while bus calls and watcher news reach Item and OnWatcher on that
// same loop. Add connects, registers the object, claims a name and lists the icon. Register then
// offers the icon to the watcher, at once or when one appears. The item map is shared between
// threads under m_mutex, and an icon's data under the item's own mutex.
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

// What callers on the bus may use. The names here must match the ones OnCall and OnGet compare and
// the signals Modify sends, so a change to one side needs the other.
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewToolTip"/>
  </interface>
</node>)xml";

// Runs `job` on the thread that iterates `context` and waits for it: objects registered there
// have their calls served by that loop. The job goes over and its end comes back through our own
// lock: GLib's queue orders the two threads with futexes that ThreadSanitizer cannot see, and
// without the lock what the caller made before (an item) would look raced by the job.
void RunOn(GMainContext* context, const std::function<void()>& job) {
    struct Call {
        // Guards `job` and `done`. It is free while the job itself runs, so the job may take other
        // locks.
        std::mutex mutex;
        std::condition_variable finished;
        const std::function<void()>* job = nullptr;
        bool done = false;
    } call;
    {
        std::lock_guard lock(call.mutex);
        call.job = &job;
    }
    // On the thread that already runs the context GLib calls the function at once, so `done` is
    // set before the wait below and nothing hangs. From another thread it is queued, even when the
    // loop has not started yet. Once the loop has quit nobody would run it and the wait would not
    // end.
    g_main_context_invoke(
        context,
        [](gpointer p) -> gboolean {
            auto* c = static_cast<Call*>(p);
            const std::function<void()>* handed = nullptr;
            {
                std::lock_guard lock(c->mutex);
                handed = c->job;
            }
            (*handed)();
            // Notified under the lock: the caller may free `c` as soon as it sees `done`.
            std::lock_guard lock(c->mutex);
            c->done = true;
            c->finished.notify_one();
            return G_SOURCE_REMOVE;
        },
        &call);
    // `call` lives on this stack frame, so the function may not return before the job has reported
    // its end.
    std::unique_lock lock(call.mutex);
    call.finished.wait(lock, [&call] { return call.done; });
}

// A session bus is there when the environment names it or the runtime folder holds its socket.
// Asking GIO without one would make it start a bus of its own through X.
bool SessionBusAnnounced() {
    // A variable that is set but empty counts as absent, and the socket is looked for instead.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == 0)
        return false;
    // With XDG_RUNTIME_DIR=/run/user/1000 this looks for /run/user/1000/bus. Only its existence is
    // tested; whether a bus answers there shows when Add connects.
    const std::string socket = std::string(runtime) + "/bus";
    return access(socket.c_str(), F_OK) == 0;
}

// Parsed on first use and kept for the life of the process, so every item registers with the same
// interface description.
GDBusNodeInfo* NodeInfo() {
    static GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return info;
}

}  // namespace

// One icon on the bus. The map in the tray owns it through a shared_ptr, while the object
// registration holds only a raw pointer to it. That is why the tray hands the release over to the
// loop's thread, where the calls using that pointer run.
struct StatusNotifierTray::Item {
    GDBusConnection* connection = nullptr;
    // Zero means that no object is registered; GDBus hands out ids above zero.
    guint registration = 0;
    std::string busName;
    // Guards `data`, which Modify replaces on its caller's thread while OnCall and OnGet read it
    // on the loop's.
    std::mutex mutex;
    TrayIconData data;
    // The watcher now present took the item: a panel can show it.
    std::atomic<bool> registered{false};

    // Copes with an item that Add gave up halfway: no connection, or a connection without an
    // object. The object goes before the connection it is registered on. Closing the connection
    // also makes the bus drop the item's name, so no separate release is needed.
    ~Item() {
        if (connection != nullptr) {
            if (registration != 0)
                g_dbus_connection_unregister_object(connection, registration);
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
    }

    // Maps the method to a mouse message and posts it with the icon's id as wParam. For an icon
    // with uID 7, Activate posts (uCallbackMessage, 7, WM_LBUTTONUP) to its window. The x and y
    // arguments are not passed on. Scroll matches no branch, so `mouse` stays 0 and nothing is
    // posted.
    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                       const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                       gpointer user) {
        auto* self = static_cast<Item*>(user);
        UINT mouse = 0;
        if (g_strcmp0(method, "Activate") == 0)
            mouse = win::WM_LBUTTONUP;
        else if (g_strcmp0(method, "SecondaryActivate") == 0)
            mouse = win::WM_MBUTTONUP;
        else if (g_strcmp0(method, "ContextMenu") == 0)
            mouse = win::WM_RBUTTONUP;
        if (mouse != 0) {
            // Copied under the lock and posted after it, so the item's mutex is not held during
            // the call into the window code.
            TrayIconData data;
            {
                std::lock_guard lock(self->mutex);
                data = self->data;
            }
            win::PostMessage(data.hWnd, data.uCallbackMessage, data.uID, mouse);
        }
        // Every method is answered, Scroll too, since the panel may be waiting for the reply. The
        // call also consumes the invocation, which must not be touched afterwards.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    // Answers property reads from the current data. The tip text serves as both Title and ToolTip,
    // which is why Modify announces both. The returned variants are floating, and GDBus takes them
    // over.
    static GVariant* OnGet(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                           const gchar* property, GError**, gpointer user) {
        auto* self = static_cast<Item*>(user);
        std::string tip;
        {
            std::lock_guard lock(self->mutex);
            tip = self->data.sTip.ToUtf8();
        }
        if (g_strcmp0(property, "Category") == 0)
            return g_variant_new_string("ApplicationStatus");
        if (g_strcmp0(property, "Id") == 0)
            return g_variant_new_string("velmo");
        if (g_strcmp0(property, "Title") == 0)
            return g_variant_new_string(tip.c_str());
        if (g_strcmp0(property, "Status") == 0)
            return g_variant_new_string("Active");
        if (g_strcmp0(property, "IconName") == 0)
            return g_variant_new_string(kIconName);
        if (g_strcmp0(property, "ItemIsMenu") == 0)
            return g_variant_new_boolean(FALSE);
        if (g_strcmp0(property, "ToolTip") == 0) {
            // The "@" takes a finished variant for the picture list. The list is empty, so its
            // element type has to be spelled out, as there is no child to take it from. The tip
            // goes into the title field and the body stays empty.
            return g_variant_new("(s@a(iiay)ss)", kIconName,
                                 g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0),
                                 tip.c_str(), "");
        }
        // Not reached for the seven properties declared in the XML, which all have a branch above.
        // A property added there needs one here as well.
        return nullptr;
    }
};

// The context and the loop exist before the thread starts, so Add can queue work as soon as the
// constructor returns.
StatusNotifierTray::StatusNotifierTray(std::string busAddress) : m_address(std::move(busAddress)) {
    auto* context = g_main_context_new();
    auto* loop = g_main_loop_new(context, FALSE);
    m_context = context;
    m_loop = loop;
    m_thread = std::thread([context, loop] {
        // GDBus delivers calls, replies and name changes to the context that is the thread's
        // default when they are set up. Without this push they would go to the global default
        // context, which this loop does not run.
        g_main_context_push_thread_default(context);
        win::RunThreadRoutine("tray icon loop", [loop] { g_main_loop_run(loop); });
        g_main_context_pop_thread_default(context);
    });
}

StatusNotifierTray::~StatusNotifierTray() {
    std::map<std::pair<HWND, UINT>, std::shared_ptr<Item>> items;
    {
        std::lock_guard lock(m_mutex);
        // Moved out under the lock and destroyed without it. OnWatcher takes m_mutex on the loop's
        // thread, so holding it while waiting in RunOn could block both threads for ever.
        items.swap(m_items);
    }
    // The watch and the items go on the loop's thread, where their calls run, so none is cut
    // off halfway.
    RunOn(static_cast<GMainContext*>(m_context), [&] {
        EndWatch();
        items.clear();
    });
    auto* loop = static_cast<GMainLoop*>(m_loop);
    auto* context = static_cast<GMainContext*>(m_context);
    // Quit from inside the loop, so a quit before the loop started is not lost.
    g_main_context_invoke(
        context,
        [](gpointer l) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(l));
            return G_SOURCE_REMOVE;
        },
        loop);
    if (m_thread.joinable())
        m_thread.join();
    // Released only after the join, because the thread uses both until it ends.
    g_main_loop_unref(loop);
    g_main_context_unref(context);
}

// Builds the item step by step and lists it only when all steps have worked; a failure traces one
// line, drops the item and returns false. The caller's thread waits during the whole of it.
bool StatusNotifierTray::Add(const TrayIconData& data) {
    // An address given to the constructor skips this test and is simply tried.
    if (m_address.empty() && !SessionBusAnnounced()) {
        win::Trace("tray: no session bus; no icon");
        return false;
    }
    const auto key = std::make_pair(data.hWnd, data.uID);
    {
        std::lock_guard lock(m_mutex);
        if (m_items.count(key) != 0)
            return false;
    }
    auto item = std::make_shared<Item>();
    item->data = data;
    // GLib wants this null on entry to each call. It stays so because each step runs only if the
    // one before it succeeded.
    GError* error = nullptr;
    // Calls to the item are served on the tray's own loop, so it is made there.
    RunOn(static_cast<GMainContext*>(m_context), [&] {
        if (m_address.empty()) {
            // Looks up the address and opens a private connection rather than sharing the
            // process-wide one: every icon uses the same object path, and one connection accepts
            // that path and interface only once.
            gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
            if (address != nullptr) {
                item->connection = g_dbus_connection_new_for_address_sync(
                    address,
                    static_cast<GDBusConnectionFlags>(
                        G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                    nullptr, nullptr, &error);
                g_free(address);
            }
        } else {
            item->connection = g_dbus_connection_new_for_address_sync(
                m_address.c_str(),
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &error);
        }
        if (item->connection != nullptr) {
            // The empty third slot is the property setter; all properties in the XML are
            // read-only.
            static const GDBusInterfaceVTable vtable{&Item::OnCall, &Item::OnGet, nullptr, {}};
            item->registration = g_dbus_connection_register_object(
                item->connection, kItemPath, NodeInfo()->interfaces[0], &vtable, item.get(),
                nullptr, &error);
        }
    });
    if (item->connection == nullptr || item->registration == 0) {
        win::Trace("tray: no session bus (%s); no icon", error != nullptr ? error->message : "");
        g_clear_error(&error);
        // Released on the loop's thread, like every item that may have an object registered there.
        RunOn(static_cast<GMainContext*>(m_context), [&] { item.reset(); });
        return false;
    }
    int serial = 0;
    {
        std::lock_guard lock(m_mutex);
        // A number is used up even if the steps after it fail, so a later icon of this tray does
        // not get the same name.
        serial = ++m_counter;
    }
    // In process 4242 the first icon becomes org.kde.StatusNotifierItem-4242-1.
    item->busName =
        "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(serial);
    // Comes after the object is registered, so whoever sees the name can already call the item.
    // The call blocks for at most 2000 ms.
    GVariant* owned = g_dbus_connection_call_sync(
        item->connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", item->busName.c_str(), 4u /* do not queue */),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    if (owned != nullptr)
        g_variant_unref(owned);
    if (owned == nullptr) {
        win::Trace("tray: no bus name (%s); no icon", error != nullptr ? error->message : "");
        g_clear_error(&error);
        RunOn(static_cast<GMainContext*>(m_context), [&] { item.reset(); });
        return false;
    }
    // The watch, the list and the registrations change on the loop's thread only, so a watcher
    // that appears meanwhile takes the item exactly once.
    RunOn(static_cast<GMainContext*>(m_context), [&] {
        StartWatch();
        {
            std::lock_guard lock(m_mutex);
            m_items[key] = item;
        }
        // Covers an icon added while the watch already runs and knows a watcher. With the first
        // icon the watch has only just begun and this is still false; OnWatcher registers the icon
        // once the name is reported.
        if (m_bWatcherPresent)
            Register(item);
    });
    return true;
}

// `registered` is atomic because the loop's thread sets it from the watcher's answer without
// holding m_mutex.
bool StatusNotifierTray::IsShown(HWND hWnd, UINT uID) const {
    std::lock_guard lock(m_mutex);
    auto it = m_items.find(std::make_pair(hWnd, uID));
    return it != m_items.end() && it->second->registered;
}

// Runs with every Add but does its work once. If it fails, the icon is still kept and Add still
// succeeds, and since m_watchConnection stays null the next Add tries again. The watch has a
// connection of its own, so removing an icon cannot end it.
void StatusNotifierTray::StartWatch() {
    if (m_watchConnection != nullptr)
        return;
    GError* error = nullptr;
    GDBusConnection* connection = nullptr;
    gchar* address = m_address.empty()
                         ? g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error)
                         : g_strdup(m_address.c_str());
    if (address != nullptr) {
        connection = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        g_free(address);
    }
    if (connection == nullptr) {
        win::Trace("tray: the panel cannot be followed (%s)",
                   error != nullptr ? error->message : "");
        g_clear_error(&error);
        return;
    }
    m_watchConnection = connection;
    // The watcher's name owner comes and goes with the panel (NameOwnerChanged); the callbacks
    // run on this loop.
    m_watchId = g_bus_watch_name_on_connection(
        connection, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, gpointer self) {
            static_cast<StatusNotifierTray*>(self)->OnWatcher(true);
        },
        [](GDBusConnection*, const gchar*, gpointer self) {
            static_cast<StatusNotifierTray*>(self)->OnWatcher(false);
        },
        this, nullptr);
}

// Stops the name callbacks first, then cancels registrations still unanswered, then closes the
// connection. Each part is skipped if it was never made, so a tray without icons passes through
// unharmed.
void StatusNotifierTray::EndWatch() {
    if (m_watchId != 0)
        g_bus_unwatch_name(m_watchId);
    m_watchId = 0;
    if (m_cancel != nullptr) {
        g_cancellable_cancel(static_cast<GCancellable*>(m_cancel));
        g_object_unref(m_cancel);
        m_cancel = nullptr;
    }
    if (m_watchConnection != nullptr) {
        auto* connection = static_cast<GDBusConnection*>(m_watchConnection);
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
        m_watchConnection = nullptr;
    }
}

// Counts every coming and going, so that an answer can be matched to the watcher it was asked of.
// Example: a watcher appears (generation 1) and is asked, then goes (generation 2); its late
// answer still carries 1 and is ignored.
void StatusNotifierTray::OnWatcher(bool present) {
    ++m_nWatcherGeneration;
    m_bWatcherPresent = present;
    win::Trace("tray: the status notifier watcher %s", present ? "is there" : "went");
    std::vector<std::shared_ptr<Item>> items;
    {
        std::lock_guard lock(m_mutex);
        for (auto& [key, item] : m_items) {
            // Cleared in both cases: without a watcher nothing is shown, and a new one has yet to
            // accept the item.
            item->registered = false;
            items.push_back(item);
        }
    }
    // A new watcher knows none of our items.
    if (present) {
        for (const std::shared_ptr<Item>& item : items)
            Register(item);
    }
}

void StatusNotifierTray::Register(const std::shared_ptr<Item>& item) {
    // One cancellable serves all registrations until EndWatch cancels them together.
    if (m_cancel == nullptr)
        m_cancel = g_cancellable_new();
    // Asked without waiting: the answer comes on this loop, which also serves the item's calls
    // (a watcher may ask the item before it answers). An answer from a watcher that has gone
    // meanwhile counts for nothing.
    struct Asked {
        StatusNotifierTray* tray;
        // Weak, so that a pending answer does not keep a removed icon alive.
        std::weak_ptr<Item> item;
        unsigned generation;
    };
    // Passes the item's bus name; the watcher finds the object there under the usual path. The
    // flag keeps the bus from launching a watcher just for this call. Any reply that is not an
    // error within 2000 ms counts as acceptance.
    g_dbus_connection_call(
        item->connection, kWatcherName, "/StatusNotifierWatcher", kWatcherName,
        "RegisterStatusNotifierItem", g_variant_new("(s)", item->busName.c_str()), nullptr,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, static_cast<GCancellable*>(m_cancel),
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // Takes back the `new Asked` below, so it is freed on each way out.
            const std::unique_ptr<Asked> asked(static_cast<Asked*>(data));
            GError* error = nullptr;
            GVariant* reply =
                g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (reply == nullptr) {
                // Cancelling is how EndWatch ends these calls, so it is not worth a trace.
                if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
                    win::Trace("tray: the watcher did not take the icon (%s)", error->message);
                g_clear_error(&error);
                return;
            }
            g_variant_unref(reply);
            const std::shared_ptr<Item> taken = asked->item.lock();
            // The item is tested first, so the tray is looked at only while the item still exists.
            if (taken && asked->generation == asked->tray->m_nWatcherGeneration)
                taken->registered = true;
        },
        new Asked{this, item, m_nWatcherGeneration});
}

// Replaces the data, then tells the panel. The signals carry no values: a panel that cares reads
// Title and ToolTip again through OnGet, so the data must be stored before they go out.
bool StatusNotifierTray::Modify(const TrayIconData& data) {
    std::shared_ptr<Item> item;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_items.find(std::make_pair(data.hWnd, data.uID));
        if (it == m_items.end())
            return false;
        item = it->second;
    }
    {
        std::lock_guard lock(item->mutex);
        item->data = data;
    }
    for (const char* signal : {"NewTitle", "NewToolTip"})
        g_dbus_connection_emit_signal(item->connection, nullptr, kItemPath, kItemInterface, signal,
                                      nullptr, nullptr);
    return true;
}

// Takes the icon off the list first, so OnWatcher can no longer pick it up, then drops it on the
// loop's thread and waits. m_mutex is released before that wait for the same reason as in the
// destructor.
bool StatusNotifierTray::Remove(HWND hWnd, UINT uID) {
    std::shared_ptr<Item> item;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_items.find(std::make_pair(hWnd, uID));
        if (it == m_items.end())
            return false;
        item = std::move(it->second);
        m_items.erase(it);
    }
    RunOn(static_cast<GMainContext*>(m_context), [&] { item.reset(); });
    return true;
}

// Gives the name from the moment Add has listed the icon, whether or not a watcher has taken it.
std::string StatusNotifierTray::BusName(HWND hWnd, UINT uID) const {
    std::lock_guard lock(m_mutex);
    auto it = m_items.find(std::make_pair(hWnd, uID));
    return it == m_items.end() ? std::string{} : it->second->busName;
}

}  // namespace dui::x11
