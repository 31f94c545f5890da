// InputReportQueue: the input reports one open handle keeps until they are read, oldest first.
// Each slot keeps its buffer once used, so a device streaming reports costs no allocation per
// report.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "platform/hid/hid_types.h"

namespace hid {

// Input reports a handle keeps until they are read; the oldest is dropped beyond this.
inline constexpr std::size_t kInputBufferCount = 32;

class InputReportQueue {
  public:
    [[nodiscard]] bool empty() const { return m_count == 0; }
    [[nodiscard]] std::size_t size() const { return m_count; }

    // Appends `report`, cut or padded with zeros to `length` bytes; when full, the oldest goes.
    void Push(std::span<const BYTE> report, std::size_t length);
    // The oldest report; valid until the queue changes. Not empty.
    [[nodiscard]] std::span<const BYTE> Front() const { return m_slots[m_first]; }
    void Pop();
    void Clear() { m_first = m_count = 0; }

  private:
    std::array<std::vector<BYTE>, kInputBufferCount> m_slots;
    std::size_t m_first = 0;
    std::size_t m_count = 0;
};

}  // namespace hid
