// Byte-exact settings records; every value is limited here to what the device's tables accept.
#include "profile/settings_records.h"

#include <algorithm>

#include "profile/record_json.h"

namespace profile {

namespace {

// Bytes 1 to 8, the part every record shares.
void StoreLight(const LightInfoRecord& light, int effectCount, BYTE* record) {
    // PutLightInfo goes first because it writes bytes 1 to 8 unlimited, apart from the speed; the
    // two lines after it then overwrite the effect and brightness with limited values.
    PutLightInfo(light, record);
    // With the keyboard's count of 16, effect 15 is stored as it is and effect 16 becomes 0.
    record[1] = light.byEffect < effectCount ? light.byEffect : 0;
    record[2] = std::min<BYTE>(light.byBrightness, kBrightnessLevelCount - 1);
}

}  // namespace

// Byte 0 is left alone, so the caller must set the profile byte itself, and `record` must have
// room for at least nine bytes. Only the speed is limited here; the builders get the other limits
// through StoreLight.
void PutLightInfo(const LightInfoRecord& light, BYTE* record) {
    record[1] = light.byEffect;
    record[2] = light.byBrightness;
    record[3] = InvertSpeed(light.bySpeed);
    record[4] = light.byDirection;
    record[5] = light.byMultiColor;
    record[6] = light.byRed;
    record[7] = light.byGreen;
    record[8] = light.byBlue;
}

// The cap comes before the subtraction, so a large speed cannot go negative and wrap to a high
// byte: 0 gives 2, 1 gives 1, 2 gives 0, and 7 is first cut to 2 and gives 0.
BYTE InvertSpeed(BYTE speed) {
    return static_cast<BYTE>(kSpeedLevelCount - 1 - std::min<int>(speed, kSpeedLevelCount - 1));
}

// Slot 2 starts at 50 for a keyboard, 256 for a mouse and 128 for a pad.
WORD SettingsRecordOffset(SettingsRecordKind kind, int slot, bool multiProfile) {
    // Negative slots share the first record's offset with slot 0.
    if (!multiProfile || slot <= 0) {
        return 0;
    }
    switch (kind) {
        case SettingsRecordKind::Keyboard:
            return static_cast<WORD>(slot * kKeyboardRecordStride);
        case SettingsRecordKind::Mouse:
            return static_cast<WORD>(slot * kMouseRecordStride);
        case SettingsRecordKind::Pad:
            return static_cast<WORD>(slot * kPadRecordStride);
    }
    return 0;
}

KeyboardSettingsRecord BuildKeyboardSettingsRecord(BYTE profileByte, const LightInfoRecord& light,
                                                   const KeyboardSystemStages& stages,
                                                   bool withRepeat) {
    // The braces zero the whole record, so bytes 9 to 18, which nothing below sets, go out as 0.
    KeyboardSettingsRecord record{};
    record[0] = profileByte;
    StoreLight(light, kKeyboardBuiltinEffectCount, record.data());
    // This has to follow StoreLight, which has just copied the profile's multicolour value into
    // byte 5.
    if (light.byEffect == kStaticLightEffect) {
        record[5] = 0;
    }
    record[19] = win::LOBYTE(stages.wWFlag);
    record[20] = static_cast<BYTE>(stages.wKey6Flag);
    record[21] = static_cast<BYTE>(stages.wWinFlag);
    record[22] = static_cast<BYTE>(stages.wPollingRate);
    if (withRepeat) {
        record[23] = static_cast<BYTE>(stages.wRepeat);
        record[24] = static_cast<BYTE>(stages.wRepeatDelay);
    }
    return record;
}

MouseSettingsRecord BuildMouseSettingsRecord(BYTE profileByte, const LightInfoRecord& light,
                                             const MouseSystemStages& stages,
                                             const std::vector<DPIStageRecord>& dpiStages,
                                             int activeStage,
                                             const std::vector<CorrectInfoRecord>& correctInfo,
                                             const MouseRecordExtras& extras) {
    MouseSettingsRecord record{};
    record[0] = profileByte;
    StoreLight(light, kMouseBuiltinEffectCount, record.data());
    record[11] = static_cast<BYTE>(stages.wReportRate);
    // The active stage is an index from 0, so -1 is stored as 0 and 7 as 4.
    record[12] = static_cast<BYTE>(std::clamp(activeStage, 0, kMouseDpiStageCount - 1));
    // Stages beyond the fifth are dropped; writing them would run over the extras that start at
    // byte 59.
    const std::size_t stageCount =
        std::min(dpiStages.size(), static_cast<std::size_t>(kMouseDpiStageCount));
    for (std::size_t i = 0; i < stageCount; ++i) {
        // Stage 0 fills bytes 14 to 22, stage 1 starts at 23, and stage 4 ends at byte 58.
        StoreDPIStage(dpiStages[i], record.data() + 14 + i * kDPIStageBytes);
    }
    record[59] = extras.byHardwareModeCount;
    // Low byte first: a width of 1920 (0x0780) gives 0x80 in byte 60 and 0x07 in byte 61.
    record[60] = win::LOBYTE(extras.wScreenWidth);
    record[61] = win::HIBYTE(extras.wScreenWidth);
    record[62] = win::LOBYTE(extras.wScreenHeight);
    record[63] = win::HIBYTE(extras.wScreenHeight);
    const auto selected = std::find_if(correctInfo.begin(), correctInfo.end(),
                                       [](const CorrectInfoRecord& c) { return c.bySelect != 0; });
    // With no entry selected, bytes 64 and 65 keep their 0.
    if (selected != correctInfo.end()) {
        record[64] = selected->byMinSq;
        record[65] = selected->byPixThresh;
    }
    // The casts drop the alpha byte: 0xFF0099FF gives 0x00, 0x99, 0xFF.
    record[71] = static_cast<BYTE>(extras.dwProfileColor >> 16);
    record[72] = static_cast<BYTE>(extras.dwProfileColor >> 8);
    record[73] = static_cast<BYTE>(extras.dwProfileColor);
    return record;
}

PadSettingsRecord BuildPadSettingsRecord(BYTE profileByte, const LightInfoRecord& light) {
    PadSettingsRecord record{};
    record[0] = profileByte;
    StoreLight(light, kPadBuiltinEffectCount, record.data());
    return record;
}

LightInfoRecord LightInfoFromSettingsRecord(const BYTE* record) {
    LightInfoRecord light;
    light.byEffect = record[1];
    light.byBrightness = std::min<BYTE>(record[2], kBrightnessLevelCount - 1);
    // InvertSpeed must not be applied here, as a second turn would swap slow and fast again.
    light.bySpeed = std::min<BYTE>(record[3], kSpeedLevelCount - 1);
    light.byDirection = record[4];
    light.byMultiColor = record[5];
    light.byRed = record[6];
    light.byGreen = record[7];
    light.byBlue = record[8];
    return light;
}

}  // namespace profile
