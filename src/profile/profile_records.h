// The fixed records that profile members are kept in by the pages, light engines and devices.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/types.h"

namespace profile {

using win::BYTE;
using win::WORD;

// Value ranges of the members that later index tables.
constexpr int kBrightnessLevelCount = 4;  // "Light": intensities 30, 100, 175, 255
constexpr int kSpeedLevelCount = 3;       // "Speed" 0..2
constexpr int kKeyboardPollingRateCount = 4;
constexpr int kRepeatDelayCount = 4;
constexpr int kMouseReportRateCount = 5;
constexpr int kMouseDpiStageCount = 5;   // stages a mouse record carries
constexpr int kEqPresetCount = 6;        // headset "eqselect" indexes "eqinfo"
constexpr int kVirtualSpeakerCount = 8;  // headset "distance" indexes "disvalue" and "Anvalue"

// One light setting ("LightInfo", or one "LightList" element), 11 bytes as the engines keep it.
struct LightInfoRecord {
    BYTE byEffect = 0;      // "SelectItem" / "LEDREGMode"
    BYTE byBrightness = 0;  // level 0..3
    BYTE bySpeed = 0;       // 0..2
    BYTE byDirection = 0;   // 0 or 1
    BYTE byMultiColor = 0;  // 0 or 1
    BYTE byRed = 0;
    BYTE byGreen = 0;
    BYTE byBlue = 0;
    BYTE byReserved[2] = {0, 0};  // never stored in JSON
    BYTE byPresent = 0;           // 1 for a light-list element that exists, 0 for a null one
    friend bool operator==(const LightInfoRecord&, const LightInfoRecord&) = default;
};
static_assert(sizeof(LightInfoRecord) == 11);

// One element of "LightList", laid out as a light setting.
using LightListEntry = LightInfoRecord;

// One step of a custom light effect, 20 bytes.
struct LightEffectStep {
    BYTE byEffect = 0;
    BYTE byBrightness = 0;
    BYTE bySpeed = 0;
    BYTE byDirection = 0;
    BYTE byMultiColor = 0;
    BYTE byRed = 0;
    BYTE byGreen = 0;
    BYTE byBlue = 0;
    BYTE byReserved[4] = {0, 0, 0, 0};
    std::int32_t nTime = 0;   // "Time": milliseconds one period of the step lasts
    std::int32_t nCycle = 0;  // "Cyle"
    friend bool operator==(const LightEffectStep&, const LightEffectStep&) = default;
};
static_assert(sizeof(LightEffectStep) == 20);

// One "KeyList" element, 12 bytes: the key index with the current and the default key code.
struct KeyAssignmentEntry {
    WORD wIndex = 0;
    BYTE byType = 0;  // "Assignment" bits 16..23
    BYTE byP1 = 0;    // bits 8..15
    BYTE byP2 = 0;    // bits 0..7
    BYTE byReserved0 = 0;
    WORD wDefaultIndex = 0;  // the key index again
    BYTE byDefaultType = 0;  // "DefaultAssignment" type, p1, p2
    BYTE byDefaultP1 = 0;
    BYTE byDefaultP2 = 0;
    BYTE byReserved1 = 0;
    friend bool operator==(const KeyAssignmentEntry&, const KeyAssignmentEntry&) = default;
};
static_assert(sizeof(KeyAssignmentEntry) == 12);

// The keyboard's "SystemStages".
struct KeyboardSystemStages {
    WORD wRepeat = 0;
    WORD wRepeatDelay = 0;  // 0..3
    WORD wKey6Flag = 0;
    WORD wPollingRate = 0;  // 0..3
    WORD wWFlag = 0;
    WORD wWinFlag = 0;
    friend bool operator==(const KeyboardSystemStages&, const KeyboardSystemStages&) = default;
};

// The mouse's "SystemStages" with its report-rate index ("ReportStages"."StageActive").
struct MouseSystemStages {
    WORD wDoubleClickTime = 0;
    WORD wMouseSpeed = 0;
    WORD wPointerPrecision = 0;
    WORD wScrollPage = 0;  // "ScorllPage"
    WORD wWheelLines = 0;  // "WheelScorlllinse"
    WORD wReportRate = 0;  // 0..4
    friend bool operator==(const MouseSystemStages&, const MouseSystemStages&) = default;
};

// One mouse DPI stage; on the device it takes 9 bytes (StoreDPIStage).
struct DPIStageRecord {
    BYTE byActive = 0;  // the stage is enabled
    BYTE byXY = 0;      // horizontal and vertical DPI are set apart
    WORD wDPIX = 0;
    WORD wDPIY = 0;
    BYTE byRed = 0;
    BYTE byGreen = 0;
    BYTE byBlue = 0;
    friend bool operator==(const DPIStageRecord&, const DPIStageRecord&) = default;
};
constexpr std::size_t kDPIStageBytes = 9;

// One mouse calibration profile.
struct CorrectInfoRecord {
    BYTE byPixThresh = 0;  // "CorrectPixThresh"
    BYTE byMinSq = 0;      // "CorrectMinSq"
    BYTE bySelect = 0;     // "CorrectSelect": the profile in use
    std::u16string strName;
    friend bool operator==(const CorrectInfoRecord&, const CorrectInfoRecord&) = default;
};

// One macro event as the device takes it, 4 bytes.
struct MacroActionRecord {
    WORD wDelay = 0;  // milliseconds before the next event
    BYTE byType = 0;  // bits 0..6 event type, bit 7 set for a press
    BYTE byButton = 0;
    friend bool operator==(const MacroActionRecord&, const MacroActionRecord&) = default;
};
static_assert(sizeof(MacroActionRecord) == 4);
constexpr BYTE kMacroPressFlag = 0x80;

}  // namespace profile
