// logind's PrepareForSleep signal on the system bus, checked against the name's owner.
#include "platform/win/sleep_notice.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/trace.h"
#include "platform/win/window.h"

namespace win {

namespace {

// A flood of signals must not keep the listener from delivering or from seeing a stop.
constexpr int kMaxMessagesPerBatch = 256;
// The bus daemon answers the owner question itself; a hung one must not hold the stop long.
constexpr std::uint64_t kOwnerQueryTimeoutUsec = 2'000'000;

}  // namespace

class SleepNotice::Impl {
  public:
    explicit Impl(Receiver onNotice) : m_onNotice(std::move(onNotice)) {}
    ~Impl();

    bool Open();
    void StartListener();
    bool IsListening() const { return m_listening; }
    std::string ErrorText() const;

  private:
    // A signal as received, before its sender is checked.
    struct Candidate {
        std::string sender;
        bool suspending = false;
    };

    void Listen();
    // Processes what the bus has; false when the connection is lost.
    bool ProcessLocked(bool& more);
    // Keeps the candidates whose sender owns logind's name.
    std::vector<bool> CheckSendersLocked(std::vector<Candidate>& candidates);
    void SetErrorLocked(std::string_view operation, int negErrno);

    static int OnSignal(sd_bus_message* message, void* self, sd_bus_error* error) noexcept;

