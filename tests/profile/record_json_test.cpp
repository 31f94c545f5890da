// JSON members to records: macro events, light lists and light settings.
#include "profile/record_json.h"

#include <gtest/gtest.h>

#include <ostream>

#include "json_text_support.h"
#include "support/param_name.h"

namespace profile {
namespace {

using testing::Parse;

// One JSON event and the record fields it must give. The expected type already includes bit 7,
// which marks a press.
struct MacroCase {
    const char* name;
    const char* event;
    WORD delay;
    BYTE type;
    BYTE button;
    friend void PrintTo(const MacroCase& c, std::ostream* os) { *os << c.name; }
};

class ParseMacroActionTest : public ::testing::TestWithParam<MacroCase> {};

TEST_P(ParseMacroActionTest, GivesTheDeviceEvent) {
    const MacroActionRecord record = ParseMacroAction(Parse(GetParam().event));
    EXPECT_EQ(record.wDelay, GetParam().delay);
    EXPECT_EQ(record.byType, GetParam().type);
    EXPECT_EQ(record.byButton, GetParam().button);
}

// Only the exact action "down" sets bit 7: type 10 is 0x0A and becomes 0x8A when pressed. The type
// itself keeps seven bits, so 200 (0xC8) is 0x48 on release and 0xC8 on press. A button keeps its
// low byte, 300 becoming 44, whereas a delay is clamped to 0 to 65535. Delay text is read up to
// the first character that is no digit, after leading blanks. Members of the wrong type count as
// 0.
INSTANTIATE_TEST_SUITE_P(
    Events, ParseMacroActionTest,
    ::testing::Values(
        MacroCase{"PressDelayText", R"({"Action":"down","Type":10,"Button":4,"Delay":"1000"})",
                  1000, 0x8A, 4},
        MacroCase{"ReleaseDelayNumber", R"({"Action":"up","Type":10,"Button":4,"Delay":1000})",
                  1000, 0x0A, 4},
        MacroCase{"LeadingBlanksAndText", R"({"Action":"up","Type":9,"Delay":"  12abc"})", 12, 9,
                  0},
        MacroCase{"NoDigits", R"({"Action":"down","Type":9,"Delay":"abc"})", 0, 0x89, 0},
        MacroCase{"DelayClamped", R"({"Action":"up","Delay":"70000"})", 65535, 0, 0},
        MacroCase{"NegativeDelay", R"({"Action":"up","Delay":"-5"})", 0, 0, 0},
        MacroCase{"HugeDelayNumber", R"({"Action":"up","Delay":99999999999})", 65535, 0, 0},
        // A type with bit 7 set must not turn a release into a press.
        MacroCase{"ReleaseWithHighType", R"({"Action":"up","Type":200,"Button":300})", 0, 0x48, 44},
        MacroCase{"PressWithHighType", R"({"Action":"down","Type":200})", 0, 0xC8, 0},
        MacroCase{"ActionCaseMatters", R"({"Action":"DOWN","Type":1})", 0, 1, 0},
        MacroCase{"WrongTypes", R"({"Action":5,"Type":"x","Button":[1],"Delay":{}})", 0, 0, 0},
        MacroCase{"NotAnObject", R"([1,2])", 0, 0, 0}),
    test_support::ParamName());

// The plain suite can share its name with the parameterised one because the latter is registered
// with the prefix Events.
TEST(ParseMacroActionTest, DelayBytesAreLowFirst) {
    const MacroActionRecord record = ParseMacroAction(Parse(R"({"Delay":"1000"})"));
    // The delay is the first field of the record, and its bytes are looked at in memory order:
    // 1000 is 0x03E8, so 0xE8 comes first.
    const auto* bytes = reinterpret_cast<const BYTE*>(&record);
    EXPECT_EQ(bytes[0], 0xE8);
    EXPECT_EQ(bytes[1], 0x03);
}

TEST(ParseLightListTest, NullElementGivesAnAbsentZone) {
    const Json::Value list = Parse(R"([
        {"LEDREGMode":2,"LEDBrightness":3,"LEDSpeed":1,"LEDDirection":true,"LEDMultiColor":0,
         "red":1,"green":2,"blue":3},
        {"LEDREGMode":4,"LEDBrightness":9,"LEDSpeed":-1,"LEDDirection":7},
        null,
        {}])");
    // The vector already has the wanted size, so the values set below show which bytes the parser
    // overwrites and which it leaves.
    std::vector<LightListEntry> entries(4);
    entries[0].byReserved[0] = 0x55;  // bytes 8 and 9 stay as they were
    // This stale red must be gone afterwards, since a null element resets the whole entry to its
    // default and does not merely clear the present flag.
    entries[2].byRed = 9;
    ASSERT_TRUE(ParseLightList(list, entries, 4));
    EXPECT_EQ(entries[0].byEffect, 2);
    EXPECT_EQ(entries[0].byBrightness, 3);
    EXPECT_EQ(entries[0].bySpeed, 1);
    EXPECT_EQ(entries[0].byDirection, 1);
    EXPECT_EQ(entries[0].byBlue, 3);
    EXPECT_EQ(entries[0].byReserved[0], 0x55);
    EXPECT_EQ(entries[0].byPresent, 1);
    // Out-of-range brightness and speed are clamped where they are read.
    EXPECT_EQ(entries[1].byBrightness, 3);
    EXPECT_EQ(entries[1].bySpeed, 0);
    // Direction is a flag in the record, so 7 is stored as 1.
    EXPECT_EQ(entries[1].byDirection, 1);
    EXPECT_EQ(entries[2], LightListEntry{});
    // An empty object is still a zone that is present; null and a missing element are not.
    EXPECT_EQ(entries[3].byPresent, 1);
}

// The count argument decides the size, not the list: one element and a count of 3 give three
// entries, the last two absent.
TEST(ParseLightListTest, ShortVectorGrowsAndMissingElementsAreAbsent) {
    std::vector<LightListEntry> entries;
    ASSERT_TRUE(ParseLightList(Parse("[{\"red\":5}]"), entries, 3));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].byRed, 5);
    EXPECT_EQ(entries[1].byPresent, 0);
    EXPECT_EQ(entries[2].byPresent, 0);
}

