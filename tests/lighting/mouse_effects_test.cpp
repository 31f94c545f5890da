// The mouse's built-in effects, frames checked against values worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "light_test_support.h"
#include "lighting/color_tables.h"
#include "lighting/mouse_effects.h"

namespace lighting {
namespace {

using testing::At;
using testing::FrameCase;
using testing::Setting;

// Runs the mouse effects on a manual clock and reads back the frame they write. MouseFrameTest
// takes each row of kMouseCases, applies its setting, makes its steps and compares the listed
// LEDs. The single tests after it call Reactive, Flash and other methods directly, to follow state
// that a frame alone does not show, such as the ring cells, the button decay and the shared hue.
constexpr Rgb kMouseRgb{10, 20, 30};

class MouseEffectsTest : public testing::ManualClockFixture {
  protected:
    // The effects see changes made to m_Setting after they were built, so a test can switch
    // direction or colour mode on the same object.
    void Use(const Setting& s) { m_Setting = s.Record(); }

    LightInfoRecord m_Setting;
    LightFrame m_Frame{kMouseLeds};
    SharedHueCounter m_Hue;
    // Declared last because it is given the three objects above: it is built after them and
    // destroyed before them.
    MouseEffects m_Effects{m_Setting, m_Frame, m_Hue};
};

class MouseFrameTest : public MouseEffectsTest,
                       public ::testing::WithParamInterface<FrameCase<MouseEffects>> {};

TEST_P(MouseFrameTest, StepsGiveTheHandWorkedFrame) {
    const auto& c = GetParam();
    Use(c.setting);
    // A marker value that no effect here is expected to write; the last loop uses it to find LEDs
    // the effect left untouched.
    m_Frame.Fill(LedColor{1, 1, 1, 1});
    if (c.before)
        c.before(m_Effects);
    for (int i = 0; i < c.steps; ++i)
        ASSERT_TRUE(m_Effects.Step(c.effect));
    // Levels taken from a curve or glow match value × brightness / 256, rounded down: the
    // breathing peak at brightness 175 gives 255 × 175 / 256 = 174, and a glow of 240 at
    // brightness 255 gives 239.
    for (const auto& check : c.expected)
        EXPECT_EQ(m_Frame.Get(check.led), check.colour) << "LED " << check.led;
    for (int led = 0; led < kMouseLeds; ++led)
        EXPECT_NE(m_Frame.Get(led), (LedColor{1, 1, 1, 1})) << "LED " << led << " not written";
}

// Setting fields: light, speed, direction, multiColor, rgb.
const FrameCase<MouseEffects> kMouseCases[] = {
    // Phase 190; column 8 shows the colour 112 positions on (110).
    {"WaveMultiColour",
     MS_LIGHT_WAVE,
     {3, 0, 0, 1, kMouseRgb},
     nullptr,
     1,
     {{0, At({255, 0, 2}, 255)}, {8, At({0, 85, 255}, 255)}}},
    // Starts at 94; columns at 8, 18, ..., 88.
    {"WaveSingleColour",
     MS_LIGHT_WAVE,
     {3, 0, 0, 0, kMouseRgb},
     nullptr,
     1,
     {{0, At(kMouseRgb, 44)}, {9, At(kMouseRgb, 41)}}},
    // Phase 0 after 128 steps down: the wheel position moves 16.
    {"BreathingMultiColourMovesAtZero",
     MS_LIGHT_BREATHING,
     {3, 0, 0, 1, kMouseRgb},
     nullptr,
     128,
     {{0, At({255, 81, 0}, 0)}}},
    {"BreathingAtTheTop",
     MS_LIGHT_BREATHING,
     {2, 0, 1, 0, kMouseRgb},
     nullptr,
     64,
     {{25, At(kMouseRgb, 174)}}},
    {"Static", MS_LIGHT_STATIC, {2, 0, 0, 0, kMouseRgb}, nullptr, 1, {{19, At(kMouseRgb, 175)}}},
    // One lit ring cell: its column at full glow, decayed once; next step the next column.
    {"ReactiveLightsTheRingColumn",
     MS_LIGHT_REACTIVE,
     {3, 0, 0, 0, kMouseRgb},
     [](MouseEffects& e) { e.RequestRingReset(); },
     1,
     {{0, At(kMouseRgb, 239)}, {1, At(kMouseRgb, 0)}}},
    {"ReactiveMovesUpWithDirectionZero",
     MS_LIGHT_REACTIVE,
     {3, 0, 0, 0, kMouseRgb},
     [](MouseEffects& e) { e.RequestRingReset(); },
     2,
     {{0, At(kMouseRgb, 224)}, {1, At(kMouseRgb, 239)}, {2, At(kMouseRgb, 0)}}},
    {"Spectrum",
     MS_LIGHT_SPECTRUM,
     {3, 0, 0, 0, kMouseRgb},
     nullptr,
     1,
     {{0, At({255, 3, 0}, 255)}}},
    // A wheel position left by the breathing reads as preset 0.
    {"BreathingPresetsReadAStrayIndexAsPresetZero",
     MS_LIGHT_BREATHING_PRESETS,
     {3, 0, 1, 0, kMouseRgb},
     [](MouseEffects& e) { e.SetBreathColor(176); },
     64,
     {{0, At({0, 255, 180}, 254)}}},
    {"Off", MS_LIGHT_OFF, {3, 0, 0, 0, kMouseRgb}, nullptr, 1, {{0, LedColor{}}, {25, LedColor{}}}},
};

INSTANTIATE_TEST_SUITE_P(Mouse, MouseFrameTest, ::testing::ValuesIn(kMouseCases),
                         testing::CaseName<MouseEffects>);

TEST_F(MouseEffectsTest, ReactiveCellGoesRoundTheRingInTwentyThreeSteps) {
    for (const int direction : {0, 1}) {
        Use({3, 0, direction, 0, kMouseRgb});
        m_Effects.RequestRingReset();
        m_Effects.Reactive();
        // The reset lights cell 0 and the same step moves it on, to 1 going up or round to 22
        // going down. The 22 steps that follow complete the 23 and bring it back to 0 either way.
        EXPECT_EQ(m_Effects.GetRingCell(direction == 0 ? 1 : 22), 1) << direction;
        for (int i = 0; i < 22; ++i)
            m_Effects.Reactive();
        EXPECT_EQ(m_Effects.GetRingCell(0), 1) << direction;
    }
}

TEST_F(MouseEffectsTest, RingResetAskedFromAnotherThreadIsAppliedByTheNextStep) {
    Use({3, 0, 0, 0, kMouseRgb});
    m_Effects.RequestRingReset();
    m_Effects.Reactive();
    m_Effects.Reactive();
    EXPECT_EQ(m_Effects.GetRingCell(2), 1);
    m_Effects.RequestRingReset();
    EXPECT_EQ(m_Effects.GetRingCell(2), 1);  // nothing changes until the light thread steps
    m_Effects.Reactive();
    EXPECT_EQ(m_Effects.GetRingCell(1), 1);
    // Without the reset the lit cell would have moved from 2 to 3. Instead the step cleared the
    // ring, started from cell 0 and moved to 1.
    EXPECT_EQ(m_Effects.GetRingCell(3), 0);
}

TEST_F(MouseEffectsTest, ButtonDecayTakesThirtyNineSteps) {
    BYTE glow = 255;
    std::vector<int> glows;
    while (glow != 0 && glows.size() < 50) {
        MouseEffects::DecayReactiveButton(glow);
        glows.push_back(glow);
    }
    ASSERT_EQ(glows.size(), 39u);
    // The decay slows as the glow falls: by 15 down to 120, by 10 to 60, by 7 to 25, by 3 to 16,
    // then by 1 to 0. That makes 9 + 6 + 5 + 3 + 16 = 39 steps.
    const std::vector<int> head{240, 225, 210, 195, 180, 165, 150, 135, 120, 110, 100, 90, 80,
                                70,  60,  53,  46,  39,  32,  25,  22,  19,  16,  15,  14};
    EXPECT_EQ(std::vector<int>(glows.begin(), glows.begin() + 25), head);
    EXPECT_EQ(glows.back(), 0);
}

TEST_F(MouseEffectsTest, FlashesToggleOnWallTime) {
    // Speed 2: 4 × 50 = 200 ms.
    Use({3, 2, 0, 0, kMouseRgb});
    // The first call lights the LEDs at once, and the 200 ms count from it: still lit at 199, dark
    // at 200.
    m_Effects.Flash();
    EXPECT_EQ(m_Frame.Get(0), At(kMouseRgb, 255));
    m_clock->Advance(199);
    m_Effects.Flash();
    EXPECT_EQ(m_Frame.Get(0), At(kMouseRgb, 255));
    m_clock->Advance(1);
    m_Effects.Flash();
    EXPECT_EQ(m_Frame.Get(0), LedColor{});
    // The presets move on when they turn dark.
    m_Effects.FlashPresets();
    // The clock has not moved since Flash went dark, yet the first preset lights at once. The next
    // toggle is dark and moves the index, so the one after it shows preset 1.
    EXPECT_EQ(m_Frame.Get(3), At({0, 255, 180}, 255));
    m_clock->Advance(200);
    m_Effects.FlashPresets();
    m_clock->Advance(200);
    m_Effects.FlashPresets();
    EXPECT_EQ(m_Frame.Get(3), At({0, 255, 0}, 255));
}

TEST_F(MouseEffectsTest, MultiColourReactiveAdvancesTheSharedHue) {
    Use({3, 0, 0, 1, kMouseRgb});
    m_Effects.RequestRingReset();
    m_Effects.Reactive();
    // The counter belongs to the fixture and is new for this test, so 11 comes from this single
    // step.
    EXPECT_EQ(m_Hue.Get(), 11);
}

}  // namespace
}  // namespace lighting
