// The custom effect engines: reading a ".light" document, the entry timing, each device's paced
// primitives and the frames they draw.
#include <gtest/gtest.h>

#include <json/reader.h>

#include <vector>

#include "light_test_support.h"
#include "lighting/color_tables.h"
#include "lighting/keyboard_custom.h"
#include "lighting/keyboard_effects.h"
#include "lighting/mouse_custom.h"
#include "lighting/small_device_custom.h"
#include "lighting/small_device_effects.h"

namespace lighting {
namespace {

Json::Value Parse(const char* text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

CustomEntry Entry(int mode, int speed, int direction, int multiColor, DWORD time = 100000,
                  int cyle = 1, int cyleTime = 0) {
    CustomEntry e;
    e.mode = static_cast<BYTE>(mode);
    e.brightness = 3;
    e.speed = static_cast<BYTE>(speed);
    e.direction = static_cast<BYTE>(direction);
    e.multiColor = static_cast<BYTE>(multiColor);
    e.red = 10;
    e.green = 20;
    e.blue = 30;
    e.time = time;
    e.cyle = cyle;
    e.cyleTime = cyleTime;
    return e;
}

TEST(CustomEffectDocument, ReadsEveryEntryWithMissingValuesAsZero) {
    const CustomEffect effect = CompileCustomEffect(Parse(R"({"LEDEffectList": [
        {"LEDREGMode": 4, "LEDBrightness": 2, "LEDSpeed": 1, "LEDDirection": 1,
         "LEDMultiColor": true, "red": 1, "green": 2, "blue": 3, "Time": 1500, "Cyle": 0,
         "CyleTime": 2, "ActualCyle": 9},
        {},
        {"LEDREGMode": "x", "LEDBrightness": 9, "LEDSpeed": 7, "Time": -1}]})"));
    ASSERT_EQ(effect.size(), 3u);
    CustomEntry first = Entry(4, 1, 1, 1, 1500, 0, 2);
    first.brightness = 2;
    first.red = 1;
    first.green = 2;
    first.blue = 3;
    EXPECT_EQ(effect[0], first);
    EXPECT_EQ(effect[1], CustomEntry{});
    // Out-of-range indexes are bounded; a negative time never ends.
    EXPECT_EQ(effect[2].mode, 0);
    EXPECT_EQ(effect[2].brightness, 3);
    EXPECT_EQ(effect[2].speed, 2);
    EXPECT_EQ(effect[2].time, 0xFFFFFFFFu);

    EXPECT_TRUE(CompileCustomEffect(Json::Value()).empty());
    EXPECT_TRUE(CompileCustomEffect(Parse(R"({"LEDEffectList": 3})")).empty());
}

TEST(CustomEffectSlot, OnlyADifferentEffectCountsAsNew) {
    CustomEffectSlot slot;
    unsigned version = 0;
    std::shared_ptr<const CustomEffect> taken;
    EXPECT_TRUE(slot.TakeIfChanged(version, taken));  // the first take
    EXPECT_FALSE(slot.TakeIfChanged(version, taken));
    slot.Set({Entry(1, 0, 0, 0)});
    EXPECT_TRUE(slot.TakeIfChanged(version, taken));
    slot.Set({Entry(1, 0, 0, 0)});  // loaded again unchanged: plays on
    EXPECT_FALSE(slot.TakeIfChanged(version, taken));
    slot.Set({Entry(2, 0, 0, 0)});
    EXPECT_TRUE(slot.TakeIfChanged(version, taken));
    EXPECT_EQ((*taken)[0].mode, 2);
}

class KeyboardCustomTest : public testing::ManualClockFixture {
  protected:
    KeyboardCustomTest() {
        m_Keyboard.SetStepWait([](DWORD) {});
    }
    // Steps once per light tick until the entry index changes; the ms it took.
    std::uint64_t MsUntilNextEntry() {
        const int start = m_Custom.GetEntryIndex();
        std::uint64_t ms = 0;
        while (m_Custom.GetEntryIndex() == start && ms < 60000) {
            m_clock->Advance(16);
            ms += 16;
            m_Custom.Step();
        }
        return ms;
    }

