// The keyboard page's light engine: matrix effects, key reactions (also from another thread while
// the light thread steps), the sequence player and the zones.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "light_test_support.h"
#include "lighting/color_tables.h"
#include "lighting/keyboard_page_effects.h"
#include "lighting/mouse_page_effects.h"

namespace lighting {
namespace {

using testing::Setting;

// Checks the keyboard's light engine from the outside: a test sets a lighting record, triggers key
// events or loads a sequence or zone list, then reads back LED words, glows, press states and
// phases. The tests reach the engine in two ways: running an effect directly steps it at each
// call, while ticking goes through the pace table and the manual clock, so timing tests must set a
// pace and advance the clock themselves. Built-in modes and the sequence player draw into one word
// buffer and zones into a second, which lets the tests tell the two outputs apart.
LedColor KeyboardLed(const PageLedWords& frame, int i) {
    return UnpackLed(LoadLed(frame, i));
}

// The two word buffers must stay declared above the engine: members are initialised in declaration
// order, and the engine is built on both. Run bypasses the pace, so a step count passed to it is
// an exact number of effect steps.
class KeyboardPageEffectTest : public testing::ManualClockFixture {
  protected:
    void Set(const Setting& s) { engine.SetSetting(s.Record()); }
    void Run(int effect, int steps = 1) {
        for (int i = 0; i < steps; ++i)
            engine.RunEffect(effect);
    }
    PageLedWords frame = PageLedWords(kKeyboardLeds);
    PageLedWords zones = PageLedWords(kKeyboardLeds);
    KeyboardPageEffects engine{frame, zones};
};

// Key k starts at 33 x (k + 1) on the 192-position colour wheel. Key 4 gets 5 x 33 = 165, and key
// 5 would get 198, which wraps to 6.
TEST_F(KeyboardPageEffectTest, KeyHuesStartThirtyThreeApart) {
    engine.SeedKeyHues();
    EXPECT_EQ(engine.GetKeyHue(0), 33);
    EXPECT_EQ(engine.GetKeyHue(4), 165);
    EXPECT_EQ(engine.GetKeyHue(5), 6);
}

// The key is lit and faded within the same step, so the first reading is 255 - 5 = 250 and not
// 255. Another 49 steps take off 245 and leave 5, and the next one reaches 0.
TEST_F(KeyboardPageEffectTest, SweepWithDirectionZeroWrapsForwardAndItsKeysFade) {
    Set({.direction = 0});
    engine.SetPhase(51);
    Run(KeyboardPageEffects::kSweep);
    EXPECT_EQ(engine.GetPhase(), 0);
    EXPECT_EQ(KeyboardLed(frame, 25), Lit({10, 20, 30}, Scaled(255, 250)));  // lit by position 0
    Run(KeyboardPageEffects::kSweep, 49);
    EXPECT_EQ(KeyboardLed(frame, 25).level, Scaled(255, 5));
    Run(KeyboardPageEffects::kSweep);
    EXPECT_EQ(KeyboardLed(frame, 25).level, 0);
}

TEST_F(KeyboardPageEffectTest, SpreadingFadeLightsOnlyCellsInsideTheMatrix) {
    Set({.effect = 6});
    engine.TriggerKeyReactive(0, kKeyPressed);  // key 0 sits in row 0 of column 2
    struct Raised {
        int key;
        BYTE glow;
    };
    // Glow falls with distance from the pressed key: 255 on the key itself, then 150, 90 and 60.
    // Every key reached counts as held (state 1), not just the one pressed.
    const Raised raised[] = {{0, 255}, {22, 150}, {1, 150}, {43, 90}, {21, 90}, {23, 90}, {2, 60}};
    for (const Raised& r : raised) {
        EXPECT_EQ(engine.GetGlow(r.key), r.glow) << "key " << r.key;
        EXPECT_EQ(engine.GetPressState(r.key), 1) << "key " << r.key;
    }
    // Key 1 (next to it) is held as key 0 goes up: their common neighbour 23 stays lit.
    engine.TriggerKeyReactive(1, kKeyPressed);
    // Read after the second press, because key 1 may itself have raised the glow of 23. Releasing
    // key 0 must then leave 23 alone, while 43, which key 1 does not hold, goes to state 2 and may
    // fade.
    const BYTE held = engine.GetGlow(23);
    engine.TriggerKeyReactive(0, kKeyReleased);
    EXPECT_EQ(engine.GetGlow(23), held);
    EXPECT_EQ(engine.GetPressState(23), 1);
    EXPECT_EQ(engine.GetPressState(43), 2);
}

TEST_F(KeyboardPageEffectTest, MarkedFadeLightsTheReleasedKeyAgainThenFallsByFive) {
    Set({.effect = 14});
    engine.TriggerKeyReactive(7, kKeyPressed);
    Run(KeyboardPageEffects::kKeyFade, 3);
    // A value below full shows that the release itself raises the glow to 255 and does not merely
    // keep what the press left.
    engine.SetGlow(7, 100);
    engine.TriggerKeyReactive(7, kKeyReleased);
    EXPECT_EQ(engine.GetGlow(7), 255);
    Run(KeyboardPageEffects::kKeyFade);
    EXPECT_EQ(engine.GetGlow(7), 250);
    Run(KeyboardPageEffects::kKeyFade, 49);
    EXPECT_EQ(engine.GetGlow(7), 5);
    // State 2 lasts as long as any glow remains. The 51st step after the release takes the last 5
    // away and returns the key to state 0 together with the glow.
    EXPECT_EQ(engine.GetPressState(7), 2);
    Run(KeyboardPageEffects::kKeyFade);
    EXPECT_EQ(engine.GetGlow(7), 0);
    EXPECT_EQ(engine.GetPressState(7), 0);
}

TEST_F(KeyboardPageEffectTest, KeyEventsFindKeysByTheirDeviceNumber) {
    Set({.effect = 14});
    // 256 fills the entries that no event in this test uses. Number 99 is in no entry, and state 3
    // is neither a press nor a release, so both events must leave every key dark.
    std::vector<int> positions(126, 256);
    positions[3] = 40;
    positions[9] = 40;  // the first key with the number reacts
    engine.SetKeyPositions(positions);
    engine.OnKeyEvent(99, kKeyPressed);
    engine.OnKeyEvent(40, 3);
    for (int key = 0; key < kKeyboardLeds; ++key)
        ASSERT_EQ(engine.GetGlow(key), 0) << key;
    engine.OnKeyEvent(40, kKeyPressed);
    EXPECT_EQ(engine.GetPressState(3), 1);
    EXPECT_EQ(engine.GetPressState(9), 0);
    // A ripple starts at a pressed key only in the ripple mode.
    Set({.effect = 3});
    engine.OnKeyEvent(40, kKeyReleased);
    EXPECT_EQ(engine.GetPlaneColumn(0, 5), 0);
    engine.OnKeyEvent(40, kKeyPressed);  // key 3: column 5, row 0
    EXPECT_EQ(engine.GetPlaneColumn(0, 5), 1);
}

TEST_F(KeyboardPageEffectTest, RippleShowWaitsForKey72AndEndsWhenTheRippleReachesKey124) {
    Set({});
    std::vector<int> stages = {0};
    // The limit of 400 steps turns a show that gets stuck into a short stage list instead of an
    // endless loop. Glow and stage are sampled before the step, since the step that changes the
    // stage may also change the glow.
    for (int step = 0; step < 400 && stages.size() < 6; ++step) {
        const BYTE before = engine.GetGlow(72);
        const BYTE stage = engine.GetRippleCounter();
        Run(KeyboardPageEffects::kRippleShow);
        const BYTE now = engine.GetRippleCounter();
        if (now == stage)
            continue;
        stages.push_back(now);
        if (stage == 1) {
            EXPECT_EQ(before, 0) << "stage 1 ends only once key 72 is dark";
        }
        if (stage == 3) {
            EXPECT_NE(engine.GetGlow(124), 0);
        }
    }
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2, 3, 4, 0}));
}