    Receiver m_onNotice;
    // Guards the sd_bus connection, which is not thread-safe, and the fields below.
    mutable std::mutex m_lock;
    sd_bus* m_bus = nullptr;
    sd_bus_slot* m_match = nullptr;
    std::string m_error;
    std::vector<Candidate> m_candidates;
    std::atomic<bool> m_listening{false};
    std::atomic<bool> m_stop{false};
    int m_wakeFd = -1;
    std::thread m_listener;
};

SleepNotice::SleepNotice(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

SleepNotice::~SleepNotice() = default;

std::unique_ptr<SleepNotice> SleepNotice::Start(Receiver onNotice) {
    std::unique_ptr<Impl> impl(new (std::nothrow) Impl(std::move(onNotice)));
    if (!impl)
        return nullptr;
    if (impl->Open())
        impl->StartListener();
    return std::unique_ptr<SleepNotice>(new (std::nothrow) SleepNotice(std::move(impl)));
}

bool SleepNotice::IsListening() const {
    return m_impl->IsListening();
}

std::string SleepNotice::ErrorText() const {
    return m_impl->ErrorText();
}

bool SleepNotice::Impl::Open() {
    std::lock_guard guard(m_lock);
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0) {
        SetErrorLocked("eventfd", -errno);
        return false;
    }
    int r = sd_bus_open_system(&m_bus);
    if (r < 0) {
        m_bus = nullptr;
        SetErrorLocked("connect to system bus", r);
        return false;
    }
    // Waits for the greeting, so a socket that does not speak D-Bus leaves us inert.
    const char* unique = nullptr;
    r = sd_bus_get_unique_name(m_bus, &unique);
    if (r >= 0) {
        // The daemon routes only logind's own signals to us; the owner check on receipt stays,
        // since the name can change hands between emission and delivery.
        std::string rule;
        try {
            rule = std::string("type='signal',sender='") + kLogindBusName + "',path='" +
                   kLogindPath + "',interface='" + kLogindManagerInterface + "',member='" +
                   kPrepareForSleepMember + "'";
        } catch (const std::exception&) {
            r = -ENOMEM;
        }
        if (r >= 0)
            r = sd_bus_add_match(m_bus, &m_match, rule.c_str(), &Impl::OnSignal, this);
    }
    if (r < 0) {
        SetErrorLocked(unique == nullptr ? "hello" : "add match", r);
        m_match = sd_bus_slot_unref(m_match);
        m_bus = sd_bus_close_unref(m_bus);
        return false;
    }
    sd_bus_set_method_call_timeout(m_bus, kOwnerQueryTimeoutUsec);
    m_listening = true;
    return true;
}

void SleepNotice::Impl::StartListener() {
    try {
        m_listener = std::thread(&Impl::Listen, this);
    } catch (const std::exception&) {
        std::lock_guard guard(m_lock);
        SetErrorLocked("start listener", -EAGAIN);
        m_listening = false;
    }
}

SleepNotice::Impl::~Impl() {
    if (m_listener.joinable()) {
        m_stop = true;
        const std::uint64_t one = 1;
        while (write(m_wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
        }
        m_listener.join();
    }
    std::lock_guard guard(m_lock);
    m_match = sd_bus_slot_unref(m_match);
    m_bus = sd_bus_close_unref(m_bus);
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

std::string SleepNotice::Impl::ErrorText() const {
    std::lock_guard guard(m_lock);
    try {
        return m_error;
    } catch (const std::exception&) {
        return {};
    }
}

void SleepNotice::Impl::Listen() {
    int busFd = -1;
    {
        std::lock_guard guard(m_lock);
        busFd = sd_bus_get_fd(m_bus);
    }
    while (!m_stop) {
        std::vector<bool> notices;
        bool more = false;
        short events = 0;
        {
            std::lock_guard guard(m_lock);
            bool alive = ProcessLocked(more);
            if (alive && !m_candidates.empty()) {
                std::vector<Candidate> candidates;
                candidates.swap(m_candidates);
                notices = CheckSendersLocked(candidates);
                // The owner query may have read further messages into the queue, which the bus
                // descriptor no longer announces.
                more = true;
            }
            if (alive && !more) {
                const int e = sd_bus_get_events(m_bus);
                if (e < 0) {
                    SetErrorLocked("sd_bus_get_events", e);
                    alive = false;
                }
                events = static_cast<short>(e);
            }
            if (!alive) {
                m_listening = false;
                return;
            }
        }
        for (const bool suspending : notices) {
            if (m_onNotice)
                m_onNotice(suspending);
        }
        pollfd fds[2] = {{busFd, events, 0}, {m_wakeFd, POLLIN, 0}};
        if (poll(fds, 2, more ? 0 : -1) < 0 && errno != EINTR) {
            std::lock_guard guard(m_lock);
            SetErrorLocked("poll", -errno);
            m_listening = false;
            return;
        }
    }
}

bool SleepNotice::Impl::ProcessLocked(bool& more) {
    more = false;
    for (int i = 0; i < kMaxMessagesPerBatch; ++i) {
        const int r = sd_bus_process(m_bus, nullptr);
        if (r < 0) {
            SetErrorLocked("sd_bus_process", r);
            return false;
        }
        if (r == 0)
            return true;
    }
    more = true;
    return true;
}

std::vector<bool> SleepNotice::Impl::CheckSendersLocked(std::vector<Candidate>& candidates) {
    std::vector<bool> accepted;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const char* owner = nullptr;
    // No owner (logind not running) means no signal is genuine.
    const int r = sd_bus_call_method(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "GetNameOwner", &error, &reply, "s",
                                     kLogindBusName);
    if (r >= 0 && sd_bus_message_read(reply, "s", &owner) >= 0 && owner != nullptr) {
        for (const Candidate& candidate : candidates) {
            if (candidate.sender == owner) {
                try {
                    accepted.push_back(candidate.suspending);
                } catch (const std::exception&) {
                }
            } else {
                Trace("sleep notice: PrepareForSleep from %s, not from logind (%s); ignored",
                      candidate.sender.c_str(), owner);
            }
        }
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return accepted;
}

void SleepNotice::Impl::SetErrorLocked(std::string_view operation, int negErrno) {
    try {
        m_error.assign(operation);
        m_error += ": ";
        char buffer[128];
        m_error += strerror_r(-negErrno, buffer, sizeof buffer);
    } catch (const std::exception&) {
        m_error.clear();
    }
}

int SleepNotice::Impl::OnSignal(sd_bus_message* message, void* self, sd_bus_error*) noexcept {
    auto* impl = static_cast<Impl*>(self);
    const char* path = sd_bus_message_get_path(message);
    const char* sender = sd_bus_message_get_sender(message);
    if (sd_bus_message_is_signal(message, kLogindManagerInterface, kPrepareForSleepMember) <= 0 ||
        path == nullptr || std::strcmp(path, kLogindPath) != 0 || sender == nullptr ||
        sd_bus_message_has_signature(message, "b") <= 0) {
        return 0;
    }
    int suspending = 0;
    if (sd_bus_message_read(message, "b", &suspending) < 0)
        return 0;
    try {
        impl->m_candidates.push_back(Candidate{sender, suspending != 0});
    } catch (const std::exception&) {
        // Out of memory: this notice is lost, the listener goes on.
    }
    return 0;
}

namespace {

struct ProcessNotice {
    std::mutex mutex;
    std::unique_ptr<SleepNotice> notice;
};

ProcessNotice& Process() {
    static auto* process = new ProcessNotice;
    return *process;
}

}  // namespace

bool ConnectSleepNotice() {
    auto notice = SleepNotice::Start([](bool suspending) {
        const WPARAM event = suspending ? PBT_APMSUSPEND : PBT_APMRESUMEAUTOMATIC;
        for (HWND hwnd : GetTopLevelWindows())
            PostMessage(hwnd, WM_POWERBROADCAST, event, 0);
    });
    if (notice && !notice->IsListening())
        Trace("sleep notice: no system bus (%s)", notice->ErrorText().c_str());
    const bool listening = notice && notice->IsListening();
    // The previous listener, if any, is stopped outside the lock.
    std::unique_ptr<SleepNotice> previous;
    {
        ProcessNotice& process = Process();
        std::lock_guard guard(process.mutex);
        previous = std::exchange(process.notice, std::move(notice));
    }
    return listening;
}

void DisconnectSleepNotice() {
    std::unique_ptr<SleepNotice> notice;
    {
        ProcessNotice& process = Process();
        std::lock_guard guard(process.mutex);
        notice = std::move(process.notice);
    }
}

}  // namespace win
