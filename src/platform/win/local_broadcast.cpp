// Datagram sockets between our own processes in the private runtime folder.
#include "platform/win/local_broadcast.h"

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/win/thread_routine.h"
#include "platform/win/trace.h"

namespace win {

namespace {

// Carries a named signal with two integers between processes as Unix datagrams, with the socket
// files in a shared folder serving as the list of listeners. A sender walks that folder, skips its
// own socket and sends the same encoded bytes to each of the others. On the receiving side a
// thread drains the socket, decodes each datagram and passes it to the receiver. A socket file
// outlives the process that bound it, so both listening and sending unlink files that refuse. The
// destructor wakes the thread through an eventfd and joins it before the descriptors are closed.
constexpr const char* kPrefix = "broadcast-";
constexpr const char* kSocketSuffix = ".sock";
// The longest valid encoding: the name, its NUL and two 8-byte words.
constexpr std::size_t kMaxDatagram = kBroadcastMaxNameBytes + 1 + 16;
// A listener's queue holds only a few datagrams (net.unix.max_dgram_qlen, 10 by default); when its
// thread is busy a burst fills it, and the send waits this long for room before it gives up.
constexpr time_t kFullQueueWaitSeconds = 2;

bool FillAddress(const std::string& path, sockaddr_un* address) {
    *address = {};
    address->sun_family = AF_UNIX;
    // The terminating NUL must fit too: with the 108-byte sun_path of Linux, 107 characters is the
    // longest path accepted.
    if (path.size() >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string OwnSocketName() {
    return kPrefix + std::to_string(getpid()) + kSocketSuffix;
}

bool IsSocketName(const std::string& name) {
    const std::size_t prefix = std::strlen(kPrefix);
    const std::size_t suffix = std::strlen(kSocketSuffix);
    // At least one digit is required between prefix (10) and suffix (5): "broadcast-.sock" has 15
    // characters and fails here, "broadcast-7.sock" has 16 and goes on to the digit check.
    if (name.size() <= prefix + suffix || name.compare(0, prefix, kPrefix) != 0 ||
        name.compare(name.size() - suffix, suffix, kSocketSuffix) != 0)
        return false;
    for (std::size_t i = prefix; i < name.size() - suffix; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
    }
    return true;
}

// Appends the low byte first whatever the machine's byte order: 0x0102 becomes 02 01 and six zero
// bytes.
void PutWord(std::string* out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint64_t GetWord(const char* in) {
    std::uint64_t value = 0;
    // Starts at the highest byte, the last one stored. Without the unsigned char cast a byte such
    // as 0xFF could sign-extend and overwrite the bits above it.
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(in[i]);
    return value;
}

// A NUL inside the name would end it early when decoded, since the first NUL marks where the words
// begin.
bool ValidName(const std::string& name) {
    return !name.empty() && name.size() <= kBroadcastMaxNameBytes &&
           name.find('\0') == std::string::npos;
}

// Whether anyone listens on the socket file at `path`: a socket whose process ended refuses.
bool Listened(const std::string& path) {
    sockaddr_un address{};
    // Every doubtful case answers true, because the caller deletes the file on false.
    if (!FillAddress(path, &address))
        return true;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    int result = -1;
    do {
        result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    // Connecting a datagram socket sends nothing to the peer. Other errors, such as a lack of
    // permission, do not prove that the owner has ended.
    const bool refused = result != 0 && errno == ECONNREFUSED;
    close(fd);
    return !refused;
}

// Removes the sockets that processes which ended without cleaning up left in `folder`; those of
// processes still running stay.
void RemoveStaleSockets(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    // Paths are collected first and unlinked after the walk, so the folder does not change under
    // readdir.
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (IsSocketName(name) && !Listened(folder + "/" + name))
            stale.push_back(folder + "/" + name);
    }
    closedir(dir);
    for (const std::string& path : stale)
        unlink(path.c_str());
}

}  // namespace

struct LocalBroadcastListener::Thread {
    std::thread thread;
};

std::string EncodeLocalBroadcast(const BroadcastSignal& signal) {
    std::string out = signal.name;
    out.push_back('\0');
    PutWord(&out, static_cast<std::uint64_t>(signal.wParam));
    PutWord(&out, static_cast<std::uint64_t>(signal.lParam));
    return out;
}

bool DecodeLocalBroadcast(const std::string& datagram, BroadcastSignal* signal) {
    const std::size_t end = datagram.find('\0');
    // The first NUL ends the name; later zero bytes belong to the words. The size must match
    // exactly: a name of 2 bytes needs 2 + 1 + 16 = 19.
    if (end == std::string::npos || datagram.size() != end + 1 + 16)
        return false;
    // Filled locally, so a rejected datagram leaves the caller's signal untouched.
    BroadcastSignal decoded;
    decoded.name = datagram.substr(0, end);
    if (!ValidName(decoded.name))
        return false;
    decoded.wParam = static_cast<WPARAM>(GetWord(datagram.data() + end + 1));
    decoded.lParam = static_cast<LPARAM>(GetWord(datagram.data() + end + 9));
    *signal = std::move(decoded);
    return true;
}

std::unique_ptr<LocalBroadcastListener> LocalBroadcastListener::Listen(const std::string& folder,
                                                                       Receiver onReceive) {
    if (folder.empty() || !onReceive)
        return nullptr;
    const std::string path = folder + "/" + OwnSocketName();
    sockaddr_un address{};
    if (!FillAddress(path, &address))
        return nullptr;
    RemoveStaleSockets(folder);
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return nullptr;
    // A socket of the same name belongs to an ended process that had our process id.
    unlink(path.c_str());
    // bind creates the file and fails if one exists, even with no process behind it, hence the
    // unlink before. From here on a failure must remove the file as well.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return nullptr;
    }
    const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        close(fd);
        unlink(path.c_str());
        return nullptr;
    }
    std::unique_ptr<LocalBroadcastListener> listener(
        new LocalBroadcastListener(path, fd, wake, std::move(onReceive)));
    // The raw pointer stays valid because the destructor joins the thread. Starting it only after
    // construction means Serve finds both descriptors and the receiver set.
    listener->m_thread->thread = std::thread([raw = listener.get()] {
        RunThreadRoutine("local broadcast listener", [raw] { raw->Serve(); });
    });
    return listener;
}

LocalBroadcastListener::LocalBroadcastListener(std::string path, int socketFd, int wakeFd,
                                               Receiver onReceive)
    : m_path(std::move(path)),
      m_socket(socketFd),
      m_wake(wakeFd),
      m_receive(std::move(onReceive)),
      m_thread(std::make_unique<Thread>()) {}

// Must not run on the listener's own thread, for instance from inside the receiver, as a thread
// cannot join itself.
LocalBroadcastListener::~LocalBroadcastListener() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(m_wake, &one, sizeof one);
    if (m_thread->thread.joinable())
        m_thread->thread.join();
    close(m_socket);
    close(m_wake);
    unlink(m_path.c_str());
}

void LocalBroadcastListener::Serve() {
    // The spare byte exposes oversized datagrams: recv cuts them to one byte more than the longest
    // valid form, and decoding then refuses them.
    char buffer[kMaxDatagram + 1];
    for (;;) {
        pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        // A stop request comes before waiting datagrams, which are then dropped unread.
        if (fds[1].revents != 0)
            return;
        for (;;) {
            // The socket is non-blocking, so this drains the queue until recv fails and then
            // returns to poll.
            const ssize_t n = recv(m_socket, buffer, sizeof buffer, 0);
            if (n < 0)
                break;
            BroadcastSignal signal;
            if (DecodeLocalBroadcast(std::string(buffer, static_cast<std::size_t>(n)), &signal))
                m_receive(signal);
        }
    }
}

int SendLocalBroadcast(const std::string& folder, const BroadcastSignal& signal) {
    if (folder.empty() || !ValidName(signal.name))
        return 0;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        closedir(dir);
        return 0;
    }
    // The limit applies to each sendto, so several full listeners add up: three of them can hold
    // the caller for about 6 seconds.
    const timeval wait{kFullQueueWaitSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    const std::string datagram = EncodeLocalBroadcast(signal);
    const std::string own = OwnSocketName();
    int reached = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsSocketName(name) || name == own)
            continue;
        const std::string path = folder + "/" + name;
        sockaddr_un address{};
        if (!FillAddress(path, &address))
            continue;
        ssize_t sent = -1;
        do {
            sent = sendto(fd, datagram.data(), datagram.size(), MSG_NOSIGNAL,
                          reinterpret_cast<const sockaddr*>(&address), sizeof address);
        } while (sent < 0 && errno == EINTR);
        if (sent == static_cast<ssize_t>(datagram.size())) {
            ++reached;
        } else if (errno == ECONNREFUSED) {
            unlink(path.c_str());  // nobody listens: its process ended without cleaning up
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            Trace("broadcast: %s not taken by %s: its queue stayed full", signal.name.c_str(),
                  name.c_str());
        }
    }
    close(fd);
    closedir(dir);
    return reached;
}

}  // namespace win