    LightInfoRecord m_Setting;
    LightFrame m_Frame{kKeyboardLeds};
    SharedHueCounter m_Hue;
    KeyboardEffects m_Keyboard{m_Setting, m_Frame, m_Hue};
    CustomEffectSlot m_Slot;
    KeyboardCustom m_Custom{m_Slot, m_Frame, m_Keyboard};
};

TEST_F(KeyboardCustomTest, BreathingRunsTheCurveInStepsOfFourEitherWay) {
    // Multicolour breathing shows the curve position as the wheel's colour.
    struct Case {
        int direction;
        std::vector<int> positions;
    };
    const Case cases[] = {{0, {5, 9, 13}}, {1, {124, 120, 116}}};
    for (const Case& c : cases) {
        CustomEffectSlot slot;
        KeyboardCustom custom{slot, m_Frame, m_Keyboard};
        slot.Set({Entry(0, 2, c.direction, 1)});
        std::vector<int> seen;
        // Speed 2: a step every 5 ticks.
        for (int tick = 1; tick <= 15; ++tick) {
            custom.Step();
            if (tick % 5 == 0) {
                const LedColor led = m_Frame.Get(0);
                for (int p = 0; p < 128; ++p) {
                    if (Lit(g_ColorWheel[static_cast<std::size_t>(p)],
                            Scaled(255, g_BreathCurve[static_cast<std::size_t>(p)])) == led) {
                        seen.push_back(p);
                        break;
                    }
                }
            }
        }
        EXPECT_EQ(seen, c.positions) << "direction " << c.direction;
    }
    // The ends of the round: forward 125 then 1, backward 4 then 127.
    EXPECT_EQ(CustomBreathPosition(124, false), 125);
    EXPECT_EQ(CustomBreathPosition(0, false), 1);
    EXPECT_EQ(CustomBreathPosition(124, true), 4);
    EXPECT_EQ(CustomBreathPosition(0, true), 127);
}

TEST_F(KeyboardCustomTest, EntriesRunTheirTimeCyleTimePlusOneTimesThenTakeTurns) {
    m_Slot.Set({Entry(1, 0, 0, 0, 1000, 0, 1), Entry(6, 0, 0, 0, 1000, 0, 1)});
    m_Custom.Step();
    // Each run ends once more than 1000 ms passed: two runs of 1008 ms each.
    EXPECT_EQ(MsUntilNextEntry(), 2016u);
    EXPECT_EQ(m_Custom.GetEntryIndex(), 1);
    EXPECT_EQ(MsUntilNextEntry(), 2016u);
    EXPECT_EQ(m_Custom.GetEntryIndex(), 0);
}

TEST_F(KeyboardCustomTest, ARepeatingEntryStaysAndANewEffectStartsAtItsFirstEntry) {
    m_Slot.Set({Entry(1, 0, 0, 0, 100, 0, 0), Entry(1, 0, 0, 0, 100, 1, 0)});
    m_Custom.Step();
    MsUntilNextEntry();
    ASSERT_EQ(m_Custom.GetEntryIndex(), 1);
    EXPECT_EQ(MsUntilNextEntry(), 60000u);  // Cyle 1: stays
    m_Slot.Set({Entry(1, 0, 0, 0, 100, 0, 0), Entry(2, 0, 0, 0, 100, 1, 0)});
    m_Custom.Step();
    EXPECT_EQ(m_Custom.GetEntryIndex(), 0);
}

TEST_F(KeyboardCustomTest, StaticAndUnknownModesAndNoEffect) {
    // No effect loaded: an entry of zeros, black breathing.
    m_Frame.Fill(LedColor{1, 1, 1, 1});
    for (int i = 0; i < 21; ++i)
        m_Custom.Step();
    const LedColor dark = m_Frame.Get(5);
    EXPECT_EQ((Rgb{dark.red, dark.green, dark.blue}), (Rgb{0, 0, 0}));

    m_Slot.Set({Entry(1, 0, 0, 1)});  // static ignores MultiColor
    for (int i = 0; i < 12; ++i)
        m_Custom.Step();
    EXPECT_EQ(m_Frame.Get(125), Lit({10, 20, 30}, 255));

    m_Slot.Set({Entry(9, 0, 0, 0, 100, 0, 0), Entry(1, 0, 0, 0)});
    m_Frame.Fill(LedColor{1, 1, 1, 1});
    m_Custom.Step();
    EXPECT_EQ(m_Frame.Get(0), (LedColor{1, 1, 1, 1}));  // mode 9: nothing drawn
    EXPECT_EQ(MsUntilNextEntry(), 112u);                // but the entry moves on
}

TEST_F(KeyboardCustomTest, FlashTogglesOnItsOwnClock) {
    m_Slot.Set({Entry(2, 2, 0, 0)});  // period 5 × 200 ms
    m_clock->Advance(1000);
    std::vector<bool> on;
    for (int i = 0; i < 6; ++i) {
        for (int t = 0; t < 5; ++t)
            m_Custom.Step();
        on.push_back(m_Frame.Get(0).level != 0);
        m_clock->Advance(500);
    }
    EXPECT_EQ(on, (std::vector<bool>{true, true, false, false, true, true}));
}

TEST_F(KeyboardCustomTest, RowWaveGivesEachRowTheNextColour) {
    m_Slot.Set({Entry(5, 2, 0, 0)});  // pace 0: a step every tick
    m_Custom.Step();
    // A column with a key in both of the first two rows.
    std::size_t column = 0;
    while (g_KeyMatrix[column][0] >= kNoLed || g_KeyMatrix[column][1] >= kNoLed)
        ++column;
    const BYTE firstRowLed = g_KeyMatrix[column][0];
    const BYTE secondRowLed = g_KeyMatrix[column][1];
    EXPECT_EQ(m_Frame.Get(firstRowLed), Lit(g_ColorWheel[1], 255));
    EXPECT_EQ(m_Frame.Get(secondRowLed), Lit(g_ColorWheel[15], 255));
}

TEST(MouseCustom, CometTurnsItsRampByThePhase) {
    CustomEffectSlot slot;
    LightFrame frame{kMouseLeds};
    MouseCustom custom{slot, frame};
    slot.Set({Entry(3, 2, 0, 0)});
    // Speed 2 of row 10: a step every 30 ticks; the first step gives phase 1, two turns right.
    for (int i = 0; i < 30; ++i)
        custom.Step();
    ASSERT_EQ(custom.GetPhase(), 1);
    const int rising[9] = {227, 255, 31, 59, 87, 115, 143, 171, 199};
    for (int column = 0; column < kMouseColumns; ++column) {
        const BYTE led = g_MouseColumns[static_cast<std::size_t>(column)][0];
        EXPECT_EQ(frame.Get(led), Lit({10, 20, 30}, Scaled(255, rising[column]))) << column;
    }
}

TEST(MouseCustom, BreathingMovesTheColourPositionAtEachRound) {
    CustomEffectSlot slot;
    LightFrame frame{kMouseLeds};
    MouseCustom custom{slot, frame};
    slot.Set({Entry(0, 2, 0, 1)});
    // 32 steps of 4 make one round; pace 14 ticks a step.
    for (int i = 0; i < 32 * 14; ++i)
        custom.Step();
    EXPECT_EQ(custom.GetColourPosition(), 16);
}

TEST(MousePadCustom, MultiColourWaveReadsTheWheelPastItsEnd) {
    CustomEffectSlot slot;
    LightFrame frame{kMousePadLeds};
    MousePadCustom custom{slot, frame};
    slot.Set({Entry(3, 0, 0, 1)});
    for (int i = 0; i < 21; ++i)
        custom.Step();
    // Phase 1: c starts at 2 and moves by 12; LED 14 reads position 170.
    EXPECT_EQ(frame.Get(0), Lit(g_ColorWheel[2], 255));
    EXPECT_EQ(frame.Get(14), Lit(g_ColorWheel[170], 255));
    // Backward from phase 1: 254, then 10 (266 as a byte): positions past 191 show the wheel's
    // first colours.
    CustomEffectSlot back;
    MousePadCustom backward{back, frame};
    back.Set({Entry(3, 0, 1, 1)});
    for (int i = 0; i < 21; ++i)
        backward.Step();
    EXPECT_EQ(frame.Get(0), Lit(g_ColorWheel[254], 255));
    EXPECT_EQ(frame.Get(1), Lit(g_ColorWheel[10], 255));
}

TEST(MousePadCustom, EachEntryRunsOnceBeforeTheNext) {
    win::ScopedClock scoped{std::make_shared<win::ManualClock>()};
    auto& clock = static_cast<win::ManualClock&>(win::CurrentClock());
    CustomEffectSlot slot;
    LightFrame frame{kMousePadLeds};
    MousePadCustom custom{slot, frame};
    slot.Set({Entry(1, 0, 0, 0, 1000, 0, 1), Entry(4, 0, 0, 0, 1000, 0, 1)});
    custom.Step();
    int ms = 0;
    while (custom.GetEntryIndex() == 0) {
        clock.Advance(16);
        ms += 16;
        custom.Step();
    }
    EXPECT_EQ(ms, 1008);
}

TEST(HubCustom, MultiColourWaveKeepsToTheCurve) {
    CustomEffectSlot slot;
    LightFrame frame{kHubLeds};
    HubCustom custom{slot, frame};
    for (int direction : {0, 1}) {
        slot.Set({Entry(3, 2, direction, 1)});
        // Every phase of the round, 14 ticks a step at Speed 2 (the sanitizers watch the curve).
        for (int i = 0; i < 14 * 200; ++i)
            custom.Step();
    }
    // From phase 1 forward: LED 0 shows position 2 at the curve of position 18.
    CustomEffectSlot fresh;
    HubCustom first{fresh, frame};
    fresh.Set({Entry(3, 2, 0, 1)});
    for (int i = 0; i < 14; ++i)
        first.Step();
    EXPECT_EQ(frame.Get(0), Lit(g_ColorWheel[2], Scaled(255, g_WaveCurve[9])));
}

TEST(HeadsetCustom, SpectrumFollowsThePhase) {
    CustomEffectSlot slot;
    LightFrame frame{kHeadsetLeds};
    HeadsetCustom custom{slot, frame};
    slot.Set({Entry(3, 2, 0, 0)});
    for (int i = 0; i < 7 * 3; ++i)
        custom.Step();
    EXPECT_EQ(frame.Get(0), Lit(g_ColorWheel[3], 255));
}

}  // namespace
}  // namespace lighting
