// Shared fixture pieces for tests of the win kernel: a manual clock and a way to know that other
// threads have reached their waits before the test moves time.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/win/clock.h"
#include "platform/win/kernel.h"
#include "support/real_time_waits.h"

namespace win::testing_support {

// Waits (in real time, bounded) until at least `count` threads are blocked in the kernel.
inline bool WaitUntilBlocked(std::size_t count) {
    const auto giveUp = test_support::GiveUpTime();
    while (detail::BlockedThreadCount() < count) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        test_support::StepAside();
    }
    return true;
}

class ManualClockTest : public ::testing::Test {
  protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    ScopedClock scoped{clock};
};

}  // namespace win::testing_support
