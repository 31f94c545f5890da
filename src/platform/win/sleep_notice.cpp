// logind's PrepareForSleep signal on the system bus, checked against the name's owner.
#include "platform/win/sleep_notice.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/bus_listener.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/trace.h"
#include "platform/win/window.h"

namespace win {

namespace {

// The bus daemon answers the owner question itself; a hung one must not hold the stop long.
constexpr std::uint64_t kOwnerQueryTimeoutUsec = 2'000'000;

}  // namespace

class SleepNotice::Impl final : public BusListener {
  public:
    explicit Impl(Receiver onNotice) : m_onNotice(std::move(onNotice)) {}
    ~Impl() override { StopListener(); }

    bool Open();
    using BusListener::StartListener;

  private:
    // A signal as received, before its sender is checked.
    struct Candidate {
        std::string sender;
        bool suspending = false;
    };

    Batch ProcessLocked() override;
    void Deliver() override;
    // Keeps the candidates whose sender owns logind's name.
    std::vector<bool> CheckSendersLocked(const std::vector<Candidate>& candidates);

    static int OnSignal(sd_bus_message* message, void* self, sd_bus_error* error) noexcept;

    Receiver m_onNotice;
    std::vector<Candidate> m_candidates;  // under Lock(), filled while processing
    std::vector<bool> m_notices;          // checked, for Deliver; on the listener thread only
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
    return m_impl->IsConnected();
}

std::string SleepNotice::ErrorText() const {
    return m_impl->ErrorText();
}

bool SleepNotice::Impl::Open() {
    // The daemon routes only logind's own signals to us; the owner check on receipt stays, since
    // the name can change hands between emission and delivery.
    const SignalMatch match{.sender = kLogindBusName,
                            .path = kLogindPath,
                            .interface = kLogindManagerInterface,
                            .member = kPrepareForSleepMember,
                            .handler = &Impl::OnSignal,
                            .userdata = this};
    if (!OpenBus(BusKind::kSystem, &match))
        return false;
    std::lock_guard guard(Lock());
    sd_bus_set_method_call_timeout(BusLocked(), kOwnerQueryTimeoutUsec);
    return true;
}

BusListener::Batch SleepNotice::Impl::ProcessLocked() {
    Batch batch = ProcessBatchLocked();
    if (batch != Batch::kLost && !m_candidates.empty()) {
        std::vector<Candidate> candidates;
        candidates.swap(m_candidates);
        m_notices = CheckSendersLocked(candidates);
        // The owner query may have read further messages into the queue, which the bus
        // descriptor no longer announces.
        batch = Batch::kMore;
    }
    return batch;
}

void SleepNotice::Impl::Deliver() {
    std::vector<bool> notices;
    notices.swap(m_notices);
    if (!m_onNotice)
        return;
    for (const bool suspending : notices) {
        try {
            m_onNotice(suspending);
        } catch (...) {
            // A throwing receiver loses its notice but must not end the listener.
        }
    }
}

std::vector<bool> SleepNotice::Impl::CheckSendersLocked(const std::vector<Candidate>& candidates) {
    std::vector<bool> accepted;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const char* owner = nullptr;
    // No owner (logind not running) means no signal is genuine.
    const int r = sd_bus_call_method(BusLocked(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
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
