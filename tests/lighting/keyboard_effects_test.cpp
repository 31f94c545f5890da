// The keyboard's built-in effects and key reactions, frames checked against values worked out
// by hand.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "light_test_support.h"
#include "lighting/color_tables.h"
#include "lighting/key_index_map.h"
#include "lighting/keyboard_effects.h"

namespace lighting {
namespace {

using testing::At;
using testing::FrameCase;
using testing::Setting;

constexpr Rgb kKeyboardRgb{10, 20, 30};
constexpr LedColor kDark{};

class KeyboardEffectsTest : public testing::ManualClockFixture {
  protected:
    KeyboardEffectsTest() {
        // The flash steps' wait moves the manual clock as a real wait would.
        m_Effects.SetStepWait([this](DWORD ms) {
            m_waits.push_back(ms);
            m_clock->Advance(ms);
        });
    }
    void Use(const Setting& s) { m_Setting = s.Record(); }

    LightInfoRecord m_Setting;
    LightFrame m_Frame{kKeyboardLeds};
    SharedHueCounter m_Hue;
    KeyboardEffects m_Effects{m_Setting, m_Frame, m_Hue};
    std::vector<DWORD> m_waits;
};

class KeyboardFrameTest : public KeyboardEffectsTest,
                          public ::testing::WithParamInterface<FrameCase<KeyboardEffects>> {};

TEST_P(KeyboardFrameTest, StepsGiveTheHandWorkedFrame) {
    const auto& c = GetParam();
    Use(c.setting);
    m_Frame.Fill(LedColor{1, 1, 1, 1});  // every step rewrites every LED
    if (c.before)
        c.before(m_Effects);
    for (int i = 0; i < c.steps; ++i)
        ASSERT_TRUE(m_Effects.Step(c.effect));
    for (const auto& check : c.expected)
        EXPECT_EQ(m_Frame.Get(check.led), check.colour) << "LED " << check.led;
    // LEDs without a matrix cell have no place in the device's frame; the wave leaves them.
    int column = 0;
    int row = 0;
    for (int led = 0; led < kKeyboardLeds; ++led) {
        if (FindMatrixCell(led, column, row)) {
            EXPECT_NE(m_Frame.Get(led), (LedColor{1, 1, 1, 1})) << "LED " << led << " not written";
        }
    }
}

// Setting fields: light, speed, direction, multiColor, rgb.
const FrameCase<KeyboardEffects> kKeyboardCases[] = {
    // Up 64 steps: phase 64, the top of the curve: 255 × 255 >> 8.
    {"BreathingAtTheTop",
     KB_LIGHT_BREATHING,
     {3, 0, 1, 0, kKeyboardRgb},
     nullptr,
     64,
     {{0, At(kKeyboardRgb, 254)}, {125, At(kKeyboardRgb, 254)}}},
    // Down from 0: 127 ... 0; at 0 the seven-colour index moves to 1.
    {"BreathingMultiColourChangesAtZero",
     KB_LIGHT_BREATHING,
     {3, 0, 0, 1, kKeyboardRgb},
     nullptr,
     128,
     {{5, At({255, 60, 0}, 0)}}},
    {"Static",
     KB_LIGHT_STATIC,
     {1, 0, 0, 0, kKeyboardRgb},
     nullptr,
     1,
     {{125, At(kKeyboardRgb, 100)}}},
    // Position 1 lights LEDs 0 26 27 50 51 at 255, then -5.
    {"SweepLightsItsRow",
     KB_LIGHT_SWEEP,
     {3, 0, 0, 0, kKeyboardRgb},
     nullptr,
     1,
     {{0, At(kKeyboardRgb, 249)}, {51, At(kKeyboardRgb, 249)}, {25, At(kKeyboardRgb, 0)}}},
    {"SweepMultiColourRunsTheWholeWheel",
     KB_LIGHT_SWEEP,
     {3, 0, 0, 1, kKeyboardRgb},
     nullptr,
     1,
     {{0, At(g_ColorWheel[3], 255)}}},
    // Phase 1: columns at 1, 8, ..., 155.
    {"WaveMultiColour",
     KB_LIGHT_WAVE,
     {3, 0, 1, 1, kKeyboardRgb},
     nullptr,
     1,
     {{120, At({255, 3, 0}, 255)}, {21, At({255, 26, 0}, 255)}, {41, At({200, 0, 255}, 255)}}},
    // Phase 190: column 0 at 190, column 1 at 5.
    {"WaveMultiColourWrapsItsColumns",
     KB_LIGHT_WAVE,
     {3, 0, 1, 1, kKeyboardRgb},
     nullptr,
     190,
     {{120, At({255, 0, 2}, 255)}, {21, At({255, 14, 0}, 255)}}},
    // Phase 1: column 0 at curve 8 (45), column 1 at 15 (73).
    {"WaveSingleColour",
     KB_LIGHT_WAVE,
     {3, 0, 1, 0, kKeyboardRgb},
     nullptr,
     1,
     {{120, At(kKeyboardRgb, 44)}, {21, At(kKeyboardRgb, 72)}}},
    {"Spectrum",
     KB_LIGHT_SPECTRUM,
     {2, 0, 0, 0, kKeyboardRgb},
     nullptr,
     1,
     {{0, At({255, 3, 0}, 175)}}},
    // Seeded hues 33 and 6, one step on.
    {"KeyRainbowFromItsSeed",
     KB_LIGHT_KEY_RAINBOW,
     {3, 0, 0, 0, kKeyboardRgb},
     [](KeyboardEffects& e) { e.SeedKeyRainbow(); },
     1,
     {{0, At({220, 255, 0}, 255)}, {5, At({255, 22, 0}, 255)}}},
    {"BreathingPresetsFirstPreset",
     KB_LIGHT_BREATHING_PRESETS,
     {3, 0, 1, 0, kKeyboardRgb},
     nullptr,
     64,
     {{0, At({0, 255, 180}, 254)}}},
    {"BreathingPresetsNextPresetAtZero",
     KB_LIGHT_BREATHING_PRESETS,
     {3, 0, 1, 0, kKeyboardRgb},
     nullptr,
     128,
     {{0, At({0, 255, 0}, 0)}}},
    {"Off", KB_LIGHT_OFF, {3, 0, 0, 0, kKeyboardRgb}, nullptr, 1, {{0, kDark}, {125, kDark}}},
    // A ripple at LED 52 (11, 2): lit, decayed once; the next step reaches its neighbours.
    {"RippleStartsAtTheKey",
     KB_LIGHT_RIPPLE,
     {3, 0, 0, 0, kKeyboardRgb},
     [](KeyboardEffects& e) { e.TriggerWaveKey(52); },
     1,
     {{52, At(kKeyboardRgb, 224)}, {51, At(kKeyboardRgb, 0)}}},
    {"RippleSpreadsOneCellAStep",
     KB_LIGHT_RIPPLE,
     {3, 0, 0, 0, kKeyboardRgb},
     [](KeyboardEffects& e) { e.TriggerWaveKey(52); },
     2,
     {{52, At(kKeyboardRgb, 194)},
      {51, At(kKeyboardRgb, 224)},
      {31, At(kKeyboardRgb, 224)},
      {73, At(kKeyboardRgb, 224)},
      {53, At(kKeyboardRgb, 224)},
      {50, At(kKeyboardRgb, 0)}}},
    // The seeded front below column 9 reaches row 5 (LED 109) at the second step.
    {"AutoRippleRisesFromBelow",
     KB_LIGHT_AUTO_RIPPLE,
     {3, 0, 0, 0, kKeyboardRgb},
     [](KeyboardEffects& e) { e.SeedAutoRipple(); },
     2,
     {{109, At(kKeyboardRgb, 224)}, {6, At(kKeyboardRgb, 0)}}},
    {"AutoRippleReachesTheTopRow",
     KB_LIGHT_AUTO_RIPPLE,
     {3, 0, 0, 0, kKeyboardRgb},
     [](KeyboardEffects& e) { e.SeedAutoRipple(); },
     7,
     {{6, At(kKeyboardRgb, 224)}}},
    // Press at LED 52 raises near 150, diagonal 90, far 60; one step adds 15.
    {"KeyFadeRisesAroundAPress",
     KB_LIGHT_KEY_FADE,
     {3, 0, 0, 0, kKeyboardRgb},
     [](KeyboardEffects& e) { e.SpreadKeyFade(52, kKeyPressed); },
     1,
     {{52, At(kKeyboardRgb, 254)},
      {31, At(kKeyboardRgb, 164)},
      {8, At(kKeyboardRgb, 104)},
      {50, At(kKeyboardRgb, 74)},
      {0, At(kKeyboardRgb, 0)}}},
};

INSTANTIATE_TEST_SUITE_P(Keyboard, KeyboardFrameTest, ::testing::ValuesIn(kKeyboardCases),
                         testing::CaseName<KeyboardEffects>);

TEST_F(KeyboardEffectsTest, SweepRunsForwardWithDirectionZeroAndBackWithOne) {
    Use({3, 0, 0, 0, kKeyboardRgb});
    std::vector<int> positions;
    for (int i = 0; i < 53; ++i) {
        m_Effects.Sweep();
        positions.push_back(m_Effects.GetSweepPosition());
    }
    EXPECT_EQ(positions[0], 1);
    EXPECT_EQ(positions[50], 51);
    EXPECT_EQ(positions[51], 0);
    Use({3, 0, 1, 0, kKeyboardRgb});
    m_Effects.Sweep();
    EXPECT_EQ(m_Effects.GetSweepPosition(), 0);
    m_Effects.Sweep();
    EXPECT_EQ(m_Effects.GetSweepPosition(), 51);
    m_Effects.Sweep();
    EXPECT_EQ(m_Effects.GetSweepPosition(), 50);
}

TEST_F(KeyboardEffectsTest, FlashWaitsInsideTheStepAndTogglesOnWallTime) {
    // Speed 2: 5 × 50 = 250 ms; each step waits 100 ms first, so the flash turns every third step.
    Use({3, 2, 0, 1, kKeyboardRgb});
    std::vector<bool> lit;
    for (int i = 0; i < 7; ++i) {
        m_Effects.Flash();
        lit.push_back(m_Frame.Get(0).level != 0);
    }
    EXPECT_EQ(lit, (std::vector<bool>{true, true, true, false, false, false, true}));
    EXPECT_EQ(m_waits, std::vector<DWORD>(7, 100));
    // Multicolour: each toggle moves 14 positions; the third toggle lights position 42.
    EXPECT_EQ(m_Frame.Get(0), At(g_ColorWheel[42], 255));
}

TEST_F(KeyboardEffectsTest, FlashPresetsMoveToTheNextPresetWhenTheyTurnDark) {
    Use({3, 2, 0, 0, kKeyboardRgb});
    m_Effects.FlashPresets();
    EXPECT_EQ(m_Frame.Get(7), At({0, 255, 180}, 255));
    for (int i = 0; i < 3; ++i)
        m_Effects.FlashPresets();
    EXPECT_EQ(m_Frame.Get(7), kDark);
    for (int i = 0; i < 3; ++i)
        m_Effects.FlashPresets();
    EXPECT_EQ(m_Frame.Get(7), At({0, 255, 0}, 255));
}

// Without a test wait the flash steps never wait: they draw at once and leave their 100 ms for
// the loop to take, once.
TEST_F(KeyboardEffectsTest, FlashStepsLeaveTheirWaitToTheLoop) {
    KeyboardEffects effects{m_Setting, m_Frame, m_Hue};
    Use({3, 2, 0, 0, kKeyboardRgb});
    EXPECT_EQ(effects.TakeStepWait(), 0u);
    effects.Flash();  // time stands still: a real wait would never end
    EXPECT_EQ(m_Frame.Get(0), At(kKeyboardRgb, 255));
    EXPECT_EQ(effects.TakeStepWait(), 100u);
    EXPECT_EQ(effects.TakeStepWait(), 0u);
    effects.FlashPresets();
    EXPECT_EQ(effects.TakeStepWait(), 100u);
    effects.Static();
    EXPECT_EQ(effects.TakeStepWait(), 0u);
}

TEST_F(KeyboardEffectsTest, DecayTakesTheGlowDownInFifteenSteps) {
    Use({3, 0, 0, 0, kKeyboardRgb});
    m_Effects.SetKeyGlow(0, 255);
    std::vector<int> glows;
    while (m_Effects.GetKeyGlow(0) != 0 && glows.size() < 40) {
        m_Effects.Ripple();
        glows.push_back(m_Effects.GetKeyGlow(0));
    }
    EXPECT_EQ(glows,
              (std::vector<int>{225, 195, 165, 135, 105, 85, 65, 45, 35, 25, 20, 15, 11, 7, 0}));
}

TEST_F(KeyboardEffectsTest, RippleShowPassesItsFiveStagesInTurn) {
    Use({3, 0, 0, 0, kKeyboardRgb});
    std::vector<int> stages{m_Effects.GetRippleShowStage()};
    for (int i = 0; i < 2000 && stages.size() < 6; ++i) {
        m_Effects.RippleShow();
        if (m_Effects.GetRippleShowStage() != stages.back())
            stages.push_back(m_Effects.GetRippleShowStage());
    }
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2, 3, 4, 0}));
}

