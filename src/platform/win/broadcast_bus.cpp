// Session bus transport for registered messages: emits and receives the broadcast signal.
#include "platform/win/broadcast_bus.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace win {

namespace {

// A flood of incoming signals must not keep the listener from delivering or from seeing a stop.
constexpr int kMaxMessagesPerBatch = 256;

// Queued output gets this long to leave when the bus closes: a second copy of the program
// broadcasts and exits at once, and its signal must not die in our write queue.
constexpr std::chrono::milliseconds kCloseFlushLimit{1000};

bool IsValidName(std::string_view name) {
    return !name.empty() && name.size() <= kBroadcastMaxNameBytes &&
           name.find('\0') == std::string_view::npos;
}

// Milliseconds until an absolute CLOCK_MONOTONIC deadline in microseconds, as poll() takes them.
int PollTimeoutMs(std::uint64_t untilUsec) {
    if (untilUsec == UINT64_MAX) {
        return -1;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t nowUsec = static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
                                  static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
    if (untilUsec <= nowUsec) {
        return 0;
    }
    const std::uint64_t ms = (untilUsec - nowUsec + 999u) / 1000u;
    return ms > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

}  // namespace

// The connection and its listener. Kept out of the header so that users do not see sd-bus.
class BroadcastBus::Impl {
  public:
    explicit Impl(Receiver onReceive) : m_onReceive(std::move(onReceive)) {}
    ~Impl();

    bool Open();
    void StartListener();
    bool IsConnected() const { return m_connected; }
    bool Send(const BroadcastSignal& signal);
    std::string UniqueName() const;
    std::string ErrorText() const;

  private:
    // What one round of processing left behind.
    enum class Batch { kIdle, kMore, kLost };

    void Listen();
    Batch ProcessLocked();
    void Deliver();
    void Wake();
    void FlushBeforeClose();
    void SetError(std::string_view operation, int negErrno);
    void SetErrorLocked(std::string_view operation, int negErrno);

    static int OnMessage(sd_bus_message* message, void* self, sd_bus_error* error) noexcept;

    Receiver m_onReceive;
    // Guards the sd_bus connection, which is not thread-safe, and the fields below.
    mutable std::mutex m_lock;
    sd_bus* m_bus = nullptr;
    sd_bus_slot* m_match = nullptr;
    std::string m_uniqueName;
    std::string m_error;
    std::vector<BroadcastSignal> m_received;  // filled while processing, emptied by Deliver
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_stop{false};
    int m_wakeFd = -1;  // eventfd: stop request, or new output for the listener to watch
    std::thread m_listener;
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

void BroadcastBus::Impl::StartListener() {
    try {
        m_listener = std::thread(&Impl::Listen, this);
    } catch (const std::exception&) {
        std::lock_guard guard(m_lock);
        SetErrorLocked("start listener", -EAGAIN);
        m_connected = false;
    }
}

bool BroadcastBus::Impl::Open() {
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0) {
        SetError("eventfd", -errno);
        return false;
    }
    std::lock_guard guard(m_lock);
    int r = sd_bus_open_user(&m_bus);
    if (r < 0) {
        m_bus = nullptr;
        SetErrorLocked("connect to session bus", r);
        return false;
    }
    // Waits for the bus's greeting, so a bus that accepts the socket but does not speak D-Bus
    // leaves us inert instead of half connected.
    const char* unique = nullptr;
    r = sd_bus_get_unique_name(m_bus, &unique);
    if (r >= 0) {
        try {
            m_uniqueName = unique;
        } catch (const std::exception&) {
            r = -ENOMEM;
        }
    }
    if (r >= 0 && m_onReceive) {
        // Synchronous, so that a signal sent by anyone after Connect returns is not missed.
        try {
            const std::string rule = std::string("type='signal',path='") + kBroadcastPath +
                                     "',interface='" + kBroadcastInterface + "',member='" +
                                     kBroadcastMember + "'";
            r = sd_bus_add_match(m_bus, &m_match, rule.c_str(), &Impl::OnMessage, this);
        } catch (const std::exception&) {
            r = -ENOMEM;
        }
    }
    if (r < 0) {
        SetErrorLocked(m_uniqueName.empty() ? "hello" : "add match", r);
        m_match = sd_bus_slot_unref(m_match);
        m_bus = sd_bus_close_unref(m_bus);
        m_uniqueName.clear();
        return false;
    }
    m_connected = true;
    return true;
}

BroadcastBus::Impl::~Impl() {
    if (m_listener.joinable()) {
        m_stop = true;
        Wake();
        m_listener.join();
    }
    {
        std::lock_guard guard(m_lock);
        if (m_bus != nullptr && m_connected) {
            FlushBeforeClose();
        }
        m_match = sd_bus_slot_unref(m_match);
        m_bus = sd_bus_close_unref(m_bus);
    }
    if (m_wakeFd >= 0) {
        close(m_wakeFd);
    }
}

bool BroadcastBus::Impl::Send(const BroadcastSignal& signal) {
    if (!IsValidName(signal.name)) {
        SetError("send", -EINVAL);
        return false;
    }
    std::lock_guard guard(m_lock);
    if (!m_connected) {
        return true;
    }
    const int r = sd_bus_emit_signal(m_bus, kBroadcastPath, kBroadcastInterface, kBroadcastMember,
                                     kBroadcastSignature, signal.name.c_str(),
                                     static_cast<std::uint64_t>(signal.wParam),
                                     static_cast<std::int64_t>(signal.lParam));
    if (r < 0) {
        SetErrorLocked("send", r);
        if (r == -ENOTCONN || r == -ECONNRESET || r == -EPIPE) {
            // The bus went away under us: from here on we behave as if there never was one.
            m_connected = false;
            return true;
        }
        return false;
    }
    // A full socket leaves the signal queued; the listener must start watching for POLLOUT.
    std::uint64_t queued = 0;
    if (sd_bus_get_n_queued_write(m_bus, &queued) >= 0 && queued > 0) {
        Wake();
    }
    return true;
}

std::string BroadcastBus::Impl::UniqueName() const {
    std::lock_guard guard(m_lock);
    try {
        return m_uniqueName;
    } catch (const std::exception&) {
        return {};
    }
}

std::string BroadcastBus::Impl::ErrorText() const {
    std::lock_guard guard(m_lock);
    try {
        return m_error;
    } catch (const std::exception&) {
        return {};
    }
}

void BroadcastBus::Impl::Listen() {
    int busFd = -1;
    {
        std::lock_guard guard(m_lock);
        busFd = sd_bus_get_fd(m_bus);
    }
    while (!m_stop) {
        short events = 0;
        std::uint64_t until = UINT64_MAX;
        Batch batch = Batch::kIdle;
        {
            std::lock_guard guard(m_lock);
            batch = ProcessLocked();
            if (batch == Batch::kIdle) {
                const int e = sd_bus_get_events(m_bus);
                if (e < 0 || sd_bus_get_timeout(m_bus, &until) < 0) {
                    SetErrorLocked("sd_bus_get_events", e < 0 ? e : -EIO);
                    m_connected = false;
                    batch = Batch::kLost;
                }
                events = static_cast<short>(e);
            }
        }
        Deliver();
        if (batch == Batch::kLost) {
            return;
        }
        pollfd fds[2] = {{busFd, events, 0}, {m_wakeFd, POLLIN, 0}};
        const int timeout = batch == Batch::kMore ? 0 : PollTimeoutMs(until);
        if (poll(fds, 2, timeout) < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::lock_guard guard(m_lock);
            SetErrorLocked("poll", -errno);
            m_connected = false;
            return;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            while (read(m_wakeFd, &count, sizeof count) < 0 && errno == EINTR) {
            }
        }
    }
}

BroadcastBus::Impl::Batch BroadcastBus::Impl::ProcessLocked() {
    for (int i = 0; i < kMaxMessagesPerBatch; ++i) {
        const int r = sd_bus_process(m_bus, nullptr);
        if (r < 0) {
            SetErrorLocked("sd_bus_process", r);
            m_connected = false;
            return Batch::kLost;
        }
        if (r == 0) {
            return Batch::kIdle;
        }
    }
    return Batch::kMore;
}

void BroadcastBus::Impl::Deliver() {
    if (!m_onReceive) {
        return;
    }
    std::vector<BroadcastSignal> received;
    {
        std::lock_guard guard(m_lock);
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

void BroadcastBus::Impl::Wake() {
    const std::uint64_t one = 1;
    // EAGAIN means the counter is already non-zero: the listener wakes anyway.
    while (write(m_wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void BroadcastBus::Impl::FlushBeforeClose() {
    const auto deadline = std::chrono::steady_clock::now() + kCloseFlushLimit;
    for (;;) {
        std::uint64_t queued = 0;
        if (sd_bus_get_n_queued_write(m_bus, &queued) < 0 || queued == 0) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            SetErrorLocked("flush on close", -ETIMEDOUT);
            return;
        }
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now);
        if (sd_bus_process(m_bus, nullptr) < 0 ||
            sd_bus_wait(m_bus, static_cast<std::uint64_t>(left.count())) < 0) {
            return;
        }
    }
}

void BroadcastBus::Impl::SetError(std::string_view operation, int negErrno) {
    std::lock_guard guard(m_lock);
    SetErrorLocked(operation, negErrno);
}

void BroadcastBus::Impl::SetErrorLocked(std::string_view operation, int negErrno) {
    try {
        m_error.assign(operation);
        m_error += ": ";
        char buffer[128];
        // GNU strerror_r: thread-safe, returns the text (possibly not in buffer).
        m_error += strerror_r(-negErrno, buffer, sizeof buffer);
    } catch (const std::exception&) {
        m_error.clear();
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
    if (sender != nullptr && bus->m_uniqueName == sender) {
        return 0;
    }
    const char* name = nullptr;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    if (sd_bus_message_read(message, kBroadcastSignature, &name, &wParam, &lParam) < 0 ||
        name == nullptr || !IsValidName(name)) {
        return 0;
    }
    try {
        bus->m_received.push_back(
            BroadcastSignal{name, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)});
    } catch (const std::exception&) {
        // Out of memory: this signal is lost, the bus goes on.
    }
    return 0;
}

}  // namespace win
