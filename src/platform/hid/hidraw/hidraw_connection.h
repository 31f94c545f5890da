// One open handle on a hidraw node: its own file descriptor and an I/O thread that polls it
// beside an eventfd (new writes, cancellation, stop), hands each input report to the handle and
// sends queued output reports.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/hid/backend.h"

namespace hid::hidraw {

class HidrawConnection final : public Connection {
  public:
    // Takes ownership of `fd`. `numbered`: the device's reports start with their report id;
    // otherwise a 0 id byte is put in front of each input report.
    HidrawConnection(int fd, bool numbered, InputSink* sink);
    ~HidrawConnection() override;
    HidrawConnection(const HidrawConnection&) = delete;
    HidrawConnection& operator=(const HidrawConnection&) = delete;

    // Always completes later (ERROR_IO_PENDING), unless the device is already gone.
    DWORD Write(std::span<const BYTE> report, std::uint64_t ticket) override;
    void CancelWrites(std::span<const std::uint64_t> tickets) override;

    // False when the eventfd or the thread could not be made; the connection is then unusable.
    [[nodiscard]] bool ok() const { return m_wake >= 0; }

  private:
    struct PendingWrite {
        std::uint64_t ticket = 0;
        std::vector<BYTE> report;
    };

    void Run();
    void Wake();
    // Reads every report waiting on the fd; false when the device is gone.
    bool DrainInput();
    enum class SendOutcome { kIdle, kSent, kBlocked, kLost };
    // Sends the first queued write.
    SendOutcome SendOne();

    const int m_fd;
    int m_wake = -1;
    const bool m_numbered;
    InputSink* const m_sink;
    // Input reports land here; only the I/O thread touches it after construction.
    std::vector<BYTE> m_readBuffer;
    std::mutex m_mutex;
    std::deque<PendingWrite> m_writes;
    bool m_stop = false;
    bool m_gone = false;
    std::thread m_thread;
};

}  // namespace hid::hidraw