TEST_F(KeyboardEffectsTest, KeySyncLightsTheMappedLedAndFeedsTheLightList) {
    Use({3, 0, 0, 0, kKeyboardRgb, KB_LIGHT_RIPPLE});
    std::vector<std::pair<int, int>> listFades;
    m_Effects.SetKeyListFade([&](int led, int kind) { listFades.emplace_back(led, kind); });
    KeyIndexMap map{};
    map.fill(kNoKeyPosition);
    map[52] = 7;
    m_Effects.OnKeyboardKeySync(map, 99, kKeyPressed);  // no LED has key 99
    m_Effects.OnKeyboardKeySync(map, 7, 3);             // not a press or a release
    EXPECT_TRUE(listFades.empty());
    m_Effects.OnKeyboardKeySync(map, 7, kKeyPressed);
    m_Effects.OnKeyboardKeySync(map, 7, kKeyReleased);
    EXPECT_EQ(listFades, (std::vector<std::pair<int, int>>{{52, 1}, {52, 2}}));
    EXPECT_EQ(m_Effects.GetWavePlaneColumn(0, 11), 0x04);  // row 2 of column 11
    // In the key fade the press spreads; in other effects only the light list hears it.
    Use({3, 0, 0, 0, kKeyboardRgb, KB_LIGHT_STATIC});
    m_Effects.OnKeyboardKeySync(map, 7, kKeyPressed);
    EXPECT_EQ(m_Effects.IsKeyDown(52), 0);
    Use({3, 0, 0, 0, kKeyboardRgb, KB_LIGHT_KEY_FADE});
    m_Effects.OnKeyboardKeySync(map, 7, kKeyPressed);
    EXPECT_EQ(m_Effects.IsKeyDown(52), 1);
}

