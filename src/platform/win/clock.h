// Time for the whole platform: tick counts, sleeps, local time and every timed wait go through one
// installable clock, so tests can drive 20-second timers with a manual clock and no real time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/win/types.h"

namespace win {

// Deadline value meaning "no deadline".
constexpr std::uint64_t kNoDeadline = UINT64_MAX;

class Clock {
  public:
    virtual ~Clock() = default;
    // Monotonic milliseconds; only differences matter.
    virtual std::uint64_t NowMs() const = 0;
    virtual SYSTEMTIME LocalTime() const = 0;
    // One blocking step of a timed wait: returns when `cv` is notified, spuriously, or (for a clock
    // that follows real time) when `deadlineMs` passes. Callers re-check their condition.
    virtual void WaitStep(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                          std::uint64_t deadlineMs) const = 0;
    // How late a window timer may run so that timers falling due close together share one wake.
    virtual std::uint64_t TimerSlackMs() const { return 0; }
};

// Follows the machine's monotonic and wall clocks.
class RealClock final : public Clock {
  public:
    std::uint64_t NowMs() const override;
    SYSTEMTIME LocalTime() const override;
    void WaitStep(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                  std::uint64_t deadlineMs) const override;
    // The original platform runs window timers on its 15.6 ms clock tick, so a few milliseconds
    // late is within what every timer user already meets; a thread with several short timers
    // then wakes once for all of them instead of once each.
    std::uint64_t TimerSlackMs() const override { return kTimerSlackMs; }
    static constexpr std::uint64_t kTimerSlackMs = 8;
};

// Time stands still until a test advances it; advancing wakes every sleeper and timed wait so that
// due timers fire and expired waits return.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(std::uint64_t startMs = 1'000'000);
    std::uint64_t NowMs() const override;
    SYSTEMTIME LocalTime() const override;
    void WaitStep(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                  std::uint64_t deadlineMs) const override;

    void Advance(std::uint64_t ms);
    // Local time at the current tick; it then moves on with Advance.
    void SetLocalTime(const SYSTEMTIME& time);

  private:
    std::atomic<std::uint64_t> m_nowMs;
    std::atomic<std::int64_t> m_localEpochMs;  // local wall time (ms since 1970) at tick 0
};

// Installs `clock` for the whole process and returns the previous one. Clocks are kept alive for
// the life of the process, so a thread still inside a wait never sees a dead clock.
std::shared_ptr<Clock> InstallClock(std::shared_ptr<Clock> clock);
Clock& CurrentClock();

// Installs a clock for the life of a scope (tests).
class ScopedClock {
  public:
    explicit ScopedClock(std::shared_ptr<Clock> clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

  private:
    std::shared_ptr<Clock> m_previous;
};

// Milliseconds as a 32-bit count that wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD ms);
void GetLocalTime(SYSTEMTIME* time);

}  // namespace win
