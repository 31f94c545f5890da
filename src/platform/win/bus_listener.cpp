// A D-Bus connection, its subscription and the listener thread that serves it.
#include "platform/win/bus_listener.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <exception>

#include "platform/win/thread_routine.h"

namespace win {

namespace {

// Bounds how long one batch keeps the lock. After 256 messages the batch answers kMore, so a flood
// cannot shut out senders for good.
constexpr int kMaxMessagesPerBatch = 256;

// Milliseconds until an absolute CLOCK_MONOTONIC deadline in microseconds, as poll() takes them.
// sd-bus gives its deadlines on that clock, so the installable clock has no say here.
int PollTimeoutMs(std::uint64_t untilUsec) {
    // sd-bus uses UINT64_MAX for no deadline; poll takes -1 as waiting without limit.
    if (untilUsec == UINT64_MAX) {
        return -1;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t nowUsec = static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
                                  static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
    // Also keeps the unsigned subtraction below from wrapping.
    if (untilUsec <= nowUsec) {
        return 0;
    }
    // Rounds up: 1500 microseconds left gives 2 ms. Rounding down would wake poll before the
    // deadline and make the listener spin through its last fraction.
    const std::uint64_t ms = (untilUsec - nowUsec + 999u) / 1000u;
    return ms > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

}  // namespace

// The thread must be gone before the bus it uses, and the wake descriptor closes last because
// StopListener writes to it. A derived class whose Deliver or handler touches its own members must
// call StopListener in its own destructor, as those members are already gone here.
BusListener::~BusListener() {
    StopListener();
    {
        std::lock_guard guard(m_lock);
        m_match = sd_bus_slot_unref(m_match);
        m_bus = sd_bus_close_unref(m_bus);
    }
    if (m_wakeFd >= 0) {
        close(m_wakeFd);
    }
}

std::string BusListener::UniqueName() const {
    return CopyUnderLock(m_uniqueName);
}

std::string BusListener::ErrorText() const {
    return CopyUnderLock(m_error);
}

std::string BusListener::CopyUnderLock(const std::string& text) const {
    std::lock_guard guard(m_lock);
    try {
        // The copy may run out of memory; the caller then gets an empty text.
        return text;
    } catch (const std::exception&) {
        return {};
    }
}

bool BusListener::OpenBus(BusKind kind, const SignalMatch* match) {
    // Non-blocking, so that neither draining nor waking can hang on the counter.
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0) {
        SetError("eventfd", -errno);
        return false;
    }
    std::lock_guard guard(m_lock);
    const bool session = kind == BusKind::kSession;
    int r = session ? sd_bus_open_user(&m_bus) : sd_bus_open_system(&m_bus);
    if (r < 0) {
        m_bus = nullptr;
        SetErrorLocked(session ? "connect to session bus" : "connect to system bus", r);
        return false;
    }
    // Names the step under way for the error text. Asking for the unique name waits until the bus
    // has answered the greeting, so it also proves the connection.
    const char* failed = "hello";
    const char* unique = nullptr;
    r = sd_bus_get_unique_name(m_bus, &unique);
    if (r >= 0) {
        try {
            m_uniqueName = unique;
        } catch (const std::exception&) {
            r = -ENOMEM;
        }
    }
    if (r >= 0 && match != nullptr) {
        failed = "add match";
        try {
            // Without a sender, the rule reads like
            // type='signal',path='/org/velmo/Broadcast',interface='org.velmo.Broadcast',member='Message'.
            std::string rule = "type='signal'";
            if (match->sender != nullptr) {
                rule = rule + ",sender='" + match->sender + "'";
            }
            rule = rule + ",path='" + match->path + "',interface='" + match->interface +
                   "',member='" + match->member + "'";
            r = sd_bus_add_match(m_bus, &m_match, rule.c_str(), match->handler, match->userdata);
        } catch (const std::exception&) {
            r = -ENOMEM;
        }
    }
    // Undoes everything but the wake descriptor, which the destructor closes.
    if (r < 0) {
        SetErrorLocked(failed, r);
        m_match = sd_bus_slot_unref(m_match);
        m_bus = sd_bus_close_unref(m_bus);
        m_uniqueName.clear();
        return false;
    }
    m_connected = true;
    return true;
}

// Call only after OpenBus has succeeded, since Listen uses m_bus at once. If no thread can be
// started, the object counts as disconnected and there is nothing to join.
void BusListener::StartListener() {
    try {
        m_listener =
            std::thread([this] { RunThreadRoutine("bus listener", [this] { Listen(); }); });
    } catch (const std::exception&) {
        std::lock_guard guard(m_lock);
        SetErrorLocked("start listener", -EAGAIN);
        m_connected = false;
    }
}

void BusListener::StopListener() {
    if (m_listener.joinable()) {
        // Set before the wake: otherwise the listener could drain the counter, still see no stop
        // and sleep again, and join would hang. Must not run on the listener thread, which cannot
        // join itself.
        m_stop = true;
        Wake();
        m_listener.join();
    }
}

// Takes no lock, so it may be called with the lock held.
void BusListener::Wake() {
    const std::uint64_t one = 1;
    // EAGAIN means the counter is already non-zero: the listener wakes anyway.
    while (write(m_wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void BusListener::SetError(std::string_view operation, int negErrno) {
    std::lock_guard guard(m_lock);
    SetErrorLocked(operation, negErrno);
}

// The caller holds the lock. Takes errors as sd-bus returns them, negative: "poll" with -EINVAL
// gives "poll: Invalid argument".
void BusListener::SetErrorLocked(std::string_view operation, int negErrno) {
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

BusListener::Batch BusListener::ProcessBatchLocked() {
    for (int i = 0; i < kMaxMessagesPerBatch; ++i) {
        // Match handlers run inside this call, with the lock held, so they should only store what
        // arrives and leave the rest to Deliver. A positive result means there may be more to do.
        const int r = sd_bus_process(m_bus, nullptr);
        if (r < 0) {
            SetErrorLocked("sd_bus_process", r);
            return Batch::kLost;
        }
        if (r == 0) {
            return Batch::kIdle;
        }
    }
    return Batch::kMore;
}

void BusListener::Listen() {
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
            // Asked only after processing, because waiting output adds POLLOUT and the deadline
            // may have moved. After kMore, events stays 0 and the poll below merely glances at the
            // descriptors.
            if (batch == Batch::kIdle) {
                const int e = sd_bus_get_events(m_bus);
                if (e < 0 || sd_bus_get_timeout(m_bus, &until) < 0) {
                    SetErrorLocked("sd_bus_get_events", e < 0 ? e : -EIO);
                    batch = Batch::kLost;
                }
                events = static_cast<short>(e);
            }
            if (batch == Batch::kLost) {
                m_connected = false;
            }
        }
        // Runs without the lock, so a receiver can call back into Send. It comes before the check
        // for a lost bus so that messages already taken in are still handed over.
        Deliver();
        if (batch == Batch::kLost) {
            return;
        }
        pollfd fds[2] = {{busFd, events, 0}, {m_wakeFd, POLLIN, 0}};
        const int timeout = batch == Batch::kMore ? 0 : PollTimeoutMs(until);
        if (poll(fds, 2, timeout) < 0) {
            const int error = errno;
            if (error == EINTR) {
                continue;
            }
            std::lock_guard guard(m_lock);
            SetErrorLocked("poll", -error);
            m_connected = false;
            return;
        }
        // One read resets the counter however many wakes came in; left nonzero, it would make
        // every later poll return at once.
        if ((fds[1].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            while (read(m_wakeFd, &count, sizeof count) < 0 && errno == EINTR) {
            }
        }
    }
}

}  // namespace win