TEST_F(KeyboardEffectsTest, ReleaseLowersNeighboursUnlessAnotherHeldKeyIsNear) {
    Use({3, 0, 0, 0, kKeyboardRgb});
    m_Effects.SpreadKeyFade(52, kKeyPressed);
    m_Effects.KeyFade();  // near 165, diagonal 105, far 75
    m_Effects.SpreadKeyFade(52, kKeyReleased);
    EXPECT_EQ(m_Effects.GetKeyGlow(31), 150);  // near -15
    EXPECT_EQ(m_Effects.GetKeyGlow(8), 15);    // diagonal -90
    EXPECT_EQ(m_Effects.GetKeyGlow(50), 0);    // far -90, floored
    EXPECT_EQ(m_Effects.GetKeyFadeState(52), 2);
    EXPECT_EQ(m_Effects.IsKeyDown(52), 0);

    // LED 51 (10, 2) held: the cells near it keep rising when 52 is let go.
    m_Effects.SpreadKeyFade(52, kKeyPressed);
    m_Effects.SpreadKeyFade(51, kKeyPressed);
    m_Effects.SpreadKeyFade(52, kKeyReleased);
    EXPECT_EQ(m_Effects.GetKeyFadeState(31), 1);  // (11, 1): 51 is diagonal to it
    EXPECT_EQ(m_Effects.GetKeyFadeState(52), 1);  // 51 is next to 52 itself
    EXPECT_EQ(m_Effects.GetKeyFadeState(54), 2);  // (13, 2): nothing held near
}

