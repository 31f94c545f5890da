// Rozur Eviz's statistics: the settings' bounds, the two count conventions, the rankings and what
// clearing keeps.
#include "smarteyes/usage_stats.h"

#include <gtest/gtest.h>

namespace smarteyes {
namespace {

using Counts = std::vector<int32_t>;

// Feeds samples and settings into a SettingUsageStats built inside each test and reads them back
// through its getters. The Count and Add calls grow histograms, the Rank calls turn the histograms
// held at that moment into stored rankings, and the ranking getters return that stored result. A
// ranking check therefore needs its Rank call first, and another one after the counts change.
// Clear separates the two kinds of state, and the back-off test steps use minutes by hand instead
// of waiting for a clock.
TEST(SettingUsageStats, SenseFlagsAcceptOnlyTheFiveSenses) {
    SettingUsageStats stats;
    // The two ends of the accepted range; the loop after this one tries the nearest neighbours, -1
    // and 5.
    for (int index : {0, 4}) {
        EXPECT_TRUE(stats.SetSenseFlag(index, true)) << index;
        EXPECT_TRUE(stats.GetSenseFlag(index)) << index;
    }
    for (int index : {-1, 5, 100})
        EXPECT_FALSE(stats.SetSenseFlag(index, true)) << index;
    // Reading outside the range answers false as well, so callers need no bounds check of their
    // own.
    EXPECT_FALSE(stats.GetSenseFlag(7));
}

// One time offered to the setter and whether it should be taken.
struct SenseTimeCase {
    int hour;
    int minute;
    bool accepted;
};

TEST(SettingUsageStats, SenseTimeKeepsItsValueWhenRefused) {
    // Hours run from 0 to 24 inclusive and minutes from 0 to 59, so 24:59 passes while 25:00 and
    // 10:60 are refused.
    const SenseTimeCase cases[] = {
        {0, 0, true},   {24, 0, true},   {24, 59, true},  {25, 0, false},
        {-1, 0, false}, {10, 60, false}, {12, -1, false},
    };
    for (const SenseTimeCase& c : cases) {
        // A new object for each row: a refused time is then compared with the default 18:00 and
        // not with what an earlier row stored.
        SettingUsageStats stats;
        EXPECT_EQ(stats.SetSenseTime(c.hour, c.minute), c.accepted) << c.hour << ":" << c.minute;
        const DayTime expected = c.accepted ? DayTime{c.hour, c.minute} : DayTime{18, 0};
        EXPECT_EQ(stats.GetSenseTime(), expected) << c.hour << ":" << c.minute;
    }
    const SettingUsageStats stats;
    EXPECT_EQ(stats.GetNightStartTime(), (DayTime{22, 0}));
    EXPECT_EQ(stats.GetNightEndTime(), (DayTime{8, 0}));
}

// Absent slots differ by kind. DPI vectors fill with 0 and a first sample makes 1; light vectors
// fill with -1 and a first sample makes 0, so a light count of n stands for n + 1 samples.
TEST(SettingUsageStats, DpiCountsGrowWithZeroesAndLightCountsWithMinusOne) {
    SettingUsageStats stats;
    // Counting index 2 on an empty vector grows it to slots 0 to 2, hence size 3.
    stats.CountDpiStage(2);
    EXPECT_EQ(stats.GetDpiStageCountSize(), 3);
    EXPECT_EQ(stats.GetDpiStageCount(0), 0);
    EXPECT_EQ(stats.GetDpiStageCount(2), 1);
    stats.CountDpiStage(-1);  // counts nothing
    EXPECT_EQ(stats.GetDpiStageSampleTotal(), 1);
    // Setting a count does not grow the vector the way counting does, so the room for index 4 has
    // to be made first.
    stats.ResizeDpiStageCount(5);
    stats.SetDpiStageCount(4, 9);
    stats.SetDpiStageCount(5, 9);  // outside: nothing
    EXPECT_EQ(stats.GetDpiStageCountSize(), 5);
    EXPECT_EQ(stats.GetDpiStageCount(4), 9);
    EXPECT_EQ(stats.GetDpiStageCount(99), 0);
    // Shrinking drops the tail only; the sample counted at stage 2 is still there.
    stats.ResizeDpiStageCount(3);
    EXPECT_EQ(stats.GetDpiStageCount(2), 1);

    // A 16-bit DPI gives at most bucket 327, so a broken file cannot grow the vector further.
    stats.CountDpiValue(100000);
    // Buckets start at 0, so the largest size is one more than the highest bucket.
    EXPECT_EQ(stats.GetDpiValueCountSize(), kMaxDpiBucket + 1);

    // The first sample at value 2 lifts its slot from -1 to 0 and leaves the skipped slots at -1;
    // the second lifts it to 1.
    stats.CountProperty(1, LightProperty::kSpeed, 2);
    EXPECT_EQ(stats.GetPropertyCounts(1, LightProperty::kSpeed), (Counts{-1, -1, 0}));
    stats.CountProperty(1, LightProperty::kSpeed, 2);
    EXPECT_EQ(stats.GetPropertyCounts(1, LightProperty::kSpeed), (Counts{-1, -1, 1}));
    // The total undoes the -1 start: {-1, -1, 1} holds 0 + 0 + 2 samples.
    EXPECT_EQ(stats.GetPropertySampleTotal(1, LightProperty::kSpeed), 2);
    stats.ResizePropertyCounts(1, LightProperty::kSpeed, 5);
    EXPECT_EQ(stats.GetPropertyCounts(1, LightProperty::kSpeed), (Counts{-1, -1, 1, -1, -1}));
    // Another property and another entry keep their own vectors.
    EXPECT_TRUE(stats.GetPropertyCounts(1, LightProperty::kRed).empty());
    EXPECT_TRUE(stats.GetPropertyCounts(2, LightProperty::kSpeed).empty());
}

// The light and key tables have different ranges: entry 5 takes a light sample at the end of this
// test, yet the same number is refused for key usage.
TEST(SettingUsageStats, EntriesOutsideTheirRangeAreIgnored) {
    SettingUsageStats stats;
    for (int entry : {0, 6, 11}) {
        stats.CountProperty(entry, LightProperty::kSelectItem, 3);
        stats.CountStepProperty(entry, 0, LightProperty::kRed, 3);
        EXPECT_EQ(stats.GetPropertyCountsSize(entry, LightProperty::kSelectItem), 0) << entry;
        EXPECT_EQ(stats.GetStepPropertySize(entry, 0, LightProperty::kRed), 0) << entry;
        EXPECT_TRUE(stats.GetStepCounts(entry).empty()) << entry;
    }
    for (int entry : {0, 3, 5}) {
        stats.AddKeyUsage(entry, 0, {32, 0, 4});
        // Ranking a refused entry must be harmless too and leave its ranking empty.
        stats.RankKeyUsage(entry);
        EXPECT_TRUE(stats.GetKeyUsage(entry, 0).empty()) << entry;
        EXPECT_TRUE(stats.GetKeyRanking(entry).empty()) << entry;
    }
    // The accepted upper end for light counts: value 3 needs slots 0 to 3, so the size is 4.
    stats.CountProperty(5, LightProperty::kSelectItem, 3);
    EXPECT_EQ(stats.GetPropertyCountsSize(5, LightProperty::kSelectItem), 4);
}

// Counting at step 2 appends steps 0 and 1 as well, with empty histograms, so that a step's
// position in the vector is its number.
TEST(SettingUsageStats, StepCountsAppendStepsUpToTheOneCounted) {
    SettingUsageStats stats;
    EXPECT_EQ(stats.GetStepPropertySize(1, 2, LightProperty::kRed), 0);
    stats.CountStepProperty(1, 2, LightProperty::kRed, 1);
    const auto steps = stats.GetStepCounts(1);
    // A fatal check, because the lines after it index into the vector.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_TRUE(steps[0][static_cast<int>(LightProperty::kRed)].empty());
    EXPECT_EQ(steps[2][static_cast<int>(LightProperty::kRed)], (Counts{-1, 0}));
    // Steps and values beyond their bounds are not counted.
    stats.CountStepProperty(1, kMaxLightSteps, LightProperty::kRed, 1);
    // Step 0 exists by now, so it is the value bound alone that refuses this sample.
    stats.CountStepProperty(1, 0, LightProperty::kRed, kMaxLightValue + 1);
    EXPECT_EQ(stats.GetStepCounts(1).size(), 3u);
    EXPECT_EQ(stats.GetStepPropertySize(1, 0, LightProperty::kRed), 0);
}

// RankCounts returns indices, not counts, from the highest count down. In {-1, 0, 0} indices 1 and
// 2 tie and stay in that order, and the unused slot 0 comes last.
TEST(SettingUsageStats, RankingsOrderByCountAndKeepValueOrderOnTies) {
    EXPECT_EQ(RankCounts({-1, 0, 0}), (std::vector<int>{1, 2, 0}));
    // Ties keep ascending value order however long the vector is.
    std::vector<int32_t> ties(40, 3);
    // Forty elements matter: common std::sort implementations handle short ranges by insertion
    // sort, which keeps ties in order by itself, so a short vector would not show an unstable
    // sort.
    ties[37] = 4;
    const std::vector<int> order = RankCounts(ties);
    EXPECT_EQ(order[0], 37);
    // Starts at 2 because order[0] is the winner 37; from order[1] on, the tied indices must
    // ascend.
    for (std::size_t i = 2; i < order.size(); ++i)
        EXPECT_LT(order[i - 1], order[i]);

    SettingUsageStats stats;
    // Both vectors are sized before the Set calls, since setting outside the current size does
    // nothing.
    stats.ResizeDpiStageCount(3);
    for (int i : {1, 2})
        stats.SetDpiStageCount(i, i == 1 ? 7 : 2);
    stats.ResizeDpiValueCount(6);
    stats.SetDpiValueCount(4, 9);
    stats.SetDpiValueCount(5, 3);
    stats.RankDpiUsage();
    // Pairs the two rankings place by place. Stage counts {0, 7, 2} rank as 1, 2, 0 and value
    // counts {0, 0, 0, 0, 9, 3} begin 4, 5, 0, which gives {1, 4}, {2, 5}, {0, 0}.
    EXPECT_EQ(stats.GetDpiRanking(), (std::vector<std::pair<int, int>>{{1, 4}, {2, 5}, {0, 0}}));
    // The shorter ranking decides the length.
    stats.ResizeDpiValueCount(2);
    stats.RankDpiUsage();
    EXPECT_EQ(stats.GetDpiRanking().size(), 2u);

    stats.CountProperty(1, LightProperty::kSpeed, 1);
    stats.CountProperty(1, LightProperty::kSpeed, 2);
    stats.RankLightUsage(1);
    const LightPropertyHistograms ranked = stats.GetLightRanking(1);
    // The light ranking keeps just the top value, and the numbers here are values, not counts.
    // Values 1 and 2 have one sample each, so the lower one wins.
    EXPECT_EQ(ranked[static_cast<int>(LightProperty::kSpeed)], (Counts{1}));
    EXPECT_TRUE(ranked[static_cast<int>(LightProperty::kRed)].empty());

    // Each step is ranked by its own counts.
    stats.CountStepProperty(1, 0, LightProperty::kRed, 7);
    // Step 1 has value 3 twice and 7 once, so 3 wins there while step 0 keeps 7. Pooling the steps
    // would give both the same answer.
    stats.CountStepProperty(1, 1, LightProperty::kRed, 3);
    stats.CountStepProperty(1, 1, LightProperty::kRed, 3);
    stats.CountStepProperty(1, 1, LightProperty::kRed, 7);
    stats.RankLightStepUsage(1);
    const auto stepRanks = stats.GetLightStepRanking(1);
    ASSERT_EQ(stepRanks.size(), 2u);
    EXPECT_EQ(stepRanks[0][static_cast<int>(LightProperty::kRed)], (Counts{7}));
    EXPECT_EQ(stepRanks[1][static_cast<int>(LightProperty::kRed)], (Counts{3}));
}

// Within one key slot the most frequent record wins: b is added twice and a once, so b leads
// although a comes first in the record order.
TEST(SettingUsageStats, KeyRankingTakesTheMostUsedRecordInRecordOrderOnTies) {
    const KeyUsageRecord a{32, 0, 4};
    const KeyUsageRecord b{32, 0, 5};
    SettingUsageStats stats;
    stats.AddKeyUsage(1, 0, a);
    stats.AddKeyUsage(1, 0, b);
    stats.AddKeyUsage(1, 0, b);
    // Ties fall back to the record order, which compares the second parameter first and the type
    // last: {16, 0, 1} before {32, 0, 2}, and {16, 9, 1} before {32, 9, 1}.
    for (const KeyUsageRecord& r : {KeyUsageRecord{32, 0, 2}, KeyUsageRecord{16, 0, 1}})
        stats.AddKeyUsage(1, 3, r);
    // Added against the record order, so insertion order cannot produce the expected {16, 9, 1}.
    stats.AddKeyUsage(2, 1, {32, 9, 1});
    stats.AddKeyUsage(2, 1, {16, 9, 1});
    stats.RankKeyUsage(1);
    stats.RankKeyUsage(2);
    const auto mouse = stats.GetKeyRanking(1);
    // The ranking is indexed by key slot. Slots 0 and 3 were used, so the size is 4 and the gaps
    // at 1 and 2 hold zero records.
    ASSERT_EQ(mouse.size(), 4u);
    EXPECT_EQ(mouse[0], b);
    EXPECT_TRUE(mouse[1].IsZero());
    EXPECT_TRUE(mouse[2].IsZero());
    EXPECT_EQ(mouse[3], (KeyUsageRecord{16, 0, 1}));
    const auto keyboard = stats.GetKeyRanking(2);
    ASSERT_EQ(keyboard.size(), 2u);
    EXPECT_EQ(keyboard[1], (KeyUsageRecord{16, 9, 1}));
    // The total counts samples, 1 + 2, whereas the usage list holds one item per distinct record,
    // a and b.
    EXPECT_EQ(stats.GetKeyUsageTotal(1, 0), 3);
    EXPECT_EQ(stats.GetKeyUsage(1, 0).size(), 2u);
    // The low three bytes become the three fields in order; the top byte, 0x01 here, is dropped.
    EXPECT_EQ(KeyUsageRecord::FromAssignment(0x1234567), (KeyUsageRecord{0x23, 0x45, 0x67}));
}

// Everything is filled and ranked before Clear, so that what is empty afterwards was emptied by
// it.
TEST(SettingUsageStats, ClearEmptiesTheCountsAndKeepsTheRankingsAndSettings) {
    SettingUsageStats stats;
    stats.SetActivated(true);
    stats.SetSenseFlag(2, true);
    stats.SetPromptOpen(true);
    stats.CountDpiStage(1);
    stats.CountDpiValue(4);
    stats.RankDpiUsage();
    stats.CountProperty(2, LightProperty::kLight, 3);
    stats.CountStepProperty(2, 0, LightProperty::kLight, 3);
    stats.RankLightUsage(2);
    stats.RankLightStepUsage(2);
    stats.AddKeyUsage(1, 0, {32, 0, 4});
    stats.RankKeyUsage(1);

    // A copy taken before clearing, to compare with what the object still holds.
    const auto dpiRanking = stats.GetDpiRanking();
    stats.Clear();

    EXPECT_EQ(stats.GetDpiStageCountSize(), 0);
    EXPECT_EQ(stats.GetDpiValueCountSize(), 0);
    EXPECT_EQ(stats.GetPropertyCountsSize(2, LightProperty::kLight), 0);
    EXPECT_TRUE(stats.GetStepCounts(2).empty());
    EXPECT_TRUE(stats.GetKeyUsage(1, 0).empty());
    // Key rankings go with their counts, unlike the DPI and light rankings checked next.
    EXPECT_TRUE(stats.GetKeyRanking(1).empty());
    EXPECT_EQ(stats.GetDpiRanking(), dpiRanking);
    // Rules out that the comparison before it matched two empty rankings.
    EXPECT_EQ(dpiRanking.front(), (std::pair<int, int>{1, 4}));
    EXPECT_EQ(stats.GetLightRanking(2)[static_cast<int>(LightProperty::kLight)], (Counts{3}));
    EXPECT_EQ(stats.GetLightStepRanking(2).size(), 1u);
    EXPECT_TRUE(stats.IsActivated());
    EXPECT_TRUE(stats.GetSenseFlag(2));
    EXPECT_TRUE(stats.IsPromptOpen());
}

// The back-off is spent by minutes of use: CountUseMinute takes the minute of the hour, counts a
// change of it, and returns true when the state is due to be saved.
TEST(SettingUsageStats, ARefusedKindBacksOffForADayOfUse) {
    SettingUsageStats stats;
    stats.BackOff(SUGGEST_RECOMMENDED);
    EXPECT_TRUE(stats.IsBackingOff(SUGGEST_RECOMMENDED));
    EXPECT_FALSE(stats.IsBackingOff(SUGGEST_OFFICE));
    stats.BackOff(99);  // no such kind: ignored
    EXPECT_FALSE(stats.IsBackingOff(99));

    // The first minute seen only starts the count; the same minute again counts nothing.
    EXPECT_FALSE(stats.CountUseMinute(7));
    EXPECT_FALSE(stats.CountUseMinute(7));
    int saves = 0;
    int minute = 7;
    // Each pass presents a minute different from the last, wrapping from 59 to 0, so each one uses
    // up one minute of the back-off.
    for (int i = 0; i < SettingUsageStats::kBackOffMinutes; ++i) {
        minute = (minute + 1) % 60;
        saves += stats.CountUseMinute(minute) ? 1 : 0;
    }
    EXPECT_FALSE(stats.IsBackingOff(SUGGEST_RECOMMENDED));
    // Every ten minutes while it ran, and once more when it ended.
    EXPECT_EQ(saves, SettingUsageStats::kBackOffMinutes / 10);
    // A stored value beyond the full back-off is cut to it, so a bad number cannot silence a kind
    // for longer.
    stats.SetBackOffMinutes(SUGGEST_OFFICE, 1 << 30);
    EXPECT_EQ(stats.GetBackOffMinutes(SUGGEST_OFFICE), SettingUsageStats::kBackOffMinutes);
}

}  // namespace
}  // namespace smarteyes
