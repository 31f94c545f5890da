// The mouse pad's, hub's and headset's built-in effects, one frame table per device.
#include <gtest/gtest.h>

#include "light_test_support.h"
#include "lighting/color_tables.h"
#include "lighting/small_device_effects.h"

namespace lighting {
namespace {

using testing::At;
using testing::FrameCase;
using testing::Setting;

// Runs the built-in effects of the three small devices against frames worked out by hand. Each
// device has a table of cases, and one shared fixture plays a case by storing its setting,
// stepping the effect the given number of times and comparing the named LEDs. Separate tests
// follow the breathing counters and the flash timing, which a single final frame cannot show. The
// effects work on a setting and a frame owned by the test, so both have to exist before the
// effects and outlive them.
constexpr Rgb kSmallDeviceRgb{10, 20, 30};

// The effects are built on the setting and frame declared above them, so the three members must
// keep their order. Run assigns the setting only afterwards, and the effects pick it up when they
// step.
template <typename Effects, int Leds>
class SmallDeviceTest : public testing::ManualClockFixture,
                        public ::testing::WithParamInterface<FrameCase<Effects>> {
  protected:
    void Run() {
        const auto& c = this->GetParam();
        m_Setting = c.setting.Record();
        // A marker colour that no case expects. Any LED still holding it at the end was never
        // written, which the last loop reports even for LEDs the case does not name.
        m_Frame.Fill(LedColor{1, 1, 1, 1});
        // Optional hook for preparing the effects' counters before the first step; a null hook
        // starts the case from the initial state.
        if (c.before)
            c.before(m_Effects);
        for (int i = 0; i < c.steps; ++i)
            ASSERT_TRUE(m_Effects.Step(c.effect));
        for (const auto& check : c.expected)
            EXPECT_EQ(m_Frame.Get(check.led), check.colour) << "LED " << check.led;
        for (int led = 0; led < Leds; ++led)
            EXPECT_NE(m_Frame.Get(led), (LedColor{1, 1, 1, 1})) << "LED " << led;
    }

    LightInfoRecord m_Setting;
    LightFrame m_Frame{Leds};
    Effects m_Effects{m_Setting, m_Frame};
};

// The devices' settings carry no Direction, so their counters count down.
using MousePadTest = SmallDeviceTest<MousePadEffects, kMousePadLeds>;
TEST_P(MousePadTest, StepsGiveTheHandWorkedFrame) {
    Run();
}
// The setting's numbers are light, speed, direction and multi-colour, then the colour. Light picks
// the level: 0 gives 30, 2 gives 175 and 3 gives 255. The step count matters as much as the
// setting, because the counters start at 0 and step before drawing: the first breathing step lands
// on phase 127, where the curve is dark.
const FrameCase<MousePadEffects> kMousePadCases[] = {
    {"BreathingStartsDark",
     MP_LIGHT_BREATHING,
     {3, 0, 0, 0, kSmallDeviceRgb},
     nullptr,
     1,
     {{0, At(kSmallDeviceRgb, 0)}}},
    // Phase 10 at step 118: hue 0 - 1 = 254, + 14 as a byte = 12.
    {"BreathingHueMovesOnTheDarkPhases",
     MP_LIGHT_BREATHING,
     {3, 0, 0, 1, kSmallDeviceRgb},
     nullptr,
     118,
     {{14, At({255, 50, 0}, 9)}}},
    {"Static",
     MP_LIGHT_STATIC,
     {0, 0, 0, 0, kSmallDeviceRgb},
     nullptr,
     1,
     {{14, At(kSmallDeviceRgb, 30)}}},
    // 12 positions per LED from 0.
    {"WaveMultiColour",
     MP_LIGHT_WAVE,
     {3, 0, 0, 1, kSmallDeviceRgb},
     nullptr,
     1,
     {{0, At(g_ColorWheel[0], 255)},
      {1, At(g_ColorWheel[12], 255)},
      {14, At(g_ColorWheel[168], 255)}}},
    // The stored position: the next step starts 180 positions on.
    {"WaveMultiColourMovesOn",
     MP_LIGHT_WAVE,
     {3, 0, 0, 1, kSmallDeviceRgb},
     nullptr,
     2,
     {{0, At(g_ColorWheel[180], 255)}}},
    {"WaveSingleColour",
     MP_LIGHT_WAVE,
     {3, 0, 0, 0, kSmallDeviceRgb},
     nullptr,
     1,
     {{0, At(kSmallDeviceRgb, 21)}, {1, At(kSmallDeviceRgb, 60)}}},
    {"SpectrumCountsDown",
     MP_LIGHT_SPECTRUM,
     {3, 0, 0, 0, kSmallDeviceRgb},
     nullptr,
     1,
     {{0, At({255, 0, 0}, 255)}}},
    // Black, but at the setting's level: the sender sends zeros all the same.
    {"OffKeepsTheLevel",
     MP_LIGHT_OFF,
     {2, 0, 0, 0, kSmallDeviceRgb},
     nullptr,
     1,
     {{0, LedColor{0, 0, 0, 175}}}},
};
INSTANTIATE_TEST_SUITE_P(MousePad, MousePadTest, ::testing::ValuesIn(kMousePadCases),
                         testing::CaseName<MousePadEffects>);

using HubTest = SmallDeviceTest<HubEffects, kHubLeds>;
TEST_P(HubTest, StepsGiveTheHandWorkedFrame) {
    Run();
}
// In the single-colour wave LED 0 sits at curve position 9 and LED 11 at 86, which have the same
// level of 48. The spectrum counts down from 0 through 191, so two steps give wheel position 190.
// Off clears the level too, unlike the mouse pad's.
const FrameCase<HubEffects> kHubCases[] = {
    // Phase and hue both step down every step.
    {"BreathingHueDrifts",
     HUB_LIGHT_BREATHING,
     {3, 0, 0, 1, kSmallDeviceRgb},
     nullptr,
     64,
     {{0, At({1, 0, 255}, 254)}}},
    {"WaveMultiColour",
     HUB_LIGHT_WAVE,
     {3, 0, 0, 1, kSmallDeviceRgb},
     nullptr,
     1,
     {{0, At({255, 0, 0}, 255)}, {1, At(g_ColorWheel[15], 255)}}},
    // Curve position 2, then +7 per LED: 9 .. 86.
    {"WaveSingleColour",
     HUB_LIGHT_WAVE,
     {3, 0, 0, 0, kSmallDeviceRgb},
     nullptr,
     1,
     {{0, At(kSmallDeviceRgb, 48)}, {11, At(kSmallDeviceRgb, 48)}, {1, At(kSmallDeviceRgb, 76)}}},
    // The second step starts at 88: LED 0 at 95.
    {"WaveSingleColourMovesOn",
     HUB_LIGHT_WAVE,
     {3, 0, 0, 0, kSmallDeviceRgb},
     nullptr,
     2,
     {{0, At(kSmallDeviceRgb, 21)}}},
    {"Static",
     HUB_LIGHT_STATIC,
     {3, 0, 0, 0, kSmallDeviceRgb},
     nullptr,
     1,
     {{11, At(kSmallDeviceRgb, 255)}}},
    {"Spectrum",
     HUB_LIGHT_SPECTRUM,
     {3, 0, 0, 0, kSmallDeviceRgb},
     nullptr,
     2,
     {{0, At(g_ColorWheel[190], 255)}}},
    {"Off", HUB_LIGHT_OFF, {3, 0, 0, 0, kSmallDeviceRgb}, nullptr, 1, {{0, LedColor{}}}},
};
INSTANTIATE_TEST_SUITE_P(Hub, HubTest, ::testing::ValuesIn(kHubCases),
                         testing::CaseName<HubEffects>);

using HeadsetTest = SmallDeviceTest<HeadsetEffects, kHeadsetLeds>;
TEST_P(HeadsetTest, StepsGiveTheHandWorkedFrame) {
    Run();
}
// Steps of four make a breath 32 steps long (128 / 4), which is why the colour case runs exactly
// 32 and ends on a dark LED whose colour has already moved. Light 1 gives level 100.
const FrameCase<HeadsetEffects> kHeadsetCases[] = {
    // Phase 124: curve 3.
    {"BreathingStepsByFour",
     HD_LIGHT_BREATHING,
     {3, 0, 0, 0, kSmallDeviceRgb},
     nullptr,
     1,
     {{0, At(kSmallDeviceRgb, 2)}}},
    // Phase 0 at step 32: the colour moves 16.
    {"BreathingColourMovesAtZero",
     HD_LIGHT_BREATHING,
     {3, 0, 0, 1, kSmallDeviceRgb},
     nullptr,
     32,
     {{0, At(g_ColorWheel[16], 0)}}},
    {"Static",
     HD_LIGHT_STATIC,
     {1, 0, 0, 0, kSmallDeviceRgb},
     nullptr,
     1,
     {{0, At(kSmallDeviceRgb, 100)}}},
    {"Spectrum",
     HD_LIGHT_SPECTRUM,
     {3, 0, 0, 0, kSmallDeviceRgb},
     nullptr,
     1,
     {{0, At({255, 0, 0}, 255)}}},
    {"Off", HD_LIGHT_OFF, {3, 0, 0, 0, kSmallDeviceRgb}, nullptr, 1, {{0, LedColor{}}}},
};
INSTANTIATE_TEST_SUITE_P(Headset, HeadsetTest, ::testing::ValuesIn(kHeadsetCases),
                         testing::CaseName<HeadsetEffects>);

// 2 + 30 steps make one full breath and end on phase 0. The hue has moved to 16 there although
// multi-colour is off, so the colour index advances whether or not it is shown. The step after
// that wraps to 124.
TEST(HeadsetBreathing, PhaseRunsDownByFourAndWraps) {
    LightInfoRecord setting = Setting{3, 0, 0, 0, kSmallDeviceRgb}.Record();
    LightFrame frame{kHeadsetLeds};
    HeadsetEffects effects{setting, frame};
    effects.Breathing();
    EXPECT_EQ(effects.GetBreathPhase(), 124);
    effects.Breathing();
    EXPECT_EQ(effects.GetBreathPhase(), 120);
    for (int i = 0; i < 30; ++i)
        effects.Breathing();
    EXPECT_EQ(effects.GetBreathPhase(), 0);
    EXPECT_EQ(effects.GetBreathHue(), 16);
    effects.Breathing();
    EXPECT_EQ(effects.GetBreathPhase(), 124);
}

TEST(MousePadBreathing, HueArithmeticIsByteArithmetic) {
    LightInfoRecord setting = Setting{3, 0, 0, 1, kSmallDeviceRgb}.Record();
    LightFrame frame{kMousePadLeds};
    MousePadEffects effects{setting, frame};
    // The phase is 128 - n after n steps, so 117 steps reach 11. The next two steps, at phases 10
    // and 9, both move the hue, each from the value set just before it.
    for (int i = 0; i < 117; ++i)  // phase 11: the hue has not moved yet
        effects.Breathing();
    EXPECT_EQ(effects.GetBreathHue(), 0);
    effects.SetBreathHue(1);
    effects.Breathing();  // 1 - 1 = 0, + 14
    EXPECT_EQ(effects.GetBreathHue(), 14);
    effects.SetBreathHue(242);
    effects.Breathing();  // 241 + 14 = 255: reaches 255, less 255
    EXPECT_EQ(effects.GetBreathHue(), 0);
}

// Flash periods of each device's row 0 × 200 ms, with every step's test on the manual clock.
TEST(SmallDeviceFlash, TogglesEveryPaceTimesTwoHundredMilliseconds) {
    struct Case {
        int speed;
        DWORD periodMs;
    };
    // The periods are the pace entries 21, 14 and 7 times 200 ms.
    for (const Case c : {Case{0, 4200}, Case{1, 2800}, Case{2, 1400}}) {
        // A new clock and new effects for each speed, so no toggle time or colour carries over
        // from the round before.
        auto clock = std::make_shared<win::ManualClock>();
        win::ScopedClock scoped{clock};
        LightInfoRecord setting = Setting{3, c.speed, 0, 1, kSmallDeviceRgb}.Record();
        LightFrame frame{kMousePadLeds};
        MousePadEffects effects{setting, frame};
        effects.Flash();  // the time of the last toggle starts at 0: at once
        EXPECT_TRUE(effects.IsFlashOn());
        EXPECT_EQ(frame.Get(0), At(g_ColorWheel[14], 255));
        // One millisecond short of the period. The Flash call made here must not restart the
        // period, or the single millisecond added next would not be enough to toggle it.
        clock->Advance(c.periodMs - 1);
        effects.Flash();
        EXPECT_TRUE(effects.IsFlashOn()) << c.speed;
        clock->Advance(1);
        effects.Flash();
        EXPECT_FALSE(effects.IsFlashOn()) << c.speed;
        EXPECT_EQ(frame.Get(7), LedColor{});
    }
}

}  // namespace
}  // namespace lighting
