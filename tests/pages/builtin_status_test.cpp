// The built-in devices' status bytes as the main window shows them: battery display, key cover
// and the phone on the pad.
#include <gtest/gtest.h>

#include <array>

#include "pages/builtin_status.h"

namespace pages {
namespace {

using win::BYTE;

TEST(BuiltinStatusTest, BatteryDisplayByChargeState) {
    struct Case {
        BYTE percent;
        BYTE charge;
        bool wireless;
        int shownPercent;
        int progress;
        std::optional<bool> showProgress;
        const char16_t* image;
    };
    const Case cases[] = {
        {80, 0, false, 80, 20, true, u"file='power/powered.png'"},
        {80, 1, false, 80, 20, true, u"file='power/powering.png'"},
        {80, 1, true, 80, 20, false, u"file='power/wuxian_powering.png'"},
        {100, 2, true, 100, 0, true, u"file='power/power.png'"},
        {130, 0, false, 100, 0, true, u"file='power/powered.png'"},  // clamped
        {50, 7, false, 50, 50, std::nullopt, u""},                   // picture unchanged
    };
    for (const Case& c : cases) {
        const std::array<BYTE, 5> status{c.percent, c.charge, 0, 0, 0};
        const BatteryView view = BatteryViewOf(std::span<const BYTE>(status), c.wireless);
        EXPECT_TRUE(view.known);
        EXPECT_EQ(view.percent, c.shownPercent) << int(c.percent);
        EXPECT_EQ(view.progress, c.progress) << int(c.percent);
        EXPECT_EQ(view.showProgress, c.showProgress) << int(c.charge);
        EXPECT_EQ(view.chargeImage, c.image) << int(c.charge);
    }
    // Nothing read is unknown, never an empty battery.
    EXPECT_FALSE(BatteryViewOf(std::nullopt, false).known);
}

TEST(BuiltinStatusTest, CoverReports) {
    struct Case {
        int stored;
        BYTE reported;
        std::optional<int> next;
    };
    const Case cases[] = {
        {4, 0, std::nullopt},  // the mouse not ready: nothing changes
        {3, 0, std::nullopt},
        {4, 4, std::nullopt},  // still no cover
        {4, 1, 1},
        {4, 2, 2},
        {1, 3, 3},
        {3, 4, 4},             // a cover taken off
        {4, 7, 3},             // beyond the covers: cover 3
        {3, 5, std::nullopt},  // ... which it already is
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoverAfterReport(c.stored, c.reported), c.next)
            << c.stored << " then " << int(c.reported);
}

TEST(BuiltinStatusTest, PhoneTypes) {
    EXPECT_EQ(std::u16string(PhoneTypeName(1)), u"Phone_type_iphone");
    EXPECT_EQ(std::u16string(PhoneTypeName(2)), u"Phone_type_samsung");
    EXPECT_EQ(std::u16string(PhoneTypeName(3)), u"Phone_type_other");
    EXPECT_EQ(std::u16string(PhoneTypeName(0)), u"Phone_type_no_device");
    EXPECT_EQ(std::u16string(PhoneTypeName(4)), u"Phone_type_no_device");
}

}  // namespace
}  // namespace pages
