// Registered window messages exchanged with other applications as D-Bus session bus signals.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/win/types.h"

namespace win {

// Wire format. One broadcast is one signal, sent without a destination:
//   object path  /org/velmo/Broadcast
//   interface    org.velmo.Broadcast
//   member       Message
//   signature    "stx": the message's registered name, wParam as uint64, lParam as int64
// Any program on the session bus can take part with the standard tools, for example:
//   dbus-send --session --type=signal /org/velmo/Broadcast org.velmo.Broadcast.Message
//             string:VELMO_DrennockTessaloom_001 uint64:0 int64:1       (one command line)
//   dbus-monitor --session "type='signal',interface='org.velmo.Broadcast'"
// Names are 1..255 bytes; signals with another signature or a name outside that range are
// dropped on receipt.
inline constexpr const char* kBroadcastPath = "/org/velmo/Broadcast";
inline constexpr const char* kBroadcastInterface = "org.velmo.Broadcast";
inline constexpr const char* kBroadcastMember = "Message";
inline constexpr const char* kBroadcastSignature = "stx";
inline constexpr std::size_t kBroadcastMaxNameBytes = 255;

static_assert(sizeof(WPARAM) <= 8 && sizeof(LPARAM) <= 8, "parameters must fit the wire types");

// One registered message as it travels between applications: by name, since the numeric id a
// name maps to differs from process to process.
struct BroadcastSignal {
    std::string name;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // On receipt: the sending process as the bus daemon knows it, 0 when it could not tell.
    // Not part of the wire format, and not compared.
    int senderPid = 0;
    friend bool operator==(const BroadcastSignal& a, const BroadcastSignal& b) {
        return a.name == b.name && a.wParam == b.wParam && a.lParam == b.lParam;
    }
};

// A session bus connection that emits broadcast signals and hands those of other processes to a
// receiver. The transport under the kernel's BroadcastSystemMessage and registered-message
// delivery. Without a reachable session bus the object is inert: sending succeeds and does
// nothing, nothing is received. Thread-safe: Send may be called from any thread. Not to be used
// across fork(): a child connects anew.
class BroadcastBus {
  public:
    using Receiver = std::function<void(const BroadcastSignal&)>;

    // Connects to the session bus (DBUS_SESSION_BUS_ADDRESS when set, otherwise the user bus)
    // and serves it on a thread of its own. When a receiver is given it runs on that thread, one
    // signal at a time in arrival order, never for this connection's own signals; it may call
    // Send but must not destroy the bus.
    // Returns null only when memory runs out; any other failure gives an inert bus whose
    // ErrorText() tells why.
    [[nodiscard]] static std::unique_ptr<BroadcastBus> Connect(Receiver onReceive);

    // Stops and joins the listener, then waits until the bus daemon has taken every signal sent,
    // so that a process may exit right after its last Send.
    ~BroadcastBus();

    BroadcastBus(const BroadcastBus&) = delete;
    BroadcastBus& operator=(const BroadcastBus&) = delete;

    // True while the bus connection is up. Turns false for good when the bus goes away; the
    // object is inert from then on.
    [[nodiscard]] bool IsConnected() const;

    // Emits the signal. Returns false when the name is empty, longer than
    // kBroadcastMaxNameBytes or holds a NUL, or when the connected bus refuses the message
    // (invalid UTF-8, out of memory); true otherwise, including on an inert bus.
    [[nodiscard]] bool Send(const BroadcastSignal& signal);

    // This connection's unique bus name (":1.42"), empty when inert.
    [[nodiscard]] std::string UniqueName() const;

    // "operation: reason" of the last failure, empty when there was none.
    [[nodiscard]] std::string ErrorText() const;

  private:
    class Impl;
    explicit BroadcastBus(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

}  // namespace win