TEST_F(KeyboardEffectsTest, KeysOutsideTheMatrixOrAtItsEdgeSpreadOnlyWhereCellsExist) {
    Use({3, 0, 0, 0, kKeyboardRgb});
    m_Effects.SpreadKeyFade(16, kKeyPressed);  // not in the matrix
    m_Effects.SpreadKeyFade(126, kKeyPressed);
    for (int led = 0; led < kKeyboardLeds; ++led)
        ASSERT_EQ(m_Effects.GetKeyGlow(led), 0) << led;
    m_Effects.SpreadKeyFade(124, kKeyPressed);  // (0, 5): the corner
    EXPECT_EQ(m_Effects.GetKeyGlow(123), 150);  // (0, 4) near
    EXPECT_EQ(m_Effects.GetKeyGlow(105), 150);  // (1, 5) near
    EXPECT_EQ(m_Effects.GetKeyGlow(84), 90);    // (1, 4) diagonal
    EXPECT_EQ(m_Effects.GetKeyGlow(110), 60);   // (2, 5) far
}

TEST_F(KeyboardEffectsTest, AKeyHeldWhenTheKeyboardGoesAwayFallsAfterwards) {
    Use({3, 0, 0, 0, kKeyboardRgb});
    m_Effects.SpreadKeyFade(52, kKeyPressed);
    m_Effects.ClearHeldKeys();
    EXPECT_EQ(m_Effects.IsKeyDown(52), 0);
    for (int i = 0; i < 60; ++i)
        m_Effects.KeyFade();
    EXPECT_EQ(m_Effects.GetKeyGlow(52), 0);
    EXPECT_EQ(m_Effects.GetKeyGlow(31), 0);
    // The neighbours of a later release fall again: nothing near counts as held.
    m_Effects.SpreadKeyFade(51, kKeyPressed);
    m_Effects.SpreadKeyFade(51, kKeyReleased);
    EXPECT_EQ(m_Effects.GetKeyFadeState(52), 2);
}