TEST_F(KeyboardPageEffectTest, WaveRunsColumnsSevenPositionsApart) {
    Set({.direction = 1, .multiColor = 1});
    Run(KeyboardPageEffects::kWave);
    EXPECT_EQ(engine.GetPhase(), 2);
    EXPECT_EQ(KeyboardLed(frame, 120), Lit(g_ColorWheel[3], 255));  // column 0
    EXPECT_EQ(KeyboardLed(frame, 21), Lit(g_ColorWheel[10], 255));  // column 1
    Set({.direction = 1, .multiColor = 1});
    Run(KeyboardPageEffects::kMode15);
    EXPECT_EQ(KeyboardLed(frame, 0), Lit(g_ColorWheel[4], 255));     // row 0
    // Rows are also seven positions apart in this mode: row 5 is at 4 + 5 x 7 = 39.
    EXPECT_EQ(KeyboardLed(frame, 124), Lit(g_ColorWheel[39], 255));  // row 5
}

// Key reports on the sync thread and resets on the interface thread while the light thread steps
// the same buffers (for ThreadSanitizer).
TEST_F(KeyboardPageEffectTest, KeyReactionsAndResetsDoNotRaceTheLightThread) {
    engine.SetPace(g_LightPaceKeyboard);
    std::vector<int> positions(126);
    for (int k = 0; k < 126; ++k)
        positions[static_cast<std::size_t>(k)] = k;
    // With every key mapped to its own index, each event finds a key and touches the shared
    // buffers.
    engine.SetKeyPositions(positions);
    std::atomic<bool> done{false};
    std::thread keys([&] {
        for (int i = 0; i < 2000; ++i)
            engine.OnKeyEvent(i % 126, 1 + i % 2);
        done = true;
    });
    std::thread resets([&] {
        for (int i = 0; !done; ++i) {
            engine.ResetRippleBuffers();
            // Switching between modes 6 and 3 makes the key events take both the spreading fade
            // and the ripple path while the buffers are being reset.
            engine.SetSetting(Setting{.effect = i % 2 == 0 ? 6 : 3}.Record());
            engine.SeedKeyHues();
        }
    });
    // The test's own thread plays the light thread. It stops, like the resetting thread, once all
    // key events are sent, and both threads are joined before the locals they capture go out of
    // scope.
    while (!done)
        engine.Tick();
    keys.join();
    resets.join();
    SUCCEED();
}

