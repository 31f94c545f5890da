// The lighting page's tables and value rules: capability rows, slider stops, frame texts and
// the default frame.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "editor/light_caps.h"
#include "editor/light_frame_values.h"
#include "editor/light_levels.h"

namespace editor {
namespace {

// A repeated name overwrites the earlier entry, so the sizes checked below count distinct control
// names, not rows.
std::map<std::u16string, bool> AsMap(const std::vector<LightControlState>& states) {
    std::map<std::u16string, bool> out;
    for (const LightControlState& s : states)
        out[s.name] = s.enabled;
    return out;
}

TEST(LightCaps, DefaultEffectRows) {
    struct Case {
        int type, effect;
        // Holds just the controls worth naming for a case; the size check in the loop covers the
        // number of rows, and rows left out here are not compared.
        std::map<std::u16string, bool> expected;
    };
    const Case cases[] = {
        // Keyboard off: the whole editor goes off; the direction stays off from the first step.
        {1,
         13,
         {{u"default_lighteffect_layout", false},
          {u"default_7Color", false},
          {u"default_speed_layout", false},
          {u"default_light_fx_layout", false}}},
        // Static: one colour, no speed.
        {1,
         1,
         {{u"default_lighteffect_layout", true},
          {u"default_7Color", false},
          {u"default_colorbutton_layout", true},
          {u"default_speed_layout", false}}},
        {2, 4, {{u"default_light_fx_layout", true}, {u"default_7Color", true}}},
        {3, 7, {{u"default_light_fx_layout", true}, {u"default_colorpallet_layout", true}}},
        {4, 3, {{u"default_colorbutton_layout", false}, {u"default_light_layout", true}}},
        {5, 5, {{u"default_lighteffect_layout", false}}},
        // Outside a table every control is off, the editor included.
        {2, 9, {{u"default_lighteffect_layout", false}, {u"default_light_layout", false}}},
        {1, -1, {{u"default_lighteffect_layout", false}}},
    };
    for (const Case& c : cases) {
        const auto states = AsMap(DefaultEffectCaps(c.type, c.effect).states);
        EXPECT_EQ(states.size(), 7u) << c.type << "/" << c.effect;
        // Lookup uses at(), which throws for a name the table lacks and so fails the test;
        // operator[] would insert the name as false and let an expected false pass. The narrowing
        // to std::string for the message works because the control names are plain ASCII.
        for (const auto& [name, enabled] : c.expected)
            EXPECT_EQ(states.at(name), enabled)
                << c.type << "/" << c.effect << " " << std::string(name.begin(), name.end());
    }
    // Types 0 and 6 lie just outside the types 1 to 5 used above. An unknown type yields no rows
    // at all, unlike a known type with an unknown effect, which still yields seven rows, switched
    // off.
    for (const int type : {0, 6})
        EXPECT_TRUE(DefaultEffectCaps(type, 0).states.empty()) << type;
}

TEST(LightCaps, KeyboardDirectionTextsFollowTheEffect) {
    EXPECT_EQ(std::u16string(DefaultEffectCaps(1, 15).directionTexts[0]),
              u"light_set_up_to_down_text");
    EXPECT_EQ(std::u16string(DefaultEffectCaps(1, 5).directionTexts[1]),
              u"light_set_right_to_left_text");
    // A type without direction texts holds a null pointer here, so the pointer itself is compared;
    // building a std::u16string from null is undefined.
    EXPECT_EQ(DefaultEffectCaps(2, 0).directionTexts[0], nullptr);
}

TEST(LightCaps, FrameModesAndZones) {
    // Keyboard mode 5: one colour with a direction.
    auto keyboard5 = AsMap(FrameModeCaps(1, 5));
    EXPECT_FALSE(keyboard5.at(u"7color"));
    EXPECT_TRUE(keyboard5.at(u"light_fx_combo"));
    EXPECT_TRUE(keyboard5.at(u"custom_lighteffect_layout"));
    // A mode outside the table turns the editor off but leaves the mode list to repair it.
    for (const auto& [type, mode] : {std::pair{1, 7}, {2, 6}, {3, 5}, {4, 5}, {5, 4}, {1, -1}}) {
        auto outside = AsMap(FrameModeCaps(type, mode));
        EXPECT_FALSE(outside.at(u"custom_lighteffect_layout")) << type << "/" << mode;
        EXPECT_FALSE(outside.at(u"light_loop_combo")) << type << "/" << mode;
        EXPECT_TRUE(outside.at(u"light_mode_combo")) << type << "/" << mode;
    }
    EXPECT_TRUE(AsMap(FrameModeCaps(4, 3)).at(u"light_fx_combo"));  // the pad's table
    // As with the default effects, an unknown type gives an empty list, while an unknown mode of a
    // known type gives rows that switch the editor off.
    EXPECT_TRUE(FrameModeCaps(6, 0).empty());

    auto zoneOff = AsMap(ZoneEffectCaps(1, -1));
    EXPECT_EQ(zoneOff.size(), 6u);
    for (const auto& [name, enabled] : zoneOff)
        EXPECT_FALSE(enabled);
    // The last usable effect depends on the device type: effect 4 keeps the zone editor on for
    // type 1 but turns it off for type 3, so one shared upper bound would not do.
    EXPECT_FALSE(AsMap(ZoneEffectCaps(1, 5)).at(u"area_lighteffect_layout"));
    EXPECT_TRUE(AsMap(ZoneEffectCaps(1, 4)).at(u"area_lighteffect_layout"));
    EXPECT_FALSE(AsMap(ZoneEffectCaps(3, 4)).at(u"area_lighteffect_layout"));
    EXPECT_FALSE(AsMap(ZoneEffectCaps(2, 1)).at(u"area_speed_layout"));
}

TEST(LightLevels, SlidersSnapToLevelStops) {
    struct Case {
        int moved, brightnessStop, brightnessLevel, speedStop, speedLevel;
    };
    // A moved slider goes up to the nearest stop at or above it: brightness stops at 7, 14, 22 and
    // 29, speed at 9, 19 and 29. A value on a stop stays, so 7 gives brightness 7, while 8 gives
    // 14 and level 1; for speed 8 still gives 9 and level 0.
    const Case cases[] = {{0, 7, 0, 9, 0},    {7, 7, 0, 9, 0},    {8, 14, 1, 9, 0},
                          {10, 14, 1, 19, 1}, {15, 22, 2, 19, 1}, {20, 22, 2, 29, 2},
                          {23, 29, 3, 29, 2}, {29, 29, 3, 29, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(SnapBrightness(c.moved), c.brightnessStop) << c.moved;
        EXPECT_EQ(BrightnessLevel(SnapBrightness(c.moved)), c.brightnessLevel) << c.moved;
        EXPECT_EQ(SnapSpeed(c.moved), c.speedStop) << c.moved;
        EXPECT_EQ(SpeedLevel(SnapSpeed(c.moved)), c.speedLevel) << c.moved;
    }
    // Position and level must be inverses at the stops, or a stored level would come back changed
    // after being shown on the slider.
    for (int level = 0; level <= 3; ++level)
        EXPECT_EQ(BrightnessLevel(BrightnessPosition(level)), level);
    for (int level = 0; level <= 2; ++level)
        EXPECT_EQ(SpeedLevel(SpeedPosition(level)), level);
}

TEST(LightFrameValues, RepeatAndTimeTexts) {
    struct Repeat {
        const char16_t* text;
        int value;
        bool corrected;
    };
    // Counts are held to 1..999 and corrected reports that the text did not stand as typed. 1500
    // becomes 999 and 0 becomes 1. 2147483648 is one more than a 32-bit int holds and must still
    // end at 999; wrapped to a negative number it would come out as 1.
    const Repeat repeats[] = {
        {u"1500", 999, true},       {u"0", 1, true},  {u"abc", 1, true},    {u"-20", 1, true},
        {u"2147483648", 999, true}, {u"7", 7, false}, {u"999", 999, false}, {u"+12", 12, false}};
    for (const Repeat& r : repeats) {
        const RepeatCount count = ParseRepeatCount(r.text);
        // The failure message shows the length of the text, since a char16_t string has no
        // ordinary stream output.
        EXPECT_EQ(count.value, r.value) << std::u16string(r.text).size();
        EXPECT_EQ(count.corrected, r.corrected);
    }
    // Frame times are parsed without being held to a range: leading digits count and a sign is
    // kept, so -20 stays -20. Refusing such a value is left to IsValidFrameTime, which must
    // therefore be asked before a parsed time is used.
    EXPECT_EQ(ParseFrameTime(u"5000"), 5000);
    EXPECT_EQ(ParseFrameTime(u"12ab"), 12);
    EXPECT_EQ(ParseFrameTime(u"-20"), -20);
    EXPECT_FALSE(IsValidFrameTime(ParseFrameTime(u"abc")));
    EXPECT_FALSE(IsValidFrameTime(-20));
    EXPECT_TRUE(IsValidFrameTime(1));
}

TEST(LightFrameValues, DefaultFrame) {
    const Json::Value step = DefaultFrameStep();
    // Reading an absent member of a const Json::Value gives null, which converts to 0, so the zero
    // checks below would pass without their fields. The count of 12 equals the number of fields
    // read here and closes that gap.
    EXPECT_EQ(step.size(), 12u);
    EXPECT_EQ(step["LEDREGMode"].asInt(), 0);
    EXPECT_EQ(step["red"].asInt(), 0);
    EXPECT_EQ(step["green"].asInt(), 153);
    EXPECT_EQ(step["blue"].asInt(), 255);
    EXPECT_TRUE(step["LEDMultiColor"].asBool());
    EXPECT_TRUE(step["LEDDirection"].asBool());
    EXPECT_EQ(step["LEDBrightness"].asInt(), 3);
    EXPECT_EQ(step["LEDSpeed"].asInt(), 2);
    EXPECT_EQ(step["Time"].asInt(), 5000);
    EXPECT_EQ(step["Cyle"].asInt(), 0);
    EXPECT_EQ(step["CyleTime"].asInt(), 1);
    EXPECT_EQ(step["ActualCyle"].asInt(), 0);
    EXPECT_EQ(StepColor(step), kDefaultFrameColor);
}

}  // namespace
}  // namespace editor
