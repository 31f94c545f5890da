// Tick counts and local time under the manual clock.
#include "platform/win/clock.h"

#include <gtest/gtest.h>

namespace win {
namespace {

// Sets and advances a ManualClock installed by ScopedClock, then reads it back through the
// Windows-style time calls.
TEST(ClockTest, TickCountWrapsAt32Bits) {
    auto clock = std::make_shared<ManualClock>(0xFFFFFFF0ull);
    ScopedClock scoped(clock);
    DWORD before = GetTickCount();
    clock->Advance(0x20);
    DWORD after = GetTickCount();
    // 0xFFFFFFF0 + 0x20 is 0x100000010, of which the low 32 bits are 0x10.
    EXPECT_EQ(after, 0x10u);
    EXPECT_EQ(static_cast<DWORD>(after - before), 0x20u) << "unsigned differences survive the wrap";
    EXPECT_EQ(GetTickCount64(), 0x100000010ull);
}

TEST(ClockTest, LocalTimeMovesWithTheManualClock) {
    auto clock = std::make_shared<ManualClock>();
    ScopedClock scoped(clock);
    // The third field is the weekday. Adding 150 ms to 900 gives 1050, so 50 remain and the carry
    // runs through to the year.
    clock->SetLocalTime(SYSTEMTIME{2026, 12, 0, 31, 23, 59, 59, 900});
    clock->Advance(150);
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(now.wYear, 2027);
    EXPECT_EQ(now.wMonth, 1);
    EXPECT_EQ(now.wDay, 1);
    EXPECT_EQ(now.wHour, 0);
    EXPECT_EQ(now.wMinute, 0);
    EXPECT_EQ(now.wSecond, 0);
    EXPECT_EQ(now.wMilliseconds, 50);
    // 1 January 2027 is a Friday, so the weekday is worked out from the date, not kept from the 0
    // passed in.
    EXPECT_EQ(now.wDayOfWeek, 5);
}

TEST(ClockTest, ScopedClockRestoresThePreviousClock) {
    Clock* before = &CurrentClock();
    {
        ScopedClock scoped(std::make_shared<ManualClock>());
        EXPECT_NE(&CurrentClock(), before);
    }
    EXPECT_EQ(&CurrentClock(), before);
}

}  // namespace
}  // namespace win
