// Broadcasts between our own processes without a session bus: each process listens on a
// datagram socket "broadcast-<pid>.sock" in the user's private folder beside the instance lock,
// and a broadcast is one datagram to each such socket. The folder is the user's own (0700,
// checked by the named lock), which is what keeps other users out.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/win/broadcast_bus.h"

namespace win {

class LocalBroadcastListener {
  public:
    using Receiver = std::function<void(const BroadcastSignal&)>;

    // Binds this process's socket in `folder` (a stale one of the same name is replaced, and so
    // are the sockets of other processes that ended without removing theirs) and serves it on a
    // thread of its own, handing each well-formed datagram to `onReceive` there,
    // one at a time in arrival order. Null when the socket cannot be made.
    [[nodiscard]] static std::unique_ptr<LocalBroadcastListener> Listen(const std::string& folder,
                                                                        Receiver onReceive);
    // Stops and joins the thread, removes the socket.
    ~LocalBroadcastListener();
    LocalBroadcastListener(const LocalBroadcastListener&) = delete;
    LocalBroadcastListener& operator=(const LocalBroadcastListener&) = delete;

    [[nodiscard]] const std::string& Path() const { return m_path; }

  private:
    LocalBroadcastListener(std::string path, int socketFd, int wakeFd, Receiver onReceive);
    void Serve();

    std::string m_path;
    int m_socket = -1;
    int m_wake = -1;  // eventfd: the stop request
    Receiver m_receive;
    struct Thread;
    std::unique_ptr<Thread> m_thread;
};

// Sends `signal` to every other process's socket in `folder`; sockets whose process is gone are
// removed. A listener whose queue is full is given a moment to make room, then left out (traced).
// Answers how many took it. Same name rules as the bus.
int SendLocalBroadcast(const std::string& folder, const BroadcastSignal& signal);

// Datagram form: the name's bytes, a NUL, wParam and lParam as 8 bytes each, little end first.
[[nodiscard]] std::string EncodeLocalBroadcast(const BroadcastSignal& signal);
// False for anything not of that form, or a name outside 1..kBroadcastMaxNameBytes.
[[nodiscard]] bool DecodeLocalBroadcast(const std::string& datagram, BroadcastSignal* signal);

}  // namespace win
