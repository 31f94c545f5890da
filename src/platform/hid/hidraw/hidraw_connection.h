// One open handle on a hidraw node: its own file descriptor and an I/O thread that polls it
// beside an eventfd (new writes, cancellation, stop), hands each input report to the handle and
// sends queued output reports.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/hid/backend.h"

namespace hid::hidraw {

class HidrawConnection final : public Connection {
  public:
    // How long closing waits for a write the kernel holds (a USB transfer that does not end
    // before its own time-out) before it leaves the thread to finish alone.
    static constexpr std::chrono::milliseconds kCloseWriteBound{50};

    // Takes ownership of `fd`. `numbered`: the device's reports start with their report id;
    // otherwise a 0 id byte is put in front of each input report.
    HidrawConnection(int fd, bool numbered, InputSink* sink,
                     std::chrono::milliseconds closeWriteBound = kCloseWriteBound);
    // Returns within the bound above even while a write is stuck in the kernel; the I/O thread
    // then closes the descriptor when the write ends and never calls the sink again.
    ~HidrawConnection() override;
    HidrawConnection(const HidrawConnection&) = delete;
    HidrawConnection& operator=(const HidrawConnection&) = delete;

    // Always completes later (ERROR_IO_PENDING), unless the device is already gone.
    DWORD Write(std::span<const BYTE> report, std::uint64_t ticket) override;
    void CancelWrites(std::span<const std::uint64_t> tickets) override;

    // False when the eventfd or the thread could not be made; the connection is then unusable.
    [[nodiscard]] bool ok() const;
    // Whether the I/O thread is inside write(2) now.
    [[nodiscard]] bool IsWriting() const;

  private:
    // What the I/O thread uses; shared with it so that a thread left inside a kernel write
    // still has it after the connection is gone. The last owner closes the descriptors.
    struct Io;

    std::shared_ptr<Io> m_io;
    std::thread m_thread;
    const std::chrono::milliseconds m_closeWriteBound;
};

}  // namespace hid::hidraw
