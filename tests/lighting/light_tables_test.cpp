// The shared tables against values read by hand, the step counter, and the one place that brings
// settings from files and devices inside the tables.
#include <gtest/gtest.h>

#include <set>

#include "light_test_support.h"
#include "lighting/color_tables.h"
#include "lighting/keyboard_tables.h"
#include "lighting/pace_tables.h"
#include "lighting/step_counter.h"

namespace lighting {
namespace {

using testing::Setting;

// Pins single entries of the shared lighting tables to known values and checks the small functions
// that index them. The colour, curve and LED tables are read directly, while PaceValue, LightLevel
// and PresetColor also get indexes out of range, to show which entry they fall back to. The last
// two tests send settings from the Setting builder through ClampLightInfo and through a store and
// load. The tests share no changing state.
TEST(LightTables, ColourWheelHoldsTheHandReadEntries) {
    struct Entry {
        int position;
        Rgb colour;
    };
    // The wheel turns every 32 positions: at 31 green has reached 255 beside full red, at 32 red
    // starts to fall, and at 63 it is gone. Position 191 is pure red, just before the repeat.
    const Entry entries[] = {
        {0, {255, 1, 0}},   {31, {255, 255, 0}}, {32, {248, 255, 0}}, {63, {0, 255, 0}},
        {64, {0, 255, 1}},  {96, {0, 248, 255}}, {128, {1, 0, 255}},  {160, {255, 0, 248}},
        {190, {255, 0, 2}}, {191, {255, 0, 0}},  {5, {255, 14, 0}},   {110, {0, 85, 255}},
    };
    for (const Entry& e : entries)
        EXPECT_EQ(g_ColorWheel[static_cast<std::size_t>(e.position)], e.colour) << e.position;
    // 192-255 repeat 0-63: position 255 is position 63, one reading for every effect.
    for (std::size_t p = 192; p < 256; ++p)
        EXPECT_EQ(g_ColorWheel[p], g_ColorWheel[p - 192]) << p;
    EXPECT_EQ(g_ColorWheel[200], g_ColorWheel[8]);
    EXPECT_EQ(g_ColorWheel[255], (Rgb{0, 255, 0}));
}

TEST(LightTables, CurvesRiseAndFallAsRead) {
    EXPECT_EQ(g_BreathCurve[0], 0);
    EXPECT_EQ(g_BreathCurve[127], 0);
    EXPECT_EQ(g_BreathCurve[63], 255);
    EXPECT_EQ(g_BreathCurve[64], 255);
    EXPECT_EQ(g_BreathCurve[24], 45);
    // The second half mirrors the first around the pair 63 and 64: k = 0 compares 64 with 63, and
    // k = 63 compares 127 with 0. A breath therefore fades exactly as it rose.
    for (std::size_t k = 0; k < 64; ++k)
        EXPECT_EQ(g_BreathCurve[64 + k], g_BreathCurve[63 - k]) << k;
    EXPECT_EQ(g_WaveCurve[0], 22);
    EXPECT_EQ(g_WaveCurve[95], 22);
    EXPECT_EQ(g_WaveCurve[47], 255);
    EXPECT_EQ(g_WaveCurve[48], 255);
    EXPECT_EQ(g_WaveCurve[8], 45);
    EXPECT_EQ(g_LightLevels, (std::array<BYTE, 4>{30, 100, 175, 255}));
    EXPECT_EQ(g_SevenColors[1], (Rgb{255, 60, 0}));
    EXPECT_EQ(g_TwelveColors[11], (Rgb{255, 0, 128}));
}

TEST(LightTables, StepCounterWrapsInsideItsLimit) {
    struct Case {
        bool up;
        int limit;
        int value;
        int step;
        int expected;
    };
    // Upwards, reaching the limit gives 0, as in 190 + 2 with limit 192. Downwards, a step that
    // would pass below 0 lands on limit minus step, not on the remainder: 1 - 2 with limit 96
    // gives 94, where a modulo would give 95.
    const Case cases[] = {
        {false, 128, 0, 1, 127}, {true, 128, 127, 1, 0},  {false, 96, 1, 2, 94},
        {false, 128, 0, 4, 124}, {true, 192, 190, 2, 0},  {false, 192, 0, 2, 190},
        {true, 7, 6, 1, 0},      {false, 255, 0, 1, 254}, {true, 96, 10, 2, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepCounter(c.up, c.limit, static_cast<BYTE>(c.value), c.step), c.expected)
            << (c.up ? "up " : "down ") << c.limit << " " << c.value << " " << c.step;
    }
}

TEST(LightTables, KeyMatrixHoldsEachLedOnceAndLacksExactlyTheUnplacedOnes) {
    std::set<int> seen;
    for (const auto& column : g_KeyMatrix) {
        for (const BYTE led : column) {
            // Empty cells share the one kNoLed value, so they are skipped before the duplicate
            // check, which a second empty cell would otherwise fail.
            if (led == kNoLed)
                continue;
            EXPECT_TRUE(seen.insert(led).second) << "LED " << int(led) << " twice";
        }
    }
    EXPECT_EQ(seen.size(), 109u);
    const std::set<int> missing = {16, 17, 18,  19,  20,  62,  79,  80, 81,
                                   82, 83, 100, 101, 102, 103, 104, 106};
    // Checks both directions: an LED fails if it is in neither the matrix nor the list, and also
    // if it is in both.
    for (int led = 0; led < kKeyboardLeds; ++led)
        EXPECT_EQ(seen.count(led) == 0, missing.count(led) == 1) << led;
    EXPECT_EQ(g_KeyMatrix[11][2], 52);
    EXPECT_EQ(g_KeyMatrix[10][3], 72);
    EXPECT_EQ(g_KeyMatrix[0][5], 124);
}

TEST(LightTables, PositionTablesNameOnlyKeyboardLeds) {
    int lit = 0;
    for (const auto& row : g_SweepPattern) {
        for (const BYTE led : row) {
            EXPECT_LE(led, kNoLed);
            lit += led < kNoLed ? 1 : 0;
        }
    }
    EXPECT_EQ(lit, 232);
    EXPECT_EQ(g_SweepPattern[25][0], 119);
    EXPECT_EQ(g_SweepPattern[51][8], 120);
    EXPECT_EQ(g_RippleShowOrigins[6], (std::array<BYTE, 6>{6, 112, 24, 97, 42, 119}));
    EXPECT_EQ(g_RippleShowPairs[15], (std::array<BYTE, 2>{72, 53}));
    std::set<int> mouse;
    for (const auto& column : g_MouseColumns)
        mouse.insert(column.begin(), column.end());
    // 26 different byte values with a largest of 25 leave no gap, so the columns cover exactly
    // LEDs 0 to 25.
    EXPECT_EQ(mouse.size(), 26u);
    EXPECT_EQ(*mouse.rbegin(), 25);
}

TEST(LightTables, PaceRowsAsReadAndNeverReadOutside) {
    // The arguments are table, effect row and speed column. The result is a pace in light ticks,
    // and the light loops take 0 as a step on every tick.
    EXPECT_EQ(PaceValue(g_LightPaceKeyboard, 4, 2), 0);
    EXPECT_EQ(PaceValue(g_LightPaceKeyboard, 0, 0), 20);
    EXPECT_EQ(PaceValue(g_LightPaceKeyboard, 2, 2), 5);
    EXPECT_EQ(PaceValue(g_LightPaceKeyboard1182, 7, 1), 14);
    EXPECT_EQ(PaceValue(g_LightPaceMouse, 10, 0), 44);
    EXPECT_EQ(PaceValue(g_LightPaceMouse1251, 4, 2), 5);
    EXPECT_EQ(PaceValue(g_LightPaceMousePad, 3, 0), 84);
    EXPECT_EQ(PaceValue(g_LightPaceMousePad, 3, 2), 56);
    EXPECT_EQ(PaceValue(g_LightPaceHub, 3, 1), 21);
    EXPECT_EQ(PaceValue(g_LightPaceSynchro, 0, 2), 7);
    for (const PaceRow& row : g_LightPaceMouse)
        for (std::size_t c = 3; c < 15; ++c)
            EXPECT_EQ(row[c], 0);
    // Rows and columns past the table read the last ones.
    EXPECT_EQ(PaceValue(g_LightPaceKeyboard, 200, 0), 21);
    EXPECT_EQ(PaceValue(g_LightPaceKeyboard, 0, 255), 0);
    EXPECT_EQ(PaceValue(g_LightPaceKeyboard, -1, -1), 20);
}

TEST(LightTables, LevelAndPresetReadsStayInsideTheirTables) {
    EXPECT_EQ(LightLevel(0), 30);
    EXPECT_EQ(LightLevel(3), 255);
    EXPECT_EQ(LightLevel(200), 255);
    EXPECT_EQ(PresetColor(3), (Rgb{255, 0, 0}));
    // A breathing's wheel position left in the shared byte reads as preset 0.
    EXPECT_EQ(PresetColor(176), (Rgb{0, 255, 180}));
    // Unlike LightLevel, which gives its last level for 200, an index past the presets falls back
    // to the first one: 4 does not give the red of preset 3.
    EXPECT_EQ(PresetColor(4), (Rgb{0, 255, 180}));
}

TEST(LightSettings, ClampBringsFileValuesInsideTheTables) {
    struct Case {
        LightDevice device;
        int effect, light, speed;
        int expectedEffect, expectedLight, expectedSpeed;
    };
    // An effect number that its device does not have becomes 13 on the keyboard, 5 on the mouse
    // pad and 4 for synchro. Light stops at 3 and speed at 2, each on its own, so a bad effect
    // does not reset a valid speed.
    const Case cases[] = {
        {LightDevice::kKeyboard, 13, 3, 2, 13, 3, 2},  // valid stays
        {LightDevice::kKeyboard, 14, 4, 3, 13, 3, 2},  // between built-in and custom: off
        {LightDevice::kKeyboard, 15, 255, 14, 13, 3, 2},
        {LightDevice::kKeyboard, 16, 0, 0, 16, 0, 0},  // first custom
        {LightDevice::kMouse, 9, 1, 1, 9, 1, 1},       // mouse custom starts at once
        {LightDevice::kMousePad, 6, 1, 1, 5, 1, 1},
        {LightDevice::kMousePad, 9, 1, 1, 5, 1, 1},
        {LightDevice::kMousePad, 10, 1, 1, 10, 1, 1},
        {LightDevice::kHub, 6, 1, 1, 6, 1, 1},
        {LightDevice::kHeadset, 5, 1, 1, 5, 1, 1},
        {LightDevice::kSynchro, 7, 9, 9, 4, 3, 2},  // no custom effects: off
    };
    for (const Case& c : cases) {
        Setting s;
        s.effect = c.effect;
        s.light = c.light;
        s.speed = c.speed;
        const LightInfoRecord out = ClampLightInfo(s.Record(), c.device);
        EXPECT_EQ(out.byEffect, c.expectedEffect) << int(c.device) << " " << c.effect;
        EXPECT_EQ(out.byBrightness, c.expectedLight);
        EXPECT_EQ(out.bySpeed, c.expectedSpeed);
        // The clamp leaves the colour alone: 10 is the builder's default red.
        EXPECT_EQ(out.byRed, 10);
    }
}

TEST(LightSettings, StoreAndLoadCarryEveryField) {
    Setting s{2, 1, 1, 1, {7, 8, 9}, 5};
    LightInfoRecord shared;
    StoreLightInfo(shared, s.Record());
    EXPECT_EQ(LoadLightInfo(shared), s.Record());
}

}  // namespace
}  // namespace lighting