TEST(LightInfoJsonTest, WritesEightMembersAndReadsThemBack) {
    LightInfoRecord light;
    light.byEffect = 7;
    light.byBrightness = 2;
    light.bySpeed = 1;
    light.byDirection = 1;
    light.byMultiColor = 1;
    light.byRed = 10;
    light.byGreen = 20;
    light.byBlue = 30;
    const Json::Value json = LightInfoToJson(light);
    // One member for each of the eight fields set above, so a field added to the writer has to be
    // reflected here.
    EXPECT_EQ(json.size(), 8u);
    EXPECT_EQ(ReadLightInfoRecord(json), light);
}

TEST(LightEffectStepTest, DefaultStepRoundTrips) {
    const LightEffectStep step = DefaultLightEffectStep();
    const Json::Value json = LightEffectStepToJson(step, 1, 0);
    // A missing member would read as null and so as 0 in JsonCpp; the non-zero values therefore
    // also prove that the members were written under exactly these names.
    EXPECT_EQ(json["Time"].asInt(), 5000);
    EXPECT_EQ(json["CyleTime"].asInt(), 1);
    EXPECT_EQ(json["green"].asInt(), 153);
    EXPECT_EQ(ReadLightEffectStep(json), step);
}

// Layout of a stage: active flag, XY flag, X and Y as two bytes each, then red, green and blue.
// 1600 is 0x0640 and goes out as 0x40, 0x06. 70000 does not fit 16 bits and is clamped to 0xFFFF;
// wrapping would have given 4464.
TEST(DPIStageTest, DeviceBytesAreNineLowByteFirst) {
    const DPIStageRecord stage =
        ReadDPIStage(Parse(R"({"StageActive":true,"StageXY":0,"StageDPIX":1600,
                               "StageDPIY":70000,"StageColorR":1,"StageColorG":2,
                               "StageColorB":3})"));
    BYTE bytes[9] = {};
    StoreDPIStage(stage, bytes);
    const BYTE expected[9] = {1, 0, 0x40, 0x06, 0xFF, 0xFF, 1, 2, 3};
    EXPECT_EQ(0, std::memcmp(bytes, expected, 9));
}

// The position passed in, 3, fills both index fields. 0x702900 splits into type 0x70, which is
// 112, p1 0x29 and p2 0; the default code 0x100100 is split the same way into 16 and 1.
TEST(KeyAssignmentTest, CodesSplitIntoTypeAndParameters) {
    const KeyAssignmentEntry entry = ReadKeyAssignment(
        Parse(R"({"Assignment":7350528,"DefaultAssignment":1048832})"), 3);  // 0x702900, 0x100100
    EXPECT_EQ(entry.wIndex, 3);
    EXPECT_EQ(entry.wDefaultIndex, 3);
    EXPECT_EQ(entry.byType, 112);
    EXPECT_EQ(entry.byP1, 0x29);
    EXPECT_EQ(entry.byP2, 0);
    EXPECT_EQ(entry.byDefaultType, 16);
    EXPECT_EQ(entry.byDefaultP1, 1);
}

}  // namespace
}  // namespace profile
