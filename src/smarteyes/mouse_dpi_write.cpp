// Profile edits and settings-memory bytes of the mouse's DPI stages.
#include "smarteyes/mouse_dpi_write.h"

#include "profile/json_value_access.h"

namespace smarteyes {

namespace {

constexpr int kMouseNode = 1;
constexpr int kMaxDpi = 0xFFFF;

bool ValidSlot(int slot) {
    return slot >= 0 && slot < kMouseSlotCount;
}

bool ValidStage(int stage) {
    return stage >= 0 && stage < kDpiStageCount;
}

}  // namespace

int ActiveDpiStage(const Json::Value& profile) {
    const Json::Value& mouse = profile::JsonAt(profile::JsonMember(profile, "Device"), kMouseNode);
    const Json::Value& active =
        profile::JsonMember(profile::JsonMember(mouse, "DPIStages"), "StageActive");
    if (!active.isIntegral())
        return -1;
    const Json::LargestInt stage = active.asLargestInt();
    return stage >= 0 && stage < kDpiStageCount ? static_cast<int>(stage) : -1;
}

bool SetProfileStageDpi(Json::Value& profile, int stage, int dpi) {
    if (!ValidStage(stage) || dpi <= 0 || dpi > kMaxDpi || !profile.isObject())
        return false;
    Json::Value& devices = profile["Device"];
    if (!devices.isArray() || devices.size() <= kMouseNode || !devices[kMouseNode].isObject())
        return false;
    Json::Value& stages = devices[kMouseNode]["DPIStages"]["StageDPIs"];
    if (!stages.isArray() && !stages.isNull())
        return false;
    Json::Value& entry = stages[static_cast<Json::ArrayIndex>(stage)];
    entry["StageDPIX"] = dpi;
    entry["StageDPIY"] = dpi;
    return true;
}

std::optional<MouseSettingsWrite> StageDpiWrite(int slot, int stage, int dpi) {
    if (!ValidSlot(slot) || !ValidStage(stage) || dpi <= 0 || dpi > kMaxDpi)
        return std::nullopt;
    MouseSettingsWrite write;
    write.address =
        static_cast<win::WORD>(slot * kMouseSlotStride + kStageDpiOffset + kStageStride * stage);
    const auto low = static_cast<win::BYTE>(dpi & 0xFF);
    const auto high = static_cast<win::BYTE>(dpi >> 8);
    write.bytes = {low, high, low, high};
    write.length = 4;
    return write;
}

std::optional<MouseSettingsWrite> ReportRateWrite(int slot, win::BYTE index) {
    if (!ValidSlot(slot))
        return std::nullopt;
    MouseSettingsWrite write;
    write.address = static_cast<win::WORD>(slot * kMouseSlotStride + kReportRateOffset);
    write.bytes = {index, 0, 0, 0};
    write.length = 1;
    return write;
}

}  // namespace smarteyes
