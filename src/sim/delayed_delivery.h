// Hands reports over once the platform clock reaches their time: slow device replies, which a
// test drives with the manual clock like any other wait.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win/types.h"
#include "sim/sim_report.h"

namespace sim {

class DelayedDelivery {
  public:
    using Deliver = std::function<void(const std::vector<Byte>& report)>;
    explicit DelayedDelivery(Deliver deliver);
    ~DelayedDelivery();
    DelayedDelivery(const DelayedDelivery&) = delete;
    DelayedDelivery& operator=(const DelayedDelivery&) = delete;

    // Delivers `report` `delayMs` clock milliseconds from now, after any report due earlier or
    // at the same time. A delivering thread runs only while reports wait; it is one more thread
    // blocked in a clock wait then.
    void Schedule(std::vector<Byte> report, unsigned delayMs);

  private:
    struct Item {
        std::uint64_t dueMs;
        std::vector<Byte> report;
    };
    void Run();

    Deliver m_deliver;
    win::HANDLE m_wake = nullptr;
    std::mutex m_mutex;
    std::vector<Item> m_items;  // in due order
    bool m_stop = false;
    bool m_running = false;  // a thread is inside Run
    std::thread m_thread;
};

}  // namespace sim
