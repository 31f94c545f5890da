// The light lists: each entry type over the effect's frame, the restart on a new list and the
// keyboard's key fade.
#include <gtest/gtest.h>

#include <vector>

#include "light_test_support.h"
#include "lighting/color_tables.h"
#include "lighting/light_list.h"

namespace lighting {
namespace {

constexpr LedColor kEffect{1, 2, 3, 4};

profile::LightListEntry ListEntry(int type, int speed = 0, int multiColor = 0, int direction = 0) {
    profile::LightListEntry e;
    e.byEffect = static_cast<BYTE>(type);
    e.byBrightness = 3;
    e.bySpeed = static_cast<BYTE>(speed);
    e.byDirection = static_cast<BYTE>(direction);
    e.byMultiColor = static_cast<BYTE>(multiColor);
    e.byRed = 10;
    e.byGreen = 20;
    e.byBlue = 30;
    e.byPresent = 1;
    return e;
}

class LightListTest : public testing::ManualClockFixture {
  protected:
    // One tick: the effect paints every LED, the list goes over it.
    void Tick(LightList& list) {
        m_Frame.Fill(kEffect);
        list.Apply();
    }

    LightFrame m_Frame{kKeyboardLedsForTest};
    static constexpr int kKeyboardLedsForTest = 126;
};

TEST_F(LightListTest, EntriesOverwriteOnlyTheirOwnLeds) {
    LightList list(LightList::Device::kKeyboard, m_Frame);
    std::vector<profile::LightListEntry> entries(126);  // missing elements: not present
    entries[3] = ListEntry(LightList::kStatic);
    entries[4] = ListEntry(LightList::kKeyboardOff);
    list.Load(entries);
    Tick(list);
    EXPECT_EQ(m_Frame.Get(3), Lit({10, 20, 30}, 255));
    EXPECT_EQ(m_Frame.Get(4), LedColor{});
    EXPECT_EQ(m_Frame.Get(0), kEffect);  // a missing entry (type 0, not present)
    EXPECT_EQ(m_Frame.Get(125), kEffect);
}

TEST_F(LightListTest, OffAndCycleTypesDifferByDevice) {
    LightFrame frame{26};
    LightList mouse(LightList::Device::kMouse, frame);
    std::vector<profile::LightListEntry> entries(26);
    entries[0] = ListEntry(LightList::kOff);       // 4: the mouse's off
    entries[1] = ListEntry(LightList::kCycle, 2);  // 3: the mouse's colour cycle, pace 14
    mouse.Load(entries);
    for (int i = 0; i < 14; ++i) {
        frame.Fill(kEffect);
        mouse.Apply();
    }
    EXPECT_EQ(frame.Get(0), LedColor{});
    EXPECT_EQ(frame.Get(1), Lit(g_ColorWheel[1], 255));
}

TEST_F(LightListTest, KeyboardFlashAtSpeedTwoTogglesEverySecond) {
    LightList list(LightList::Device::kKeyboard, m_Frame);
    std::vector<profile::LightListEntry> entries(126);
    entries[7] = ListEntry(LightList::kFlash, 2, 1);
    list.Load(entries);
    Tick(list);  // the new list only starts the clocks
    EXPECT_EQ(m_Frame.Get(7), kEffect);
    std::vector<bool> on;
    for (int i = 0; i < 4; ++i) {
        m_clock->Advance(500);
        Tick(list);
        on.push_back(list.IsFlashOn(7));
    }
    // The clock started at time 0, so the first tick toggles at once.
    EXPECT_EQ(on, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(m_Frame.Get(7), LedColor{});
    m_clock->Advance(500);
    Tick(list);
    // On again, two hue steps of 14 on.
    EXPECT_EQ(m_Frame.Get(7), Lit(g_ColorWheel[42], 255));
}

// Every type side by side on one tick: each LED shows its own entry, and the hub's flash runs
// from the new list's first tick on (the keyboard's only starts its clock then).
TEST_F(LightListTest, OneListOfEveryTypeOnTheHub) {
    LightFrame frame{12};
    LightList hub(LightList::Device::kHub, frame);
    std::vector<profile::LightListEntry> entries(12);
    entries[0] = ListEntry(LightList::kFlash);
    entries[1] = ListEntry(LightList::kStatic);
    entries[2] = ListEntry(LightList::kCycle);
    entries[3] = ListEntry(LightList::kOff);
    entries[4] = ListEntry(LightList::kBreathing);
    entries[5] = ListEntry(LightList::kStatic);
    entries[5].byPresent = 0;
    hub.Load(entries);
    frame.Fill(kEffect);
    hub.Apply();
    // Its clock counts from time 0, long past on the test clock: it toggles on at once.
    EXPECT_EQ(frame.Get(0), Lit({10, 20, 30}, 255));
    EXPECT_EQ(frame.Get(1), Lit({10, 20, 30}, 255));
    EXPECT_EQ(frame.Get(2), Lit(g_ColorWheel[0], 255));
    EXPECT_EQ(frame.Get(3), LedColor{});
    EXPECT_EQ(frame.Get(4), Lit({10, 20, 30}, Scaled(255, g_BreathCurve[4])));
    EXPECT_EQ(frame.Get(5), kEffect);
    EXPECT_EQ(frame.Get(6), kEffect);
}

TEST_F(LightListTest, KeyFadeLightsOnlyWhileItsKeyIsHeldOrFalling) {
    LightList list(LightList::Device::kKeyboard, m_Frame);
    std::vector<profile::LightListEntry> entries(126);
    entries[10] = ListEntry(LightList::kKeyFade);
    list.Load(entries);
    Tick(list);
    EXPECT_EQ(m_Frame.Get(10), Lit({10, 20, 30}, 0));  // idle: dark
    list.SetKeyListFade(10, 1);
    Tick(list);
    EXPECT_EQ(m_Frame.Get(10), Lit({10, 20, 30}, Scaled(255, 255)));
    list.SetKeyListFade(10, 2);
    Tick(list);
    EXPECT_EQ(m_Frame.Get(10), Lit({10, 20, 30}, Scaled(255, 220)));
    for (int i = 0; i < 44; ++i)
        Tick(list);
    EXPECT_EQ(m_Frame.Get(10), Lit({10, 20, 30}, 0));
    // A key of another type never lights, whatever its key does.
    list.SetKeyListFade(11, 1);
    Tick(list);
    EXPECT_EQ(m_Frame.Get(11), kEffect);
}

TEST_F(LightListTest, KeyboardBreathingRunsEitherWayAndANewListRestartsIt) {
    struct Case {
        int direction;
        std::vector<int> curve;
    };
    // Speed 2: a limit of 5 reached every 3 ticks (the tick adds 2).
    const Case cases[] = {{1, {0, 0, 1, 1, 1, 2}}, {0, {0, 0, 127, 127, 127, 126}}};
    for (const Case& c : cases) {
        LightList list(LightList::Device::kKeyboard, m_Frame);
        std::vector<profile::LightListEntry> entries(126);
        entries[2] = ListEntry(LightList::kBreathing, 2, 0, c.direction);
        list.Load(entries);
        std::vector<int> levels;
        for (int i = 0; i < 6; ++i) {
            Tick(list);
            levels.push_back(m_Frame.Get(2).level);
        }
        std::vector<int> expected;
        for (int p : c.curve)
            expected.push_back(Scaled(255, g_BreathCurve[static_cast<std::size_t>(p)]));
        EXPECT_EQ(levels, expected) << "direction " << c.direction;
    }
}

TEST_F(LightListTest, HubBreathingStepsEveryTickBySpeedPlusFour) {
    LightFrame frame{12};
    LightList hub(LightList::Device::kHub, frame);
    std::vector<profile::LightListEntry> entries(12);
    entries[0] = ListEntry(LightList::kBreathing, 2);
    hub.Load(entries);
    for (int i = 0; i < 3; ++i)
        hub.Apply();
    EXPECT_EQ(frame.Get(0), Lit({10, 20, 30}, Scaled(255, g_BreathCurve[18])));
}

}  // namespace
}  // namespace lighting
