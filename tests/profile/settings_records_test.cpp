// Byte-exact settings records of the keyboard, the mouse and the mouse pad.
#include "profile/settings_records.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

#include <ostream>

#include <array>

namespace profile {
namespace {

// Builds a light setting with a fixed colour whose three bytes differ, so swapped colour channels
// show up in the expected records.
LightInfoRecord Light(BYTE effect, BYTE brightness, BYTE speed, BYTE direction, BYTE multi) {
    LightInfoRecord light;
    light.byEffect = effect;
    light.byBrightness = brightness;
    light.bySpeed = speed;
    light.byDirection = direction;
    light.byMultiColor = multi;
    light.byRed = 0x11;
    light.byGreen = 0x22;
    light.byBlue = 0x33;
    return light;
}

DPIStageRecord Stage(BYTE active, BYTE xy, WORD x, WORD y, BYTE r, BYTE g, BYTE b) {
    return DPIStageRecord{active, xy, x, y, r, g, b};
}

// Pins the whole mouse record byte by byte, including the gaps that have to stay zero. Two-byte
// values go low byte first: 800 is 0x0320 and is stored as 0x20, 0x03.
TEST(MouseSettingsRecordTest, GoldenBytes) {
    MouseSystemStages stages;
    stages.wReportRate = 2;
    const std::vector<DPIStageRecord> dpi = {
        Stage(1, 0, 800, 800, 0xFF, 0, 0),
        Stage(1, 1, 1600, 3200, 0, 0xFF, 0),
        Stage(0, 0, 6400, 6400, 0, 0, 0xFF),
    };
    std::vector<CorrectInfoRecord> correct(3);
    // The third field marks a calibration as selected. This entry is not, so it must be passed
    // over although it comes first.
    correct[0] = {9, 9, 0, u"off"};
    // The first selected entry wins over the later one, and its two values are stored in reverse
    // order: 7, 5 here becomes 0x05, 0x07 at bytes 64 and 65.
    correct[1] = {7, 5, 1, u"first selected"};
    correct[2] = {1, 1, 1, u"second selected"};
    MouseRecordExtras extras;
    extras.byHardwareModeCount = 3;
    extras.wScreenWidth = 1920;
    extras.wScreenHeight = 1080;

    // The profile colour is left at its default in the extras, and that default is what bytes 71
    // to 73 expect.
    const MouseSettingsRecord record =
        BuildMouseSettingsRecord(2, Light(5, 2, 0, 1, 1), stages, dpi, 1, correct, extras);

    // Stage i starts at byte 14 + 9 * i, so stage 2 is at 32 and the last one, stage 4, ends at
    // 58. Stages that the list does not have are left as zeros.
    constexpr std::array<BYTE, 74> kExpected = {
        0x02,                          // 0 profile byte
        0x05, 0x02, 0x02, 0x01, 0x01,  // 1-5 effect, level, 2 - speed, dir, multi
        0x11, 0x22, 0x33,              // 6-8 colour
        0x00, 0x00,                    // 9-10
        0x02,                          // 11 report-rate index
        0x01,                          // 12 active stage
        0x00,                          // 13
        0x01, 0x00, 0x20, 0x03, 0x20, 0x03, 0xFF, 0x00, 0x00,  // 14-22 stage 0
        0x01, 0x01, 0x40, 0x06, 0x80, 0x0C, 0x00, 0xFF, 0x00,  // 23-31 stage 1
        0x00, 0x00, 0x00, 0x19, 0x00, 0x19, 0x00, 0x00, 0xFF,  // 32-40 stage 2
        0,    0,    0,    0,    0,    0,    0,    0,    0,     // 41-49 stage 3 missing
        0,    0,    0,    0,    0,    0,    0,    0,    0,     // 50-58 stage 4 missing
        0x03,                                                  // 59 hardware game modes
        0x80, 0x07, 0x38, 0x04,                                // 60-63 1920 x 1080
        0x05, 0x07,                                            // 64-65 first selected calibration
        0,    0,    0,    0,    0,                             // 66-70
        0x00, 0x99, 0xFF,                                      // 71-73 default profile colour
    };
    EXPECT_EQ(record, kExpected);
}

TEST(MouseSettingsRecordTest, NoSelectedCalibrationAndExtraStagesAreLeftOut) {
    // A sixth stage would start at 14 + 9 * 5 = 59, on top of the hardware mode count. All its
    // fields are non-zero, so writing it would be noticed there.
    const std::vector<DPIStageRecord> sixStages(6, Stage(1, 1, 0xFFFF, 0xFFFF, 1, 1, 1));
    MouseRecordExtras extras;
    // The top byte is dropped and the rest is sent as red, green and blue: 0x10, 0x20, 0x30.
    extras.dwProfileColor = 0xFF102030;
    const MouseSettingsRecord record = BuildMouseSettingsRecord(
        0, Light(0, 0, 2, 0, 0), MouseSystemStages{}, sixStages, 9, {}, extras);
    EXPECT_EQ(record[3], 0);   // speed 2 goes as 0
    EXPECT_EQ(record[12], 4);  // active stage clamped to the five stages
    EXPECT_EQ(record[58], 1);  // stage 4's blue
    EXPECT_EQ(record[59], 0);  // the sixth stage does not spill over
    EXPECT_EQ(record[64], 0);
    EXPECT_EQ(record[65], 0);
    EXPECT_EQ(record[71], 0x10);
    EXPECT_EQ(record[72], 0x20);
    EXPECT_EQ(record[73], 0x30);
}

// The same stages are built twice, without and with the last argument, because only the second
// form carries the repeat values.
TEST(KeyboardSettingsRecordTest, GoldenBytes) {
    KeyboardSystemStages stages;
    stages.wRepeat = 20;
    stages.wRepeatDelay = 2;
    stages.wKey6Flag = 1;
    stages.wPollingRate = 3;
    // Both bytes are set to show that only the low one, 0x02, reaches the record.
    stages.wWFlag = 0x0102;
    stages.wWinFlag = 1;
    // Effect 1 (static) is sent without multicolour; speed 0 as 2.
    const KeyboardSettingsRecord page =
        BuildKeyboardSettingsRecord(1, Light(1, 3, 0, 1, 1), stages);
    constexpr std::array<BYTE, 25> kExpected = {
        0x01,                          // 0 profile byte
        0x01, 0x03, 0x02, 0x01, 0x00,  // 1-5 effect, level, 2 - speed, dir, multi cleared
        0x11, 0x22, 0x33,              // 6-8 colour
        0,    0,    0,    0,    0,    0, 0, 0, 0, 0,  // 9-18
        0x02,                                         // 19 WFlag low byte
        0x01,                                         // 20 Key6Flag
        0x01,                                         // 21 WinFlag
        0x03,                                         // 22 PollingRate
        0x00, 0x00,                                   // 23-24
    };
    EXPECT_EQ(page, kExpected);

    // With the last argument true, bytes 23 and 24 hold repeat and repeat delay; in the first page
    // they stay zero.
    const KeyboardSettingsRecord builtin =
        BuildKeyboardSettingsRecord(1, Light(1, 3, 0, 1, 1), stages, true);
    EXPECT_EQ(builtin[23], 20);
    EXPECT_EQ(builtin[24], 2);
    // Everything before the two repeat bytes has to be the same in both forms.
    EXPECT_TRUE(std::equal(builtin.begin(), builtin.begin() + 23, kExpected.begin()));
}

// Counterpart of the static case above: effect 2 keeps its multicolour flag in byte 5. Speed 1 is
// its own inverse, as 2 - 1 is 1.
TEST(KeyboardSettingsRecordTest, MulticolourStaysForOtherEffects) {
    EXPECT_EQ(BuildKeyboardSettingsRecord(0, Light(2, 0, 1, 0, 1), {})[5], 1);
    EXPECT_EQ(BuildKeyboardSettingsRecord(0, Light(2, 0, 1, 0, 1), {})[3], 1);
}

// The pad shares the first nine bytes with the other records: profile, effect, level, inverted
// speed, direction, multicolour and colour. The remaining twelve stay zero.
TEST(PadSettingsRecordTest, GoldenBytes) {
    constexpr std::array<BYTE, 21> kExpected = {
        0x04,                                               // 0 profile byte
        0x09, 0x01, 0x01, 0x00, 0x01,                       // 1-5
        0x11, 0x22, 0x33,                                   // 6-8
        0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0,  // 9-20
    };
    EXPECT_EQ(BuildPadSettingsRecord(4, Light(9, 1, 1, 0, 1)), kExpected);
}

struct EffectLimitCase {
    const char* name;
    SettingsRecordKind kind;
    BYTE effect;
    BYTE sent;
    friend void PrintTo(const EffectLimitCase& c, std::ostream* os) { *os << c.name; }
};

class EffectLimitTest : public ::testing::TestWithParam<EffectLimitCase> {};

TEST_P(EffectLimitTest, EffectsBeyondTheDeviceGoAsZero) {
    const EffectLimitCase& c = GetParam();
    const LightInfoRecord light = Light(c.effect, 0, 0, 0, 0);
    // No case expects this value, so a kind that the switch does not handle makes the test fail
    // instead of passing by chance.
    BYTE sent = 0xEE;
    switch (c.kind) {
        case SettingsRecordKind::Keyboard:
            // Byte 1 holds the effect in all three record kinds.
            sent = BuildKeyboardSettingsRecord(0, light, {})[1];
            break;
        case SettingsRecordKind::Mouse:
            sent = BuildMouseSettingsRecord(0, light, {}, {}, 0, {}, {})[1];
            break;
        case SettingsRecordKind::Pad:
            sent = BuildPadSettingsRecord(0, light)[1];
            break;
    }
    EXPECT_EQ(sent, c.sent);
}

// Each pair holds the highest effect a device takes and the first one beyond it: 15 for the
// keyboard, 8 for the mouse and 9 for the pad. An effect beyond the limit is sent as 0 and not as
// the highest one.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EffectLimitTest,
    ::testing::Values(EffectLimitCase{"Keyboard15", SettingsRecordKind::Keyboard, 15, 15},
                      EffectLimitCase{"Keyboard16", SettingsRecordKind::Keyboard, 16, 0},
                      EffectLimitCase{"Mouse8", SettingsRecordKind::Mouse, 8, 8},
                      EffectLimitCase{"Mouse9", SettingsRecordKind::Mouse, 9, 0},
                      EffectLimitCase{"Pad9", SettingsRecordKind::Pad, 9, 9},
                      EffectLimitCase{"Pad10", SettingsRecordKind::Pad, 10, 0}),
    test_support::ParamName());

struct OffsetCase {
    const char* name;
    SettingsRecordKind kind;
    int slot;
    bool multiProfile;
    WORD offset;
    friend void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsRecordOffsetTest : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(SettingsRecordOffsetTest, SlotTimesStride) {
    const OffsetCase& c = GetParam();
    EXPECT_EQ(SettingsRecordOffset(c.kind, c.slot, c.multiProfile), c.offset);
}

// The stride is 128 for the mouse, 25 for the keyboard and 64 for the pad, so mouse slot 9 starts
// at 9 * 128 = 1152. The keyboard stride equals its record length, so its slots lie back to back,
// while the others leave room between records. A mouse with a single profile uses offset 0
// whatever the slot.
INSTANTIATE_TEST_SUITE_P(
    Slots, SettingsRecordOffsetTest,
    ::testing::Values(OffsetCase{"MouseSlot2", SettingsRecordKind::Mouse, 2, true, 256},
                      OffsetCase{"SingleProfileMouse", SettingsRecordKind::Mouse, 2, false, 0},
                      OffsetCase{"KeyboardSlot2", SettingsRecordKind::Keyboard, 2, true, 50},
                      OffsetCase{"PadSlot2", SettingsRecordKind::Pad, 2, true, 128},
                      OffsetCase{"MouseSlot9", SettingsRecordKind::Mouse, 9, true, 1152}),
    test_support::ParamName());

// Speeds 0 to 2 are sent as 2 - speed, so applying the inversion twice gives the stored speed back
// when a record is read.
TEST(SettingsRecordReadTest, SpeedInversionTurnsBack) {
    for (BYTE speed = 0; speed < 3; ++speed) {
        EXPECT_EQ(InvertSpeed(InvertSpeed(speed)), speed);
    }
    // A speed above 2 gives 0; plain byte arithmetic would wrap 2 - 200 round to 58.
    EXPECT_EQ(InvertSpeed(200), 0);
}

}  // namespace
}  // namespace profile
