// The hidraw I/O thread.
#include "platform/hid/hidraw/hidraw_connection.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <system_error>

#include "platform/win/constants.h"

namespace hid::hidraw {

namespace {

// Larger than any report a HID device can send.
constexpr std::size_t kReadBufferBytes = 16 * 1024;

bool DeviceLost(int error) {
    return error == ENODEV || error == EIO || error == ESHUTDOWN || error == EPIPE ||
           error == ECONNRESET || error == EBADF;
}

}  // namespace

HidrawConnection::HidrawConnection(int fd, bool numbered, InputSink* sink)
    : m_fd(fd), m_numbered(numbered), m_sink(sink), m_readBuffer(kReadBufferBytes + 1) {
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0)
        return;
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        ::close(m_wake);
        m_wake = -1;
    }
}

HidrawConnection::~HidrawConnection() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    Wake();
    if (m_thread.joinable())
        m_thread.join();
    if (m_wake >= 0)
        ::close(m_wake);
    ::close(m_fd);
}

void HidrawConnection::Wake() {
    if (m_wake < 0)
        return;
    const std::uint64_t one = 1;
    // A full counter already means "wake up"; nothing else can fail here.
    [[maybe_unused]] ssize_t n = ::write(m_wake, &one, sizeof one);
}

DWORD HidrawConnection::Write(std::span<const BYTE> report, std::uint64_t ticket) {
    {
        std::lock_guard lock(m_mutex);
        if (m_gone || m_stop)
            return win::ERROR_DEVICE_NOT_CONNECTED;
        m_writes.push_back({ticket, std::vector<BYTE>(report.begin(), report.end())});
    }
    Wake();
    return win::ERROR_IO_PENDING;
}

void HidrawConnection::CancelWrites(std::span<const std::uint64_t> tickets) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_writes, [&](const PendingWrite& w) {
        return std::find(tickets.begin(), tickets.end(), w.ticket) != tickets.end();
    });
}

bool HidrawConnection::DrainInput() {
    std::vector<BYTE>& buffer = m_readBuffer;
    // Unnumbered reports get their 0 id byte in front, as the handle above expects.
    BYTE* into = m_numbered ? buffer.data() : buffer.data() + 1;
    for (;;) {
        const ssize_t n = ::read(m_fd, into, kReadBufferBytes);
        if (n > 0) {
            buffer[0] = m_numbered ? buffer[0] : 0;
            const std::size_t size = static_cast<std::size_t>(n) + (m_numbered ? 0 : 1);
            m_sink->OnInputReport(std::span<const BYTE>(buffer.data(), size));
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

HidrawConnection::SendOutcome HidrawConnection::SendOne() {
    PendingWrite write;
    {
        std::lock_guard lock(m_mutex);
        if (m_writes.empty())
            return SendOutcome::kIdle;
        write = std::move(m_writes.front());
        m_writes.pop_front();
    }
    ssize_t n = 0;
    do {
        n = ::write(m_fd, write.report.data(), write.report.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        std::lock_guard lock(m_mutex);
        m_writes.push_front(std::move(write));
        return SendOutcome::kBlocked;
    }
    const bool lost = n < 0 && DeviceLost(errno);
    const DWORD error = n == static_cast<ssize_t>(write.report.size()) ? win::ERROR_SUCCESS
                        : lost ? win::ERROR_DEVICE_NOT_CONNECTED
                               : win::ERROR_GEN_FAILURE;
    m_sink->OnWriteDone(write.ticket, error);
    return lost ? SendOutcome::kLost : SendOutcome::kSent;
}

void HidrawConnection::Run() {
    bool alive = true;
    // Writes are tried at once; only a write the fd refused waits for POLLOUT (some kernels
    // never report hidraw nodes as writable).
    bool writeBlocked = false;
    while (alive) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
        }
        std::array<pollfd, 2> fds{};
        fds[0] = {m_fd, static_cast<short>(POLLIN | (writeBlocked ? POLLOUT : 0)), 0};
        fds[1] = {m_wake, POLLIN, 0};
        // No deadline: every reason to stop waiting arrives through the eventfd.
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] ssize_t n = ::read(m_wake, &count, sizeof count);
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
        std::lock_guard lock(m_mutex);
        m_gone = true;
        m_writes.clear();
    }
    m_sink->OnDeviceGone();
}

}  // namespace hid::hidraw
