// Counts udev's events on the hidraw subsystem: the hint that lets a caller skip enumerating
// when no hidraw node came or went. Only trustworthy while udev runs; without it the count is
// unknown.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace hid::hidraw {

class HidrawChangeWatch {
  public:
    HidrawChangeWatch();
    ~HidrawChangeWatch();
    HidrawChangeWatch(const HidrawChangeWatch&) = delete;
    HidrawChangeWatch& operator=(const HidrawChangeWatch&) = delete;

    // Takes in the events that arrived (never blocks) and answers how many there were in all;
    // nothing when udev does not run or its monitor cannot be opened.
    [[nodiscard]] std::optional<std::uint64_t> Count();

  private:
    struct Monitor;
    std::mutex m_mutex;
    std::unique_ptr<Monitor> m_monitor;
    bool m_tried = false;
    std::uint64_t m_count = 0;
};

}  // namespace hid::hidraw
