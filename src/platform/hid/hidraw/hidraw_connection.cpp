// The hidraw I/O thread.
#include "platform/hid/hidraw/hidraw_connection.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <system_error>
#include <utility>

#include "platform/win/constants.h"
#include "platform/win/thread_routine.h"

namespace hid::hidraw {

namespace {

// Larger than any report a HID device can send.
constexpr std::size_t kReadBufferBytes = 16 * 1024;

bool DeviceLost(int error) {
    return error == ENODEV || error == EIO || error == ESHUTDOWN || error == EPIPE ||
           error == ECONNRESET || error == EBADF;
}

}  // namespace

struct HidrawConnection::Io {
    struct PendingWrite {
        std::uint64_t ticket = 0;
        std::vector<BYTE> report;
    };
    enum class SendOutcome { kIdle, kSent, kBlocked, kLost };

    Io(int node, bool numberedReports, InputSink* to)
        : fd(node), numbered(numberedReports), readBuffer(kReadBufferBytes + 1), sink(to) {}
    ~Io() {
        if (wake >= 0)
            ::close(wake);
        ::close(fd);
    }
    Io(const Io&) = delete;
    Io& operator=(const Io&) = delete;

    void Run();
    void Wake();
    // Reads every report waiting on the fd; false when the device is gone.
    bool DrainInput();
    // Sends the first queued write.
    SendOutcome SendOne();
    // Calls into the sink unless the connection has gone; the connection takes the same lock
    // to let go of the sink, so no call starts or runs after that.
    template <typename Call>
    void ToSink(Call&& call) {
        std::lock_guard lock(sinkMutex);
        if (sink != nullptr)
            call(*sink);
    }

    const int fd;
    int wake = -1;
    const bool numbered;
    // Input reports land here; only the I/O thread touches it after construction.
    std::vector<BYTE> readBuffer;

    std::mutex mutex;  // guards the members below up to sinkMutex
    std::condition_variable changed;
    std::deque<PendingWrite> writes;
    bool stop = false;
    bool gone = false;
    bool writing = false;   // the thread is inside write(2)
    bool finished = false;  // Run has returned

    std::mutex sinkMutex;
    InputSink* sink;  // null once the connection is gone
};

HidrawConnection::HidrawConnection(int fd, bool numbered, InputSink* sink,
                                   std::chrono::milliseconds closeWriteBound)
    : m_io(std::make_shared<Io>(fd, numbered, sink)), m_closeWriteBound(closeWriteBound) {
    m_io->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_io->wake < 0)
        return;
    try {
        m_thread = std::thread([io = m_io] {
            win::RunThreadRoutine("hidraw reader", [&io] { io->Run(); });
            std::lock_guard lock(io->mutex);
            io->finished = true;
            io->changed.notify_all();
        });
    } catch (const std::system_error&) {
        ::close(m_io->wake);
        m_io->wake = -1;
    }
}

HidrawConnection::~HidrawConnection() {
    if (!m_thread.joinable())
        return;
    bool stuck = false;
    {
        std::unique_lock lock(m_io->mutex);
        m_io->stop = true;
        m_io->Wake();
        // Anything but a write held in the kernel sees the stop at once.
        stuck = !m_io->changed.wait_for(lock, m_closeWriteBound,
                                        [&] { return m_io->finished || !m_io->writing; });
    }
    if (!stuck) {
        m_thread.join();
        return;
    }
    // The thread keeps the shared state, closes the fd once the kernel lets go of the write,
    // and its report of that write goes nowhere.
    {
        std::lock_guard lock(m_io->sinkMutex);
        m_io->sink = nullptr;
    }
    m_thread.detach();
}

bool HidrawConnection::ok() const {
    return m_io->wake >= 0;
}

bool HidrawConnection::IsWriting() const {
    std::lock_guard lock(m_io->mutex);
    return m_io->writing;
}

void HidrawConnection::Io::Wake() {
    if (wake < 0)
        return;
    const std::uint64_t one = 1;
    // A full counter already means "wake up"; nothing else can fail here.
    [[maybe_unused]] ssize_t n = ::write(wake, &one, sizeof one);
}