// ---- the sequence player

profile::LightEffectStep StaticStep(Rgb rgb, int timeMs, int mode = 1) {
    profile::LightEffectStep step;
    step.byEffect = static_cast<BYTE>(mode);
    step.byBrightness = 3;
    step.byRed = rgb.r;
    step.byGreen = rgb.g;
    step.byBlue = rgb.b;
    step.nTime = timeMs;
    step.nCycle = 5;  // never read by the page player
    return step;
}

TEST_F(KeyboardPageEffectTest, SequenceStepsFollowEachOtherByTheirOwnTime) {
    engine.SetPace(g_LightPaceKeyboard);
    Set({.effect = 16});
    engine.Sequence().Load({StaticStep({1, 2, 3}, 500), StaticStep({4, 5, 6}, 1000)});
    std::vector<std::pair<int, int>> changes;  // (ms since start, new step)
    int last = 0;
    for (int ms = 0; ms <= 4000; ms += 16) {
        engine.Tick();
        const int index = engine.Sequence().GetStepIndex();
        if (index != last)
            changes.emplace_back(ms, index);
        last = index;
        m_clock->Advance(16);
    }
    ASSERT_GE(changes.size(), 3u);
    // 500 ms has to be exceeded: the first tick after 512 ms, then 1000 ms later, 500 ms later.
    EXPECT_EQ(changes[0], (std::pair<int, int>{512, 1}));
    // Each step is timed from the tick that started it, not from its nominal end: 512 + 1008 =
    // 1520, as 1008 is the first multiple of 16 above 1000. Adding 512 again gives 2032.
    EXPECT_EQ(changes[1], (std::pair<int, int>{1520, 0}));
    EXPECT_EQ(changes[2], (std::pair<int, int>{2032, 1}));
    // The second step since 3552 ms: its static colour, drawn every pace[3][0] = 5 turns.
    EXPECT_EQ(RgbOf(LoadLed(frame, 50)), (Rgb{4, 5, 6}));
}

