// Broadcasts between our own processes through sockets in the private folder: the datagram form,
// what is refused on receipt, delivery, and sockets left by ended processes.
#include "platform/win/local_broadcast.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/temp_dir.h"
#include "support/real_time_waits.h"

namespace win {
namespace {

TEST(LocalBroadcastTest, DatagramsRoundTripAndMalformedOnesAreRefused) {
    const BroadcastSignal signal{"VELMO_DrennockTessaloom_001", 0x0102030405060708u, -2};
    BroadcastSignal decoded;
    ASSERT_TRUE(DecodeLocalBroadcast(EncodeLocalBroadcast(signal), &decoded));
    EXPECT_EQ(decoded, signal);

    const std::string good = EncodeLocalBroadcast(signal);
    const std::string cases[] = {
        "",
        std::string(17, '\0'),                                // empty name
        good.substr(0, good.size() - 1),                      // short
        good + "x",                                           // long
        "no-terminator-at-all-here-000000",                   // no NUL
        EncodeLocalBroadcast({std::string(256, 'n'), 0, 0}),  // name too long
    };
    for (const std::string& datagram : cases) {
        SCOPED_TRACE(datagram.size());
        BroadcastSignal out{"untouched", 1, 1};
        EXPECT_FALSE(DecodeLocalBroadcast(datagram, &out));
        EXPECT_EQ(out.name, "untouched");
    }
}

// Collects what the listener thread receives.
struct LocalInbox {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<BroadcastSignal> signals;
    LocalBroadcastListener::Receiver Receiver() {
        return [this](const BroadcastSignal& s) {
            std::lock_guard lock(mutex);
            signals.push_back(s);
            arrived.notify_all();
        };
    }
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(10),
                                [&] { return signals.size() >= count; });
    }
};

int BindForeignSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
}

TEST(LocalBroadcastTest, ReachesOtherListenersNotItselfAndClearsSocketsOfEndedProcesses) {
    testing_support::TempDir folder;
    LocalInbox inbox;
    auto listener = LocalBroadcastListener::Listen(folder.path(), inbox.Receiver());
    ASSERT_TRUE(listener);
    EXPECT_TRUE(std::filesystem::exists(listener->Path()));

    // Another process of ours (its socket has another process id in the name), one that ended
    // without removing its socket, and files that are no sockets of ours.
    const int other = BindForeignSocket(folder / "broadcast-1.sock");
    close(BindForeignSocket(folder / "broadcast-2.sock"));
    const int stranger = BindForeignSocket(folder / "broadcast-x.sock");

    // Our own socket is skipped, so only the other process counts.
    EXPECT_EQ(SendLocalBroadcast(folder.path(), {"Hello", 1, 2}), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "broadcast-2.sock"));
    EXPECT_TRUE(std::filesystem::exists(folder / "broadcast-x.sock"));
    char buffer[300];
    EXPECT_EQ(recv(other, buffer, sizeof buffer, MSG_DONTWAIT),
              static_cast<ssize_t>(EncodeLocalBroadcast({"Hello", 1, 2}).size()));
    EXPECT_EQ(recv(stranger, buffer, sizeof buffer, MSG_DONTWAIT), -1);

    // What another process sends reaches the listener, malformed datagrams do not.
    const int sender = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, listener->Path().c_str(), sizeof address.sun_path - 1);
    for (const std::string& datagram :
         {std::string("junk"), EncodeLocalBroadcast({"Wake", 0, 1})}) {
        ASSERT_EQ(sendto(sender, datagram.data(), datagram.size(), 0,
                         reinterpret_cast<const sockaddr*>(&address), sizeof address),
                  static_cast<ssize_t>(datagram.size()));
    }
    ASSERT_TRUE(inbox.WaitFor(1));
    EXPECT_EQ(inbox.signals.front(), (BroadcastSignal{"Wake", 0, 1}));

    const std::string path = listener->Path();
    listener.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
    close(sender);
    close(other);
    close(stranger);
}

// Runs that ended by a signal left their sockets behind: a new listener clears them away, and
// leaves the sockets of processes still running and files that are no sockets of ours.
TEST(LocalBroadcastTest, AListenerClearsTheSocketsOfEndedProcessesAtItsStart) {
    testing_support::TempDir folder;
    for (const char* name : {"broadcast-41.sock", "broadcast-42.sock", "broadcast-43.sock"})
        close(BindForeignSocket(folder / name));
    const int running = BindForeignSocket(folder / "broadcast-44.sock");
    std::ofstream(folder / "broadcast-45.txt") << "not ours";
    const int stranger = BindForeignSocket(folder / "broadcast-x.sock");
    close(stranger);

    LocalInbox inbox;
    auto listener = LocalBroadcastListener::Listen(folder.path(), inbox.Receiver());
    ASSERT_TRUE(listener);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {"broadcast-44.sock", "broadcast-45.txt",
                                         "broadcast-x.sock",
                                         std::filesystem::path(listener->Path()).filename()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    listener.reset();
    close(running);
}

// The system call a thread of this process is blocked in, -1 while it runs.
long BlockedSystemCall(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    in >> number;
    return in ? number : -1;
}

// A listener's queue holds only a few datagrams; one whose thread is busy must still get a
// broadcast sent while its queue is full, not lose it to a send that cannot wait.
TEST(LocalBroadcastTest, AListenerWithAFullQueueGetsTheBroadcastOnceItMakesRoom) {
    testing_support::TempDir folder;
    const int busy = BindForeignSocket(folder / "broadcast-1.sock");
    const int filler = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (folder / "broadcast-1.sock").c_str(),
                 sizeof address.sun_path - 1);
    int queued = 0;
    while (sendto(filler, "x", 1, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&address),
                  sizeof address) == 1)
        ++queued;
    ASSERT_EQ(errno, EAGAIN);

    std::atomic<pid_t> tid{0};
    std::atomic<int> reached{-1};
    std::thread sender([&] {
        tid = gettid();
        reached = SendLocalBroadcast(folder.path(), {"Hello", 1, 2});
    });
    // Room is made only once the send waits for it (or is over, as it was when it could not wait).
    const auto giveUp = test_support::GiveUpTime();
    while (reached == -1 && !(tid != 0 && BlockedSystemCall(tid) == SYS_sendto) &&
           std::chrono::steady_clock::now() < giveUp)
        test_support::StepAside();
    char buffer[300];
    for (int i = 0; i < queued; ++i)
        ASSERT_EQ(recv(busy, buffer, sizeof buffer, 0), 1);
    sender.join();
    EXPECT_EQ(reached, 1);
    const ssize_t n = recv(busy, buffer, sizeof buffer, MSG_DONTWAIT);
    ASSERT_GT(n, 0);
    BroadcastSignal heard;
    ASSERT_TRUE(DecodeLocalBroadcast(std::string(buffer, static_cast<std::size_t>(n)), &heard));
    EXPECT_EQ(heard, (BroadcastSignal{"Hello", 1, 2}));
    close(filler);
    close(busy);
}

}  // namespace
}  // namespace win
