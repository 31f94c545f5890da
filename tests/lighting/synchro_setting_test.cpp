// The synchronised lighting node of a profile and the settings bytes of a 2.4 GHz mouse.
#include <gtest/gtest.h>

#include <json/reader.h>

#include "lighting/synchro_setting.h"

namespace lighting {
namespace {

// Covers the path from a profile's JSON to a mouse's settings bytes: the SynchroLight node is read
// into a light record and a flag per row, one row's flag is written back into the JSON, and an
// effect number and a light record become a mode and a list of addressed byte writes. The tests
// share no state, as each builds its own document or record.
TEST(SynchroSetting, ReadsTheNodeAndMissingPartsAsZero) {
    Json::Value profile;
    Json::Reader().parse(R"({"SynchroLight": {
        "LightInfo": {"SelectItem": 1, "Light": 2, "Speed": 1, "MultiColor": true,
                      "Red": 300, "Green": "x", "Blue": 7, "Direction": 1},
        "deviceinfo": [{"SynchroFlags": true}, {}, {"SynchroFlags": false},
                       {"SynchroFlags": true}]}})",
                         profile);
    const SynchroSetting setting = ReadSynchroSetting(profile);
    EXPECT_EQ(setting.light.byEffect, 1);
    EXPECT_EQ(setting.light.byBrightness, 2);
    EXPECT_EQ(setting.light.bySpeed, 1);
    EXPECT_EQ(setting.light.byMultiColor, 1);
    // 300 is 0x12C, so the low byte 0x2C, or 44, is what remains; the value is not clamped to 255.
    EXPECT_EQ(setting.light.byRed, 300 & 0xFF);  // cut to a byte
    EXPECT_EQ(setting.light.byGreen, 0);         // wrong kind of value
    EXPECT_EQ(setting.light.byBlue, 7);
    EXPECT_EQ(setting.light.byDirection, 0);  // never loaded
    // The empty object in second place reads as false and still holds its row, so the later
    // entries do not move up.
    const std::array<bool, kSynchroRows> flags = {true, false, false, true};
    EXPECT_EQ(setting.flags, flags);

    const SynchroSetting none = ReadSynchroSetting(Json::Value());
    EXPECT_EQ(none.light, LightInfoRecord{});
    EXPECT_EQ(none.flags, (std::array<bool, kSynchroRows>{}));
}

TEST(SynchroSetting, FlagsAreWrittenIntoTheirRowsKeepingTheRest) {
    Json::Value profile;
    profile["Device"] = Json::arrayValue;
    profile["SynchroLight"]["LightInfo"]["SelectItem"] = 3;
    // Row 6 comes first, so the array grows to seven elements at once and row 1 then falls inside
    // it. The refused row 10 must not stretch it to eleven.
    WriteSynchroFlag(profile, 6, true);
    WriteSynchroFlag(profile, 1, false);
    WriteSynchroFlag(profile, 10, true);  // no such row
    EXPECT_TRUE(profile["SynchroLight"]["deviceinfo"][6]["SynchroFlags"].asBool());
    EXPECT_FALSE(profile["SynchroLight"]["deviceinfo"][1]["SynchroFlags"].asBool());
    EXPECT_EQ(profile["SynchroLight"]["deviceinfo"].size(), 7u);
    EXPECT_EQ(profile["SynchroLight"]["LightInfo"]["SelectItem"].asInt(), 3);
    EXPECT_TRUE(profile["Device"].isArray());
}

TEST(SynchroSetting, MouseModesOfTheFiveEffects) {
    // Indexed by effect number. The modes follow no fixed offset from it, so they have to be
    // looked up.
    const int expected[] = {2, 3, 1, 5, 8};
    for (int effect = 0; effect < 5; ++effect)
        EXPECT_EQ(SynchroMouseMode(effect), expected[effect]) << effect;
    EXPECT_FALSE(SynchroMouseMode(5).has_value());
    EXPECT_FALSE(SynchroMouseMode(-1).has_value());
}

TEST(SynchroSetting, MouseWritesGoToTheSlotWithoutTheDirection) {
    LightInfoRecord light;
    light.byBrightness = 3;
    light.bySpeed = 0;
    light.byMultiColor = 1;
    light.byRed = 10;
    light.byGreen = 20;
    light.byBlue = 30;
    // Slot 7 starts at 7 * 128 = 896, and the first write goes one byte past that, to 897. Address
    // 900 is skipped, so a light with a direction set cannot disturb that byte. Speed 0 is stored
    // as 2 - 0 = 2.
    const auto writes = MouseLightWrites(7, 3, light);
    const win::WORD addresses[] = {897, 898, 899, 901, 902, 903, 904};
    const BYTE values[] = {3, 3, 2, 1, 10, 20, 30};
    for (std::size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i].address, addresses[i]) << i;
        EXPECT_EQ(writes[i].value, values[i]) << i;
    }
    // A mode past the mouse's is written as 0; a speed past 2 is bounded before 2 − speed.
    light.bySpeed = 200;
    // Unbounded, 2 - 200 would wrap to 58 in a byte; bounded to 2 first, it gives 0.
    const auto odd = MouseLightWrites(0, 9, light);
    EXPECT_EQ(odd[0].address, 1);
    EXPECT_EQ(odd[0].value, 0);
    EXPECT_EQ(odd[2].value, 0);
}

}  // namespace
}  // namespace lighting
