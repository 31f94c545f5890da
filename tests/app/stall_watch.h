// StallWatch: the longest time the interface thread spent in one step (a pump, a call), in clock
// time. The clock moves inside a step only when the thread sits in a wait that nothing else ends:
// after two seconds of real time inside one step, a watchdog moves it 5 ms at a time, so a stall
// shows as the clock time it would have held the window, and a test that stalls still ends. Work
// that is merely slow (a loaded machine, a file flushed to disk) moves the clock not at all.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/win/clock.h"

namespace app::testing {

class StallWatch {
  public:
    explicit StallWatch(win::ManualClock& clock) : m_clock(clock) {
        m_watchdog = std::thread([this] {
            std::unique_lock lock(m_mutex);
            while (!m_done) {
                if (!m_inside) {
                    m_wake.wait(lock);
                    continue;
                }
                const auto stalled = m_since + std::chrono::seconds(2);
                if (std::chrono::steady_clock::now() < stalled) {
                    m_wake.wait_until(lock, stalled);
                    continue;
                }
                m_clock.Advance(5);
                m_wake.wait_for(lock, std::chrono::milliseconds(1));
            }
        });
    }
    ~StallWatch() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_watchdog.join();
    }
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    template <typename F>
    void Step(F&& step) {
        const std::uint64_t start = m_clock.NowMs();
        {
            std::lock_guard lock(m_mutex);
            m_inside = true;
            m_since = std::chrono::steady_clock::now();
        }
        m_wake.notify_all();
        step();
        {
            std::lock_guard lock(m_mutex);
            m_inside = false;
        }
        m_longest = std::max(m_longest, m_clock.NowMs() - start);
    }
    [[nodiscard]] std::uint64_t Longest() const { return m_longest; }

  private:
    win::ManualClock& m_clock;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_inside = false;
    std::chrono::steady_clock::time_point m_since;
    std::uint64_t m_longest = 0;
    std::thread m_watchdog;
};

}  // namespace app::testing
