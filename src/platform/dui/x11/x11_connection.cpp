// X connections whose break ends the program in its own way.
#include "platform/dui/x11/x11_connection.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/dui/x11/xlib_lost_lock.h"
#include "platform/win/program_stop.h"
#include "platform/win/trace.h"

namespace dui::x11 {

namespace {

struct Connection {
    std::string server;
    std::function<void()> onLost;
    std::atomic<bool> lost{false};
};

// The open connections' records, never destroyed: a connection may be closed while the process
// exits.
struct Registry {
    std::mutex mutex;
    std::map<::Display*, Connection*> connections;
};
Registry& Connections() {
    static auto* registry = new Registry;
    return *registry;
}

std::atomic<bool> g_anyLost{false};

// Xlib's own report of a broken connection is several lines; ours is one (below).
int QuietIoError(::Display*) {
    return 0;
}

// A refused request (say, a property set on a window that went meanwhile) costs that request
// only: Xlib's default would end the process from whichever thread read the error.
int TraceRequestError(::Display*, XErrorEvent* error) {
    win::Trace("X refused request %d.%d on 0x%lx (error %d)", error->request_code,
               error->minor_code, error->resourceid, error->error_code);
    return 0;
}

void OnBreak(::Display* display, void* data) {
    auto* connection = static_cast<Connection*>(data);
    if (!connection->lost.exchange(true)) {
        if (!g_anyLost.exchange(true)) {
            std::fprintf(stderr, "velmo: the connection to the X server \"%s\" was lost; ending\n",
                         connection->server.c_str());
        }
        if (connection->onLost)
            connection->onLost();
        else
            win::RequestProgramStop();
    }
    // Xlib keeps the display locked for the exit it expects, so any other thread's call would
    // wait for ever; released, their calls fail at once instead.
    XUnlockDisplay(display);
    RetakeDisplayLockAfterIoError(display);
}

}  // namespace

_XDisplay* OpenConnection(const char* name, std::function<void()> onLost) {
    static std::once_flag threadsInit;
    std::call_once(threadsInit, [] {
        XInitThreads();
        XSetIOErrorHandler(&QuietIoError);
        XSetErrorHandler(&TraceRequestError);
    });
    ::Display* display = XOpenDisplay(name);
    if (display == nullptr)
        return nullptr;
    auto* connection = new Connection;
    connection->server = DisplayString(display);
    connection->onLost = std::move(onLost);
    {
        Registry& registry = Connections();
        std::lock_guard lock(registry.mutex);
        registry.connections[display] = connection;
    }
    XSetIOErrorExitHandler(display, &OnBreak, connection);
    return display;
}

void CloseConnection(_XDisplay* display) {
    if (display == nullptr)
        return;
    Connection* connection = nullptr;
    {
        Registry& registry = Connections();
        std::lock_guard lock(registry.mutex);
        if (auto it = registry.connections.find(display); it != registry.connections.end()) {
            connection = it->second;
            registry.connections.erase(it);
        }
    }
    // A broken connection meets its break again here: its record goes only afterwards.
    XCloseDisplay(display);
    delete connection;
}

}  // namespace dui::x11