TEST_F(KeyboardPageEffectTest, SequenceModesTheKeyboardLacksLeaveTheFrame) {
    engine.SetPace(g_LightPaceKeyboard);
    Set({.effect = 20});
    FillLeds(frame, 0x11223344);
    // The step's 10 seconds outlast the 50 ticks of 16 ms (800 ms), so the unsupported mode stays
    // current throughout.
    engine.Sequence().Load({StaticStep({1, 2, 3}, 10000, 3)});
    for (int i = 0; i < 50; ++i) {
        engine.Tick();
        m_clock->Advance(16);
    }
    EXPECT_EQ(frame[0].load(), 0x11223344u);
    engine.Sequence().Load({});
    engine.Tick();
    EXPECT_EQ(frame[0].load(), 0u) << "an empty sequence is dark";
}

TEST_F(KeyboardPageEffectTest, SequenceFlashTakesItsPeriodFromTheStepsSpeed) {
    engine.SetPace(g_LightPaceKeyboard);  // pace[0][2] = 5: 1000 ms
    Set({.effect = 16});
    profile::LightEffectStep flash = StaticStep({9, 9, 9}, 100000, 2);
    flash.bySpeed = 2;
    engine.Sequence().Load({flash});
    std::vector<int> toggles;
    DWORD lastWord = 1;
    for (int ms = 0; ms <= 3200; ms += 16) {
        engine.Tick();
        // The first tick is skipped because it only draws the starting state. After that, a
        // changed word means a toggle.
        if (frame[0].load() != lastWord && ms > 0)
            toggles.push_back(ms);
        lastWord = frame[0].load();
        m_clock->Advance(16);
    }
    // A toggle falls on the first 16 ms tick at or after 1000 ms, which is 63 x 16 = 1008, and the
    // next period counts from there.
    EXPECT_EQ(toggles, (std::vector<int>{1008, 2016, 3024}));
}

// ---- zones

TEST_F(KeyboardPageEffectTest, ZonesFollowTheirOwnSettingAndSkipAbsentOnes) {
    engine.SetPace(g_LightPaceKeyboard);
    Set({.effect = 1});
    std::vector<profile::LightListEntry> list(4);
    auto zone = [](int mode, Rgb rgb) {
        profile::LightListEntry e;
        e.byPresent = 1;
        e.byEffect = static_cast<BYTE>(mode);
        e.byBrightness = 3;
        e.byRed = rgb.r;
        e.byGreen = rgb.g;
        e.byBlue = rgb.b;
        return e;
    };
    list[0] = zone(1, {7, 8, 9});
    list[1] = zone(3, {7, 8, 9});  // no keyboard zone type
    list[2] = zone(0, {7, 8, 9});  // breathing: every pace[0][0] = 20 turns
    list[3] = zone(1, {7, 8, 9});
    list[3].byPresent = 0;
    engine.Zones().Load(list);
    // One tick short of the breathing zone's pace of 20: the static zone is already drawn, the
    // breathing one is still dark, and the tick after the checks gives it its first step.
    for (int i = 0; i < 19; ++i)
        engine.Tick();
    EXPECT_EQ(KeyboardLed(zones, 0), Lit({7, 8, 9}, 255));
    EXPECT_EQ(zones[1].load(), 0u);
    EXPECT_EQ(zones[2].load(), 0u);
    EXPECT_EQ(zones[3].load(), 0u);
    EXPECT_TRUE(engine.Zones().IsPresent(0));
    EXPECT_FALSE(engine.Zones().IsPresent(3));
    engine.Tick();
    EXPECT_EQ(KeyboardLed(zones, 2), Lit({7, 8, 9}, Scaled(255, g_BreathCurve[1])));
}

}  // namespace
}  // namespace lighting