TEST_F(KeyboardEffectsTest, ResetClearsTheBuffersAndTheSeedsSetThemAgain) {
    Use({3, 0, 0, 1, kKeyboardRgb});
    m_Effects.TriggerWaveKey(52);
    m_Effects.Ripple();
    EXPECT_NE(m_Effects.GetKeyHue(52), 0);
    m_Effects.ResetEffectBuffers();
    EXPECT_EQ(m_Effects.GetKeyGlow(52), 0);
    EXPECT_EQ(m_Effects.GetKeyHue(52), 0);
    EXPECT_EQ(m_Effects.GetWavePlaneColumn(0, 11), 0);
    EXPECT_EQ(m_Effects.GetPhase(), 0);
    m_Effects.SeedKeyRainbow();
    const int expected[] = {33, 66, 99, 132, 165, 6};
    for (int led = 0; led < 6; ++led)
        EXPECT_EQ(m_Effects.GetKeyHue(led), expected[led]);
    m_Effects.SeedAutoRipple();
    for (int plane = 0; plane < 4; ++plane)
        EXPECT_EQ(m_Effects.GetWavePlaneColumn(plane, 9), 0x40);
}

TEST_F(KeyboardEffectsTest, NumbersPastTheBuiltInEffectsRunNoStep) {
    for (const int effect : {-1, 14, 15, 16, 255})
        EXPECT_FALSE(m_Effects.Step(effect)) << effect;
}

}  // namespace
}  // namespace lighting
