// The built-in mouse tab's slider positions against the desktop values profiles keep.
#include "pages/desktop_input_units.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pages {
namespace {

// The tab's three sliders run 0..9.
constexpr int kMax = 9;

TEST(DesktopInputUnits, EveryPositionComesBackFromItsValue) {
    for (int p = 0; p <= kMax; ++p) {
        EXPECT_EQ(PointerSpeedPosition(PointerSpeedAt(p), kMax), p) << p;
        EXPECT_EQ(WheelLinesPosition(WheelLinesAt(p), kMax), p) << p;
        EXPECT_EQ(DoubleClickTimePosition(DoubleClickTimeAt(p, kMax), kMax), p) << p;
    }
    EXPECT_EQ(PointerSpeedAt(0), 2);
    EXPECT_EQ(PointerSpeedAt(kMax), kMaxPointerSpeed);
    EXPECT_EQ(DoubleClickTimeAt(kMax, kMax), 100);
    EXPECT_EQ(DoubleClickTimeAt(0, kMax), 1000);
}

TEST(DesktopInputUnits, StoredValuesFindTheirPosition) {
    struct Case {
        int speed, speedAt;
        int lines, linesAt;
        int ms, msAt;
    };
    // The shipped profile's values first (speed 10, 3 lines, 500 ms), then the ends and beyond.
    const Case cases[] = {
        {10, 4, 3, 2, 500, 5}, {20, 9, 10, 9, 100, 9}, {2, 0, 1, 0, 1000, 0},
        {1, 0, 0, 0, 0, 9},    {0, 0, -4, 0, -30, 9},  {25, 9, 200, 9, 5000, 0},
        {11, 5, 4, 3, 549, 5}, {3, 1, 9, 8, 551, 4},   {70000, 9, 70000, 9, 2147483647, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointerSpeedPosition(c.speed, kMax), c.speedAt) << c.speed;
        EXPECT_EQ(WheelLinesPosition(c.lines, kMax), c.linesAt) << c.lines;
        EXPECT_EQ(DoubleClickTimePosition(c.ms, kMax), c.msAt) << c.ms;
    }
}

// Over the whole range a stored value shows at the position whose value is nearest.
TEST(DesktopInputUnits, EveryStoredValueShowsAtTheNearestPosition) {
    for (int speed = kMinPointerSpeed; speed <= kMaxPointerSpeed; ++speed)
        EXPECT_LE(std::abs(PointerSpeedAt(PointerSpeedPosition(speed, kMax)) - speed), 1) << speed;
    for (int ms = 100; ms <= 1000; ++ms) {
        EXPECT_LE(std::abs(DoubleClickTimeAt(DoubleClickTimePosition(ms, kMax), kMax) - ms),
                  kDoubleClickStepMs / 2)
            << ms;
    }
}

}  // namespace
}  // namespace pages
