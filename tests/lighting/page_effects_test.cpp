// The device pages' light engines: the shared effects, the reactive buffers, pacing by light
// ticks, and the mouse and mouse-pad pages' own effects, on the manual clock.
#include <gtest/gtest.h>

#include "light_test_support.h"
#include "lighting/color_tables.h"
#include "lighting/mouse_page_effects.h"

namespace lighting {
namespace {

using testing::Setting;

LedColor Led(const PageLedWords& frame, int i) {
    return UnpackLed(LoadLed(frame, i));
}

// A page's frame and zone colours with its engine.
template <typename Engine>
struct PageFixture {
    explicit PageFixture(int leds) : frame(static_cast<std::size_t>(leds)), zones(frame.size()) {}
    PageLedWords frame;
    PageLedWords zones;
    Engine engine{frame, zones};

    void Set(const Setting& s) { engine.SetSetting(s.Record()); }
    void Run(int effect, int steps = 1) {
        for (int i = 0; i < steps; ++i)
            engine.RunEffect(effect);
    }
};

class PageEffectTest : public testing::ManualClockFixture {};

TEST_F(PageEffectTest, BreathingStepsByTwoAndMovesTheColourAtEachBreath) {
    PageFixture<PadPageEffects> pad(12);
    pad.Set({.light = 2, .direction = 1});
    pad.Run(PAGE_BREATHING);
    EXPECT_EQ(pad.engine.GetPhase(), 2);
    EXPECT_EQ(Led(pad.frame, 11), Lit({10, 20, 30}, Scaled(175, g_BreathCurve[2])));
    pad.Run(PAGE_BREATHING, 63);
    EXPECT_EQ(pad.engine.GetPhase(), 0);
    EXPECT_EQ(pad.engine.GetColorStep(), 16);

    PageFixture<PadPageEffects> back(12);
    back.Set({.multiColor = 1});
    back.Run(PAGE_BREATHING);
    EXPECT_EQ(back.engine.GetPhase(), 126);
    EXPECT_EQ(Led(back.frame, 0), Lit(g_ColorWheel[0], Scaled(255, g_BreathCurve[126])));
}

TEST_F(PageEffectTest, StaticSpectrumAndOffWriteEveryLed) {
    PageFixture<PadPageEffects> pad(12);
    pad.Set({.light = 2});
    pad.Run(PAGE_STATIC);
    EXPECT_EQ(pad.frame[0].load(), 0xAF1E140Au);
    EXPECT_EQ(pad.frame[11].load(), 0xAF1E140Au);
    pad.Set({.direction = 0});
    pad.engine.SetPhase(0);
    pad.Run(PAGE_SPECTRUM);
    EXPECT_EQ(pad.engine.GetPhase(), 189);
    EXPECT_EQ(Led(pad.frame, 5), Lit(g_ColorWheel[189], 255));
    pad.Run(PAGE_OFF);
    EXPECT_EQ(pad.frame[5].load(), 0u);
}

TEST_F(PageEffectTest, FlashTogglesByTimeNotByCalls) {
    PageFixture<PadPageEffects> pad(12);
    pad.engine.SetPace(g_LightPaceMousePad);  // row 0: 21, 14, 7 -> 7 x 200 ms at speed 2
    pad.Set({.speed = 2});
    pad.Run(PAGE_FLASH);
    EXPECT_EQ(Led(pad.frame, 0), Lit({10, 20, 30}, 255));
    EXPECT_EQ(pad.engine.GetPhase(), 14);
    m_clock->Advance(1399);
    pad.Run(PAGE_FLASH, 20);
    EXPECT_EQ(pad.frame[0].load() >> 24, 255u);
    m_clock->Advance(1);
    pad.Run(PAGE_FLASH);
    EXPECT_EQ(pad.frame[0].load(), 0u);
}

TEST_F(PageEffectTest, FourColourEffectsNeverReadPastTheFourColours) {
    // A phase or colour step another effect left past 3 reads as the first colour.
    PageFixture<PadPageEffects> pad(12);
    pad.engine.SetPace(g_LightPaceMousePad);
    pad.Set({});
    pad.engine.SetPhase(191);
    pad.Run(PAGE_FOUR_COLOR_FLASH);
    EXPECT_EQ(pad.engine.GetPhase(), 0);
    EXPECT_EQ(Led(pad.frame, 0), Lit(g_PresetColors[0], 255));

    PageFixture<PadPageEffects> breath(12);
    breath.Set({.direction = 1, .multiColor = 1});
    breath.Run(PAGE_BREATHING, 64 * 12);  // the colour step reaches 192
    EXPECT_EQ(breath.engine.GetColorStep(), 192);
    breath.Run(PAGE_FOUR_COLOR_BREATHING);
    EXPECT_EQ(RgbOf(LoadLed(breath.frame, 0)), g_PresetColors[0]);
}

TEST_F(PageEffectTest, GlowDecaysInItsSteps) {
    struct Case {
        BYTE from;
        std::vector<BYTE> steps;
    };
    const Case cases[] = {
        {255, {195, 135, 75, 0}}, {34, {29, 24, 19, 14, 9, 4, 3, 2, 1, 0, 0}}, {128, {68, 0}}};
    for (const Case& c : cases) {
        BYTE glow = c.from;
        for (BYTE expected : c.steps) {
            glow = PageLightEngine::DecayedGlow(glow);
            EXPECT_EQ(glow, expected) << "from " << int(c.from);
        }
    }
}

TEST_F(PageEffectTest, RingRotationKeepsItsLengthWithinTheRing) {
    PageFixture<PadPageEffects> pad(12);
    pad.engine.ClearReactiveBuffers(true);
    pad.engine.RotateReactiveRing(true, 1);  // two cells
    EXPECT_EQ(pad.engine.GetRingCell(1), 1);
    pad.engine.RotateReactiveRing(true, 1);
    EXPECT_EQ(pad.engine.GetRingCell(0), 1);
    pad.engine.RotateReactiveRing(false, 40);  // 23 cells: cell 0 to the last
    EXPECT_EQ(pad.engine.GetRingCell(22), 1);
    pad.engine.RotateReactiveRing(true, 40);
    EXPECT_EQ(pad.engine.GetRingCell(0), 1);
}

TEST_F(PageEffectTest, TicksRunABuiltInModeAtItsPace) {
    // Mouse mode 5 (spectrum) at speed 1 steps every pace[5][1] = 5 light ticks.
    PageFixture<MousePageEffects> mouse(13);
    mouse.engine.SetPace(g_LightPaceMouse1184);
    mouse.Set({.speed = 1, .direction = 1, .effect = 5});
    for (int tick = 1; tick <= 4; ++tick)
        mouse.engine.Tick();
    EXPECT_EQ(mouse.engine.GetPhase(), 0);
    mouse.engine.Tick();
    EXPECT_EQ(mouse.engine.GetPhase(), 3);
    EXPECT_EQ(mouse.engine.GetTicks(), 0);
}

// Ticks a page may sleep through: what its count lacks of the pace (at most the limit asked), one
// while its sequence or zones run on every tick; counted at once they step on the same tick.
TEST_F(PageEffectTest, TicksToNextWorkFollowThePaceAndEveryTickWork) {
    PageFixture<MousePageEffects> mouse(13);
    mouse.engine.SetPace(g_LightPaceMouse1184);
    mouse.Set({.speed = 1, .direction = 1, .effect = 5});  // spectrum: every 5 ticks
    EXPECT_EQ(mouse.engine.TicksToNextWork(4), 4u);
    EXPECT_EQ(mouse.engine.TicksToNextWork(8), 5u);
    mouse.engine.Tick(4);
    EXPECT_EQ(mouse.engine.TicksToNextWork(4), 1u);
    EXPECT_EQ(mouse.engine.GetPhase(), 0);
    mouse.engine.Tick(1);
    EXPECT_EQ(mouse.engine.GetPhase(), 3);
    EXPECT_EQ(mouse.engine.GetTicks(), 0);

    mouse.Set({.effect = 9});  // past the built-in modes: the sequence plays every tick
    EXPECT_EQ(mouse.engine.TicksToNextWork(4), 1u);
    mouse.Set({.speed = 1, .effect = 5});
    profile::LightListEntry zone{};
    zone.byPresent = 1;
    mouse.engine.Zones().Load({zone});
    EXPECT_EQ(mouse.engine.TicksToNextWork(4), 1u);
    mouse.engine.Zones().Load({});
    EXPECT_EQ(mouse.engine.TicksToNextWork(4), 4u);
}

// ---- mouse page

TEST_F(PageEffectTest, MouseWaveRunsFourPositionsAStepAndFourteenAnLed) {
    PageFixture<MousePageEffects> mouse(13);
    mouse.Set({.multiColor = 1});
    mouse.Run(MousePageEffects::kWave);
    EXPECT_EQ(mouse.engine.GetPhase(), 188);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(Led(mouse.frame, i), Lit(g_ColorWheel[(189 + 14 * i) % 192], 255)) << i;
    PageFixture<MousePageEffects> single(13);
    single.Set({.direction = 1});
    single.Run(MousePageEffects::kWave);
    EXPECT_EQ(Led(single.frame, 1), Lit({10, 20, 30}, Scaled(255, g_WaveCurve[(5 + 14) % 96])));
}

TEST_F(PageEffectTest, DefaultCometPassesTheNineGroupsThenLeavesThemFor14Steps) {
    PageFixture<MousePageEffects> mouse(13);
    mouse.engine.ClearReactiveBuffers(true);
    mouse.Set({.direction = 1});
    std::vector<int> lit;  // the group the ring cell lights each step (-1 none)
    for (int step = 0; step < 23; ++step) {
        mouse.Run(MousePageEffects::kReactive);
        int found = -1;
        for (int cell = 0; cell < 9; ++cell) {
            if (mouse.engine.GetRingCell(cell) != 0)
                found = cell;
        }
        lit.push_back(found);
    }
    const std::vector<int> expected = {1,  2,  3,  4,  5,  6,  7,  8,  -1, -1, -1, -1,
                                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0};
    EXPECT_EQ(lit, expected);
    // Group 0 lit at full on the first step: LED 0 at 255 x 195 / 256 after one decay.
    PageFixture<MousePageEffects> first(13);
    first.engine.ClearReactiveBuffers(true);
    first.Set({});
    first.Run(MousePageEffects::kReactive);
    EXPECT_EQ(Led(first.frame, 0), Lit({10, 20, 30}, Scaled(255, 195)));
}

TEST_F(PageEffectTest, ProductCometsUseTheirOwnGroups) {
    PageFixture<MousePageEffects> mouse(13);
    mouse.engine.SetProductId(0x1184);
    mouse.engine.ClearReactiveBuffers(true);
    mouse.Set({});
    mouse.Run(MousePageEffects::kReactive);
    // Group 0 of the 0x1184 is LEDs 3 and 15 (past this frame): only LED 3 lights.
    EXPECT_EQ(Led(mouse.frame, 3), Lit({10, 20, 30}, Scaled(255, 195)));
    EXPECT_EQ(mouse.frame[0].load(), 0u);
    // Direction 0 rotates it forward over seven cells.
    EXPECT_EQ(mouse.engine.GetRingCell(1), 1);
    for (int i = 0; i < 6; ++i)
        mouse.Run(MousePageEffects::kReactive);
    EXPECT_EQ(mouse.engine.GetRingCell(0), 1);
}

// ---- mouse-pad page

TEST_F(PageEffectTest, PadPairsNeverWriteLedZeroNorPastTheTwelveLeds) {
    PageFixture<PadPageEffects> pad(12);
    pad.engine.ClearReactiveBuffers(true);
    pad.Set({.direction = 0});
    FillLeds(pad.frame, 0x01020304);
    bool anyLit = false;
    for (int step = 0; step < 40; ++step) {
        pad.Run(PadPageEffects::kMode7);
        EXPECT_EQ(pad.frame[0].load(), 0x01020304u);
        for (int led = 1; led < 12; ++led)
            anyLit = anyLit || (pad.frame[static_cast<std::size_t>(led)].load() >> 24) != 0;
    }
    EXPECT_TRUE(anyLit) << "the ring lights the pairs";
}

TEST_F(PageEffectTest, PadRingMovesOnEverySecondStep) {
    PageFixture<PadPageEffects> pad(12);
    pad.engine.ClearReactiveBuffers(true);
    pad.Set({.direction = 1});
    std::vector<int> counters;
    for (int step = 0; step < 5; ++step) {
        pad.Run(PadPageEffects::kMode6);
        counters.push_back(pad.engine.GetRingCounter());
    }
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 1, 2, 1}));
    EXPECT_EQ(pad.engine.GetRingCell(2), 1);  // two ring steps forward
    EXPECT_NE(Led(pad.frame, 0).level, 0) << "LED 0 lit by the first ring step";
}

}  // namespace
}  // namespace lighting
