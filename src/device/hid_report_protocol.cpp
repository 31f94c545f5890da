// Frame building, checksum, chunk plans and reply classification of the command report protocol.
#include "device/hid_report_protocol.h"

#include <algorithm>
#include <cstring>

namespace device {

// Builds requests and judges replies. A frame is begun once, then takes each chunk of a plan in
// turn and is sealed again after every change, because the checksum covers the command, length,
// offset and payload. A reply is first matched to its command, then its status byte is turned into
// a result.
WORD ReportChecksum(const ReportBytes& frame) {
    unsigned sum = 0;
    for (std::size_t i = kFrameCommand; i < kReportSize; ++i)
        sum += frame[i];
    return static_cast<WORD>(sum & 0xFFFFu);
}

void RequestFrame::Begin(BYTE command) {
    m_bytes.fill(0);
    m_bytes[kFrameReportId] = kCommandReportId;
    m_bytes[kFrameCommand] = command;
}

void RequestFrame::SetChunk(BYTE length, unsigned offset, const BYTE* payload) {
    m_bytes[kFrameLength] = length;
    m_bytes[kFrameOffsetLow] = static_cast<BYTE>(offset & 0xFF);
    m_bytes[kFrameOffsetHigh] = static_cast<BYTE>((offset >> 8) & 0xFF);
    if (payload != nullptr)
        std::memcpy(&m_bytes[kFramePayload], payload, std::min<std::size_t>(length, kMaxPayload));
}

void RequestFrame::Seal() {
    WORD sum = ReportChecksum(m_bytes);
    m_bytes[kFrameChecksumLow] = static_cast<BYTE>(sum & 0xFF);
    m_bytes[kFrameChecksumHigh] = static_cast<BYTE>(sum >> 8);
}

// A chunk size of 0 would divide by zero in Count() and keep the iterator from advancing, hence
// the lower bound of 1.
ChunkPlan::ChunkPlan(std::size_t total, unsigned base, std::size_t chunkSize)
    : m_total(total),
      m_base(base),
      m_chunkSize(std::clamp<std::size_t>(chunkSize, 1, kMaxPayload)) {}

std::size_t ChunkPlan::Count() const {
    // Rounds up: 37 bytes in chunks of 24 give (37 + 23) / 24 = 2.
    return (m_total + m_chunkSize - 1) / m_chunkSize;
}

Chunk ChunkPlan::Iterator::operator*() const {
    std::size_t length = std::min(m_plan->m_chunkSize, m_plan->m_total - m_pos);
    return Chunk{m_pos, m_plan->m_base + static_cast<unsigned>(m_pos), static_cast<BYTE>(length)};
}

ChunkPlan::Iterator& ChunkPlan::Iterator::operator++() {
    // Capped so the position lands exactly on end(), which is compared by inequality: 0, 24, then
    // 37 rather than 48.
    m_pos = std::min(m_pos + m_plan->m_chunkSize, m_plan->m_total);
    return *this;
}

ReplyMatch ClassifyReply(const BYTE* reply, BYTE command, bool wireless) {
    // Tested first, so the reply to a link query itself counts as an echo and not as a missing
    // link.
    if (reply[kFrameCommand] == command)
        return ReplyMatch::kEcho;
    if (wireless && reply[kFrameCommand] == cmd::kLinkQuery)
        return ReplyMatch::kNotLinked;
    return ReplyMatch::kOther;
}

int ReplyStatusResult(const BYTE* reply) {
    switch (reply[kFrameStatus]) {
        case kStatusFailFF:
            return kResultStatusFF;
        case kStatusFailFE:
            return kResultStatusFE;
        default:
            return kResultOk;
    }
}

}  // namespace device
