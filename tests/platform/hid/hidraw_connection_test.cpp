// Closing a hidraw connection: a blocking pipe stands in for the device node, and a pipe whose
// buffer is full for a write the kernel holds (a USB transfer that does not end).
#include "platform/hid/hidraw/hidraw_connection.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/win/constants.h"

namespace hid::hidraw {
namespace {

class CountingSink : public InputSink {
  public:
    void OnInputReport(std::span<const BYTE>) override { ++reports; }
    void OnWriteDone(std::uint64_t, DWORD) override { ++writesDone; }
    void OnDeviceGone() override { ++gone; }
    std::atomic<int> reports{0};
    std::atomic<int> writesDone{0};
    std::atomic<int> gone{0};
};

// A pipe whose write end is the connection's "node"; `full` leaves no room for another write.
struct NodePipe {
    explicit NodePipe(bool full) {
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        if (!full)
            return;
        ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
        const std::vector<char> chunk(4096, 'x');
        for (std::size_t size : {chunk.size(), std::size_t{1}}) {
            while (::write(fds[1], chunk.data(), size) > 0) {
            }
        }
        ::fcntl(fds[1], F_SETFL, 0);
    }
    ~NodePipe() {
        if (fds[0] >= 0)
            ::close(fds[0]);
    }
    // True once every writer of the pipe has closed it (reading away what it holds).
    bool WriterClosed(int timeoutMs) const {
        std::vector<char> buffer(65536);
        for (;;) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) != 1)
                return false;
            if (::read(fds[0], buffer.data(), buffer.size()) == 0)
                return true;
        }
    }
    int fds[2] = {-1, -1};
};

const std::vector<BYTE> kReport(64, 0x04);

TEST(HidrawConnectionTest, AnIdleConnectionClosesItsNodeBeforeItsCloseReturns) {
    NodePipe node(false);
    ASSERT_GE(node.fds[0], 0);
    CountingSink sink;
    auto connection = std::make_unique<HidrawConnection>(node.fds[1], true, &sink);
    ASSERT_TRUE(connection->ok());
    connection.reset();
    EXPECT_TRUE(node.WriterClosed(0));
    EXPECT_EQ(sink.gone.load(), 0);
}

TEST(HidrawConnectionTest, CloseDuringAWriteTheKernelHoldsReturnsAndTheThreadFinishesAlone) {
    NodePipe node(true);
    ASSERT_GE(node.fds[0], 0);
    CountingSink sink;
    auto connection = std::make_unique<HidrawConnection>(node.fds[1], true, &sink);
    ASSERT_TRUE(connection->ok());
    ASSERT_EQ(connection->Write(kReport, 1), win::ERROR_IO_PENDING);
    while (!connection->IsWriting())
        std::this_thread::yield();

    // Returns after the bound although the write is still held.
    connection.reset();
    EXPECT_EQ(sink.writesDone.load(), 0);

    // The kernel lets go: the thread ends the write, tells nobody, and closes the node itself.
    EXPECT_TRUE(node.WriterClosed(5000));
    EXPECT_EQ(sink.writesDone.load(), 0);
    EXPECT_EQ(sink.gone.load(), 0);
}

}  // namespace
}  // namespace hid::hidraw
