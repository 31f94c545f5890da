// A D-Bus connection served on a listener thread of its own: the part our bus clients share.
#pragma once

#include <systemd/sd-bus.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace win {

// Owns an sd-bus connection, one signal subscription, the listener thread and the descriptor that
// wakes it, and keeps the last failure as "operation: reason". A client derives from it: it
// handles its signals in the match handler (which runs under Lock(), inside ProcessLocked) and
// hands what it collected to its receiver in Deliver(), outside the lock. Internal to the bus
// clients in this folder; their headers do not show it.
//
// The listener calls the hooks of the derived object, so a derived destructor must call
// StopListener() before anything of its own goes away.
class BusListener {
  public:
    BusListener(const BusListener&) = delete;
    BusListener& operator=(const BusListener&) = delete;

    // True while the connection is up. Turns false for good when the bus goes away.
    [[nodiscard]] bool IsConnected() const { return m_connected; }
    // This connection's unique bus name (":1.42"), empty when not connected.
    [[nodiscard]] std::string UniqueName() const;
    // "operation: reason" of the last failure, empty when there was none.
    [[nodiscard]] std::string ErrorText() const;

  protected:
    enum class BusKind { kSession, kSystem };

    // The signals to subscribe to; a null sender matches any.
    struct SignalMatch {
        const char* sender = nullptr;
        const char* path = nullptr;
        const char* interface = nullptr;
        const char* member = nullptr;
        sd_bus_message_handler_t handler = nullptr;
        void* userdata = nullptr;
    };

    // What one round of processing left behind.
    enum class Batch { kIdle, kMore, kLost };

    BusListener() = default;
    // Stops the listener, closes the bus and the wake descriptor.
    virtual ~BusListener();

    // Connects (the session bus: DBUS_SESSION_BUS_ADDRESS, else the user bus; the system bus:
    // DBUS_SYSTEM_BUS_ADDRESS, else the default) and waits for the bus's greeting, so a socket
    // that does not speak D-Bus leaves us unconnected instead of half connected. Then subscribes
    // to `match` when given, synchronously: a signal sent after this returns is not missed.
    // False, with the error kept and nothing open, on any failure.
    bool OpenBus(BusKind kind, const SignalMatch* match);
    // Starts serving the open bus on the listener thread.
    void StartListener();
    // Stops and joins the listener; does nothing when it is not running.
    void StopListener();
    // Makes the listener look at the bus again (new output queued, or a stop).
    void Wake();

    // Guards the sd-bus connection, which is not thread-safe, and what derived clients keep for
    // the match handler.
    std::mutex& Lock() const { return m_lock; }
    // The connection, under Lock(); null when not connected.
    sd_bus* BusLocked() const { return m_bus; }
    const std::string& UniqueNameLocked() const { return m_uniqueName; }
    // Takes the client off the bus for good: it behaves as if there never was one.
    void SetDisconnected() { m_connected = false; }
    void SetError(std::string_view operation, int negErrno);
    void SetErrorLocked(std::string_view operation, int negErrno);

    // Runs sd_bus_process for one batch: a flood of messages must not keep the listener from
    // delivering or from seeing a stop. Under Lock().
    Batch ProcessBatchLocked();

    // Listener hooks. ProcessLocked runs under Lock(); Deliver right after it, outside the lock,
    // and also after the connection was lost, for what arrived before.
    virtual Batch ProcessLocked() { return ProcessBatchLocked(); }
    virtual void Deliver() {}

  private:
    void Listen();
    // A copy of one of the texts below, taken under the lock; empty when memory runs out.
    std::string CopyUnderLock(const std::string& text) const;

    mutable std::mutex m_lock;
    sd_bus* m_bus = nullptr;
    sd_bus_slot* m_match = nullptr;
    std::string m_uniqueName;
    std::string m_error;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_stop{false};
    int m_wakeFd = -1;  // eventfd: stop request, or new output for the listener to watch
    std::thread m_listener;
};

}  // namespace win
