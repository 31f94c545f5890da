// Real and manual clocks, the process's installed clock and the time functions built on it.
#include "platform/win/clock.h"

#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "platform/win/constants.h"
#include "platform/win/kernel.h"

namespace win {

namespace {

// Converts between wall time and milliseconds since 1970, and routes time calls through one
// process-wide clock pointer. ClockSlot holds that pointer; InstallClock swaps it under the slot's
// mutex, while CurrentClock reads it without locking. GetTickCount, GetTickCount64, GetLocalTime
// and Sleep use whichever clock is installed when they run. ManualClock keeps a tick plus an
// offset to local time, so advancing the tick moves both together.
SYSTEMTIME FromEpochMs(std::int64_t epochMs) {
    std::time_t secs = static_cast<std::time_t>(epochMs / 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    st.wMilliseconds = static_cast<WORD>(epochMs % 1000);
    return st;
}

// wDayOfWeek is not read: mktime works from the date alone. A tm_isdst of -1 lets it decide
// whether daylight saving applies.
std::int64_t ToEpochMs(const SYSTEMTIME& st) {
    std::tm tm{};
    tm.tm_year = st.wYear - 1900;
    tm.tm_mon = st.wMonth - 1;
    tm.tm_mday = st.wDay;
    tm.tm_hour = st.wHour;
    tm.tm_min = st.wMinute;
    tm.tm_sec = st.wSecond;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm)) * 1000 + st.wMilliseconds;
}

struct ClockSlot {
    std::mutex mutex;
    std::atomic<Clock*> current{nullptr};
    std::vector<std::shared_ptr<Clock>> keptAlive;
};

// The slot is allocated once and not deleted, so clocks stay usable while other static objects are
// being destroyed.
ClockSlot& Slot() {
    static ClockSlot* slot = [] {
        auto* s = new ClockSlot;
        auto real = std::make_shared<RealClock>();
        s->keptAlive.push_back(real);
        s->current.store(real.get());
        return s;
    }();
    return *slot;
}

}  // namespace

std::uint64_t RealClock::NowMs() const {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

SYSTEMTIME RealClock::LocalTime() const {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return FromEpochMs(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void RealClock::WaitStep(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                         std::uint64_t deadlineMs) const {
    // Must come first: UINT64_MAX becomes -1 in the signed milliseconds below, a moment already
    // past, and the wait would return at once.
    if (deadlineMs == kNoDeadline) {
        cv.wait(lock);
        return;
    }
    // Uses the same steady_clock epoch as NowMs, so a deadline computed from NowMs converts
    // directly.
    std::chrono::steady_clock::time_point until{std::chrono::milliseconds(deadlineMs)};
    cv.wait_until(lock, until);
}

// Subtracting startMs makes local time 2026-01-01 09:00:00 at the starting tick; after
// Advance(1000) it reads 09:00:01.
ManualClock::ManualClock(std::uint64_t startMs)
    : m_nowMs(startMs),
      m_localEpochMs(ToEpochMs(SYSTEMTIME{2026, 1, 4, 1, 9, 0, 0, 0}) -
                     static_cast<std::int64_t>(startMs)) {}

std::uint64_t ManualClock::NowMs() const {
    return m_nowMs.load();
}

SYSTEMTIME ManualClock::LocalTime() const {
    return FromEpochMs(m_localEpochMs.load() + static_cast<std::int64_t>(m_nowMs.load()));
}

void ManualClock::WaitStep(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                           std::uint64_t /*deadlineMs*/) const {
    cv.wait(lock);
}

void ManualClock::Advance(std::uint64_t ms) {
    {
        // Changing the tick under the kernel mutex keeps it from moving between a waiter's check
        // of the time and its block under the same mutex.
        std::lock_guard lock(detail::KernelMutex());
        m_nowMs.fetch_add(ms);
    }
    detail::WakeAllBlocked();
}

void ManualClock::SetLocalTime(const SYSTEMTIME& time) {
    m_localEpochMs.store(ToEpochMs(time) - static_cast<std::int64_t>(m_nowMs.load()));
}

// `clock` must not be null, since CurrentClock dereferences the stored pointer unchecked.
// Reinstalling a kept clock adds no second entry.
std::shared_ptr<Clock> InstallClock(std::shared_ptr<Clock> clock) {
    ClockSlot& slot = Slot();
    std::shared_ptr<Clock> previous;
    {
        std::lock_guard lock(slot.mutex);
        for (auto& kept : slot.keptAlive) {
            if (kept.get() == slot.current.load())
                previous = kept;
        }
        bool kept = false;
        for (auto& k : slot.keptAlive)
            kept = kept || k == clock;
        if (!kept)
            slot.keptAlive.push_back(clock);
        slot.current.store(clock.get());
    }
    // Waits started under the previous clock re-evaluate their deadlines under the new one.
    detail::WakeAllBlocked();
    return previous;
}

Clock& CurrentClock() {
    return *Slot().current.load();
}

ScopedClock::ScopedClock(std::shared_ptr<Clock> clock)
    : m_previous(InstallClock(std::move(clock))) {}

// Nested scopes must end in reverse order, or an outer clock's predecessor is replaced too early.
ScopedClock::~ScopedClock() {
    InstallClock(m_previous);
}

DWORD GetTickCount() {
    // Keeps the low 32 bits. Unsigned subtraction still works across the wrap: from 0xFFFFFFF0 to
    // 0x10 is 32 ms.
    return static_cast<DWORD>(CurrentClock().NowMs());
}

ULONGLONG GetTickCount64() {
    return CurrentClock().NowMs();
}

void Sleep(DWORD ms) {
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::unique_lock lock(detail::KernelMutex());
    detail::BlockUntil(lock, detail::DeadlineAfter(ms), [] { return false; });
}

void GetLocalTime(SYSTEMTIME* time) {
    if (time != nullptr)
        *time = CurrentClock().LocalTime();
}

}  // namespace win
