// The per-handle input report ring.
#include "platform/hid/input_report_queue.h"

#include <algorithm>

namespace hid {

void InputReportQueue::Push(std::span<const BYTE> report, std::size_t length) {
    // Dropping the oldest first keeps the count within the ring and frees the very slot written
    // next.
    if (m_count == kInputBufferCount)
        Pop();
    // With m_first 30 and 5 reports held, the new one lands in slot 35 % 32 = 3.
    std::vector<BYTE>& slot = m_slots[(m_first + m_count) % kInputBufferCount];
    const std::size_t kept = std::min(report.size(), length);
    slot.assign(report.begin(), report.begin() + static_cast<std::ptrdiff_t>(kept));
    slot.resize(length, 0);
    ++m_count;
}

void InputReportQueue::Pop() {
    // The caller makes sure the queue is not empty, as the unsigned count would wrap below zero.
    m_first = (m_first + 1) % kInputBufferCount;
    --m_count;
}

}  // namespace hid
