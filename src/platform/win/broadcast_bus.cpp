// Session bus transport for registered messages: emits and receives the broadcast signal.
#include "platform/win/broadcast_bus.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/bus_listener.h"
#include "platform/win/trace.h"

namespace win {

namespace {

bool IsValidName(std::string_view name) {
    return !name.empty() && name.size() <= kBroadcastMaxNameBytes &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

// The connection and its listener. Kept out of the header so that users do not see sd-bus.
class BroadcastBus::Impl final : public BusListener {
  public:
    explicit Impl(Receiver onReceive) : m_onReceive(std::move(onReceive)) {}
    ~Impl() override;

    bool Open();
    using BusListener::StartListener;
    bool Send(const BroadcastSignal& signal);

  private:
    void Deliver() override;
    void ConfirmBeforeClose();

    static int OnMessage(sd_bus_message* message, void* self, sd_bus_error* error) noexcept;

    Receiver m_onReceive;
    std::vector<BroadcastSignal> m_received;  // under Lock(): filled while processing, emptied by
                                              // Deliver
};

BroadcastBus::BroadcastBus(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

BroadcastBus::~BroadcastBus() = default;

std::unique_ptr<BroadcastBus> BroadcastBus::Connect(Receiver onReceive) {
    std::unique_ptr<Impl> impl(new (std::nothrow) Impl(std::move(onReceive)));
    if (!impl) {
        return nullptr;
    }
    if (impl->Open()) {
        impl->StartListener();
    }
    return std::unique_ptr<BroadcastBus>(new (std::nothrow) BroadcastBus(std::move(impl)));
}

bool BroadcastBus::IsConnected() const {
    return m_impl->IsConnected();
}

bool BroadcastBus::Send(const BroadcastSignal& signal) {
    return m_impl->Send(signal);
}

std::string BroadcastBus::UniqueName() const {
    return m_impl->UniqueName();
}

std::string BroadcastBus::ErrorText() const {
    return m_impl->ErrorText();
}

bool BroadcastBus::Impl::Open() {
    // Without a receiver there is nothing to subscribe to.
    const SignalMatch match{.sender = nullptr,
                            .path = kBroadcastPath,
                            .interface = kBroadcastInterface,
                            .member = kBroadcastMember,
                            .handler = &Impl::OnMessage,
                            .userdata = this};
    return OpenBus(BusKind::kSession, m_onReceive ? &match : nullptr);
}

BroadcastBus::Impl::~Impl() {
    StopListener();
    std::lock_guard guard(Lock());
    if (BusLocked() != nullptr && IsConnected()) {
        ConfirmBeforeClose();
    }
}

bool BroadcastBus::Impl::Send(const BroadcastSignal& signal) {
    if (!IsValidName(signal.name)) {
        SetError("send", -EINVAL);
        return false;
    }
    std::lock_guard guard(Lock());
    if (!IsConnected()) {
        return true;
    }
    const int r = sd_bus_emit_signal(BusLocked(), kBroadcastPath, kBroadcastInterface,
                                     kBroadcastMember, kBroadcastSignature, signal.name.c_str(),
                                     static_cast<std::uint64_t>(signal.wParam),
                                     static_cast<std::int64_t>(signal.lParam));
    if (r < 0) {
        SetErrorLocked("send", r);
        if (r == -ENOTCONN || r == -ECONNRESET || r == -EPIPE) {
            // The bus went away under us: from here on we behave as if there never was one.
            SetDisconnected();
            return true;
        }
        return false;
    }
    // A full socket leaves the signal queued; the listener must start watching for POLLOUT.
    std::uint64_t queued = 0;
    if (sd_bus_get_n_queued_write(BusLocked(), &queued) >= 0 && queued > 0) {
        Wake();
    }
    return true;
}

void BroadcastBus::Impl::Deliver() {
    if (!m_onReceive) {
        return;
    }
    std::vector<BroadcastSignal> received;
    {
        std::lock_guard guard(Lock());
        received.swap(m_received);
    }
    for (const BroadcastSignal& signal : received) {
        try {
            m_onReceive(signal);
        } catch (...) {
            // A throwing receiver loses its signal but must not end the listener.
        }
    }
}

// A second copy of the program broadcasts and exits at once, so its signals must be out before
// we hang up. Written is not enough: the daemon echoes our own signals back (we subscribe to
// them), its write to a closed socket fails, and it then drops what it had not read of ours yet.
// It reads a connection's messages in order, so its answer to a ping means it has routed them all.
void BroadcastBus::Impl::ConfirmBeforeClose() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const int r = sd_bus_call_method(BusLocked(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus.Peer", "Ping", &error, nullptr, nullptr);
    sd_bus_error_free(&error);
    if (r < 0) {
        SetErrorLocked("confirm on close", r);
        Trace("broadcast: the bus daemon did not confirm our signals on close (errno %d)", -r);
    }
}

int BroadcastBus::Impl::OnMessage(sd_bus_message* message, void* self,
                                  sd_bus_error* /*error*/) noexcept {
    auto* bus = static_cast<Impl*>(self);
    const char* path = sd_bus_message_get_path(message);
    if (sd_bus_message_is_signal(message, kBroadcastInterface, kBroadcastMember) <= 0 ||
        path == nullptr || std::strcmp(path, kBroadcastPath) != 0 ||
        sd_bus_message_has_signature(message, kBroadcastSignature) <= 0) {
        return 0;
    }
    const char* sender = sd_bus_message_get_sender(message);
    if (sender != nullptr && bus->UniqueNameLocked() == sender) {
        return 0;
    }
    const char* name = nullptr;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    if (sd_bus_message_read(message, kBroadcastSignature, &name, &wParam, &lParam) < 0 ||
        name == nullptr || !IsValidName(name)) {
        return 0;
    }
    // The sender's process from the bus daemon, which a sender cannot forge.
    int senderPid = 0;
    sd_bus_creds* creds = nullptr;
    if (sd_bus_query_sender_creds(message, SD_BUS_CREDS_PID, &creds) >= 0) {
        pid_t pid = 0;
        if (sd_bus_creds_get_pid(creds, &pid) >= 0)
            senderPid = static_cast<int>(pid);
        sd_bus_creds_unref(creds);
    }
    try {
        bus->m_received.push_back(BroadcastSignal{name, static_cast<WPARAM>(wParam),
                                                  static_cast<LPARAM>(lParam), senderPid});
    } catch (const std::exception&) {
        // Out of memory: this signal is lost, the bus goes on.
    }
    return 0;
}

}  // namespace win
