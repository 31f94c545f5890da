// LightFrameExchange: one device's light frame sent chunk by chunk without ever blocking, for the
// one thread that carries every device's frames. A step runs the chunks on while their transfers
// end inside the call (a simulated device, a queued reply) and stops at the first one that goes
// pending; the caller waits for what Waiting() names, with other devices' transfers, and resumes.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "device/hid_report_channel.h"

namespace device {

class LightFrameExchange {
  public:
    enum class Step { kDone, kWaiting };
    // What a frame in flight waits for: its transfer's end, the record's close, or its deadline
    // (clock milliseconds), when the device counts as silent.
    struct Wait {
        HANDLE ioEvent = nullptr;
        HANDLE recordStop = nullptr;
        std::uint64_t deadlineMs = 0;
    };

    explicit LightFrameExchange(CHidReportChannel& channel);
    // A frame still in flight is abandoned, so only on the thread that started it.
    ~LightFrameExchange();
    LightFrameExchange(const LightFrameExchange&) = delete;
    LightFrameExchange& operator=(const LightFrameExchange&) = delete;

    // Sends `frame` (copied); only while none is in flight. With kDone, Result() holds the outcome.
    Step Begin(const BYTE* frame, WORD length);
    // The wait for the transfer in flight ended this way.
    Step Resume(HidTransferEnd end);
    // Ends the frame in flight (its transfer cancelled) without a result. Only on the thread that
    // began it: a transfer is cancelled by the thread that started it.
    void Abandon();

    [[nodiscard]] bool InFlight() const { return m_bWaiting; }
    [[nodiscard]] const Wait& Waiting() const { return m_wait; }
    // The channel's result for the last frame done: 1 sent, anything else a failure.
    [[nodiscard]] int Result() const { return m_nResult; }

  private:
    enum class Phase { kIdle, kWriting, kReading };
    // Goes on from `phase` with `ended`, the result of the transfer that just ended.
    Step Continue(int ended);
    Step Finish(int result);
    Step Pending(HANDLE ioEvent);
    void Unlock();

    CHidReportChannel& m_channel;
    std::vector<BYTE> m_frame;
    std::vector<Chunk> m_chunks;
    std::size_t m_nNextChunk = 0;
    RequestFrame m_request;
    ReportBytes m_reply{};
    HidTransfer m_transfer;
    Phase m_phase = Phase::kIdle;
    bool m_bWaiting = false;
    Wait m_wait;
    int m_nResult = kResultNothingDone;
    // Held from a chunk's write to its reply, as a blocking exchange holds them.
    std::unique_lock<win::CCriticalSection> m_light;
    std::unique_lock<win::CCriticalSection> m_io;
};

}  // namespace device
