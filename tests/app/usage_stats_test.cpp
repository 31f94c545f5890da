// The stored Rozur Eviz settings: sense flags and the sense time keep their bounds.
#include "app/services/usage_stats.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// Checks that the setters of SettingUsageStats tell by their result whether a value was within
// bounds, and that a refused value changes nothing. Reading a flag outside 0 to 4 gives false.
TEST(SettingUsageStats, SenseFlagsAcceptOnlyTheFiveSenses) {
    SettingUsageStats stats;
    for (int index : {0, 4}) {
        EXPECT_TRUE(stats.SetSenseFlag(index, true)) << index;
        EXPECT_TRUE(stats.GetSenseFlag(index)) << index;
    }
    for (int index : {-1, 5, 100})
        EXPECT_FALSE(stats.SetSenseFlag(index, true)) << index;
    EXPECT_FALSE(stats.GetSenseFlag(5));
}

struct SenseTimeCase {
    int hour;
    int minute;
    bool accepted;
};

TEST(SettingUsageStats, SenseTimeKeepsItsValueWhenRefused) {
    const SenseTimeCase cases[] = {
        {0, 0, true},   {24, 59, true},  {25, 0, false},
        {-1, 0, false}, {12, 60, false}, {12, -1, false},
    };
    for (const SenseTimeCase& c : cases) {
        // A fresh object for each row: a refused time must leave the default 18:00, not a value
        // from an earlier row such as 24:59, which is accepted.
        SettingUsageStats stats;
        EXPECT_EQ(stats.SetSenseTime(c.hour, c.minute), c.accepted) << c.hour << ":" << c.minute;
        const DayTime expected = c.accepted ? DayTime{c.hour, c.minute} : DayTime{18, 0};
        EXPECT_EQ(stats.GetSenseTime(), expected) << c.hour << ":" << c.minute;
    }
}

}  // namespace
}  // namespace app
