// The non-blocking light frame exchange.
#include "device/light_frame_exchange.h"

#include "platform/win/clock.h"

namespace device {

// Sends a light frame as a series of write-then-read transfers, driven by the phase machine in
// Continue. Begin copies the frame, splits it into chunks and enters the machine. When a transfer
// goes pending, Pending notes what to wait for and control returns to the caller, whose Resume
// feeds the transfer's end back in at the same phase. Both channel locks are taken per chunk and
// stay held across such a wait; the other ways out release them through Unlock.
LightFrameExchange::LightFrameExchange(CHidReportChannel& channel)
    : m_channel(channel),
      m_light(channel.m_csLight, std::defer_lock),
      m_io(channel.m_csIo, std::defer_lock) {}

LightFrameExchange::~LightFrameExchange() {
    Abandon();
}

LightFrameExchange::Step LightFrameExchange::Begin(const BYTE* frame, WORD length) {
    if (m_bWaiting)
        return Step::kWaiting;
    // The copy has to outlive this call: later chunks are cut from m_frame after a Resume, when
    // the caller's buffer may be gone.
    m_frame.assign(frame, frame + length);
    m_chunks.clear();
    for (Chunk chunk : m_channel.LightChunks(length))
        m_chunks.push_back(chunk);
    m_nNextChunk = 0;
    m_request.Begin(cmd::kLightFrame);
    m_phase = Phase::kIdle;
    return Continue(0);
}

LightFrameExchange::Step LightFrameExchange::Resume(HidTransferEnd end) {
    if (!m_bWaiting)
        return Step::kDone;
    // Cleared before Continue, which sets it again when the next transfer goes pending.
    m_bWaiting = false;
    return Continue(HidChannelFinishTransfer(&m_channel.m_Hid, &m_transfer, end));
}

void LightFrameExchange::Abandon() {
    if (!m_bWaiting)
        return;
    m_bWaiting = false;
    static_cast<void>(
        HidChannelFinishTransfer(&m_channel.m_Hid, &m_transfer, HidTransferEnd::kStopped));
    // The transfer is ended before the locks go, so nobody else gets the channel while it is still
    // in flight.
    Unlock();
    m_phase = Phase::kIdle;
}

// `ended` carries a transfer's result from one pass of the loop to the next: 1 is success, and a
// transfer that completes at once runs straight on into the next phase.
LightFrameExchange::Step LightFrameExchange::Continue(int ended) {
    HidChannel* record = &m_channel.m_Hid;
    for (;;) {
        switch (m_phase) {
            case Phase::kIdle: {
                if (m_nNextChunk == m_chunks.size())
                    return Finish(kResultOk);
                const Chunk chunk = m_chunks[m_nNextChunk++];
                if (!m_channel.PrepareLightChunk(m_request, chunk, m_frame.data()))
                    continue;
                // This thread carries every device's light, so it never waits for a lock: a chunk
                // that finds the channel held is dropped, as one that finds it busy is.
                if (!m_light.try_lock())
                    continue;
                if (!m_channel.TakesLight())
                    return Finish(kResultNothingDone);
                if (!m_io.try_lock()) {
                    // A unique_lock throws when try_lock is called while it already owns, so the
                    // light lock must go before the next chunk tries it.
                    m_light.unlock();
                    continue;
                }
                m_phase = Phase::kWriting;
                ended = HidChannelStartWrite(record, &m_transfer, m_request.Bytes().data(),
                                             kReportSize);
                if (ended == kHidTransferPending)
                    return Pending(record->WriteEvent);
                break;
            }
            case Phase::kWriting:
                if (ended != 1)
                    return Finish(kResultWriteFailed);
                m_reply.fill(0);
                m_phase = Phase::kReading;
                ended = HidChannelStartRead(record, &m_transfer, m_reply.data(), kReportSize);
                if (ended == kHidTransferPending)
                    return Pending(record->ReadEvent);
                break;
            case Phase::kReading: {
                if (ended != 1)
                    return Finish(kResultNothingDone);
                // Released between chunks, so other users of the channel can get in.
                Unlock();
                m_phase = Phase::kIdle;
                const int status = ReplyStatusResult(m_reply.data());
                if (status != kResultOk)
                    return Finish(status);
                break;
            }
        }
    }
}

LightFrameExchange::Step LightFrameExchange::Finish(int result) {
    Unlock();
    m_phase = Phase::kIdle;
    m_nResult = result;
    return Step::kDone;
}

LightFrameExchange::Step LightFrameExchange::Pending(HANDLE ioEvent) {
    m_bWaiting = true;
    // The deadline is set anew for each pending transfer, so a chunk's write and its read each get
    // the full timeout.
    m_wait = {ioEvent, m_channel.m_Hid.StopEvent,
              win::CurrentClock().NowMs() + CHidReportChannel::kWiredTimeoutMs};
    return Step::kWaiting;
}

void LightFrameExchange::Unlock() {
    if (m_io.owns_lock())
        m_io.unlock();
    if (m_light.owns_lock())
        m_light.unlock();
}

}  // namespace device
