// The mouse settings a Rozur Eviz suggestion changes: the active DPI stage's DPI and the report
// rate, in a game mode's profile and as bytes of the mouse's settings memory. A stage outside
// 0..4 or a slot outside the mouse's profile slots changes nothing, so no write lands in another
// field or another slot.
#pragma once

#include <json/value.h>

#include <array>
#include <optional>

#include "platform/win/types.h"

namespace smarteyes {

// The settings record of profile slot s starts at s x 128 of the mouse's settings memory.
constexpr int kMouseSlotStride = 128;
constexpr int kMouseSlotCount = 9;
constexpr int kDpiStageCount = 5;
constexpr int kReportRateOffset = 11;
// Stage s: horizontal then vertical DPI, 16 bits each, low byte first.
constexpr int kStageDpiOffset = 16;
constexpr int kStageStride = 9;

struct MouseSettingsWrite {
    win::WORD address = 0;
    std::array<win::BYTE, 4> bytes{};
    win::WORD length = 0;
};

// "Device"[1]."DPIStages"."StageActive" of `profile`; -1 when missing or outside 0..4.
[[nodiscard]] int ActiveDpiStage(const Json::Value& profile);
// Stage `stage` of the mouse node gets `dpi` in both axes; false (nothing changed) for a stage
// outside 0..4 or a DPI of 0.
bool SetProfileStageDpi(Json::Value& profile, int stage, int dpi);
// The four DPI bytes of stage `stage` in slot `slot`; nothing for an invalid slot, stage or DPI.
[[nodiscard]] std::optional<MouseSettingsWrite> StageDpiWrite(int slot, int stage, int dpi);
// The report-rate index byte of slot `slot`; nothing for an invalid slot.
[[nodiscard]] std::optional<MouseSettingsWrite> ReportRateWrite(int slot, win::BYTE index);

}  // namespace smarteyes