DWORD HidrawConnection::Write(std::span<const BYTE> report, std::uint64_t ticket) {
    {
        std::lock_guard lock(m_io->mutex);
        if (m_io->gone || m_io->stop)
            return win::ERROR_DEVICE_NOT_CONNECTED;
        m_io->writes.push_back({ticket, std::vector<BYTE>(report.begin(), report.end())});
    }
    m_io->Wake();
    return win::ERROR_IO_PENDING;
}

void HidrawConnection::CancelWrites(std::span<const std::uint64_t> tickets) {
    std::lock_guard lock(m_io->mutex);
    std::erase_if(m_io->writes, [&](const Io::PendingWrite& w) {
        return std::find(tickets.begin(), tickets.end(), w.ticket) != tickets.end();
    });
}

bool HidrawConnection::Io::DrainInput() {
    // Unnumbered reports get their 0 id byte in front, as the handle above expects.
    BYTE* into = numbered ? readBuffer.data() : readBuffer.data() + 1;
    for (;;) {
        const ssize_t n = ::read(fd, into, kReadBufferBytes);
        if (n > 0) {
            readBuffer[0] = numbered ? readBuffer[0] : 0;
            const std::size_t size = static_cast<std::size_t>(n) + (numbered ? 0 : 1);
            ToSink([&](InputSink& s) {
                s.OnInputReport(std::span<const BYTE>(readBuffer.data(), size));
            });
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return true;
        return !DeviceLost(errno);
    }
}

HidrawConnection::Io::SendOutcome HidrawConnection::Io::SendOne() {
    PendingWrite write;
    {
        std::lock_guard lock(mutex);
        if (writes.empty() || stop)
            return SendOutcome::kIdle;
        write = std::move(writes.front());
        writes.pop_front();
        writing = true;
    }
    ssize_t n = 0;
    do {
        n = ::write(fd, write.report.data(), write.report.size());
    } while (n < 0 && errno == EINTR);
    const int error = n < 0 ? errno : 0;
    {
        std::lock_guard lock(mutex);
        writing = false;
        changed.notify_all();
        if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
            writes.push_front(std::move(write));
            return SendOutcome::kBlocked;
        }
    }
    const bool lost = n < 0 && DeviceLost(error);
    const DWORD result = n == static_cast<ssize_t>(write.report.size()) ? win::ERROR_SUCCESS
                         : lost ? win::ERROR_DEVICE_NOT_CONNECTED
                                : win::ERROR_GEN_FAILURE;
    ToSink([&](InputSink& s) { s.OnWriteDone(write.ticket, result); });
    return lost ? SendOutcome::kLost : SendOutcome::kSent;
}

void HidrawConnection::Io::Run() {
    bool alive = true;
    // Writes are tried at once; only a write the fd refused waits for POLLOUT (some kernels
    // never report hidraw nodes as writable).
    bool writeBlocked = false;
    while (alive) {
        {
            std::lock_guard lock(mutex);
            if (stop)
                return;
        }
        std::array<pollfd, 2> fds{};
        fds[0] = {fd, static_cast<short>(POLLIN | (writeBlocked ? POLLOUT : 0)), 0};
        fds[1] = {wake, POLLIN, 0};
        // No deadline: every reason to stop waiting arrives through the eventfd.
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] ssize_t n = ::read(wake, &count, sizeof count);
        }
        if (fds[0].revents & POLLIN)
            alive = DrainInput();
        if (alive && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)))
            alive = false;
        if (writeBlocked && (fds[0].revents & POLLOUT))
            writeBlocked = false;
        while (alive && !writeBlocked) {
            const SendOutcome outcome = SendOne();
            if (outcome == SendOutcome::kIdle)
                break;
            writeBlocked = outcome == SendOutcome::kBlocked;
            alive = outcome != SendOutcome::kLost;
        }
    }
    {
        std::lock_guard lock(mutex);
        gone = true;
        writes.clear();
    }
    ToSink([](InputSink& s) { s.OnDeviceGone(); });
}

}  // namespace hid::hidraw
