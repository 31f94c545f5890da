// Profile edits and settings-memory bytes of the mouse's DPI stages.
#include "smarteyes/mouse_dpi_write.h"

#include <cstdint>

#include "profile/json_value_access.h"
#include "profile/profile_document.h"

namespace smarteyes {

namespace {

constexpr int kDpiMouseNode = 1;
// The largest DPI two bytes can hold. Without this limit 65536 would be cut to the bytes 0, 0.
constexpr int kMaxDpi = 0xFFFF;

bool ValidSlot(int slot) {
    return slot >= 0 && slot < kMouseSlotCount;
}

bool ValidStage(int stage) {
    return stage >= 0 && stage < kDpiStageCount;
}

}  // namespace

int ActiveDpiStage(const Json::Value& profile) {
    const Json::Value& mouse =
        profile::JsonAt(profile::JsonMember(profile, "Device"), kDpiMouseNode);
    const Json::Value& active =
        profile::JsonMember(profile::JsonMember(mouse, "DPIStages"), "StageActive");
    // An absent value is null, which is not integral, so it ends here as -1 just like text or a
    // fraction.
    if (!active.isIntegral())
        return -1;
    // The range is tested on the 64-bit value before narrowing; 4294967297 cut to 32 bits first
    // could pass as stage 1.
    const std::int64_t stage = profile::JsonInt64(active);
    return stage >= 0 && stage < kDpiStageCount ? static_cast<int>(stage) : -1;
}

bool SetProfileStageDpi(Json::Value& profile, int stage, int dpi) {
    if (!ValidStage(stage) || dpi <= 0 || dpi > kMaxDpi)
        return false;
    // Only a profile that has the mouse's node is written, and no member of another type than
    // the format's is replaced.
    const Json::Value& node = profile::ProfileDeviceNode(profile, kDpiMouseNode);
    const Json::Value& dpiStages = profile::JsonMember(node, "DPIStages");
    const Json::Value& stages = profile::JsonMember(dpiStages, "StageDPIs");
    // Null is accepted for the two inner members because the mutable calls below create them. All
    // refusals come before the first of those calls, so a false result leaves the profile as it
    // was.
    if (!node.isObject() || !(dpiStages.isObject() || dpiStages.isNull()) ||
        !(stages.isArray() || stages.isNull()))
        return false;
    // The dereference relies on the node having been found to be an object above.
    Json::Value& mouse = *profile::MutableProfileDeviceNode(profile, kDpiMouseNode);
    Json::Value& list =
        profile::JsonMutableMember(profile::JsonMutableMember(mouse, "DPIStages"), "StageDPIs");
    Json::Value& entry = profile::JsonMutableAt(list, static_cast<Json::ArrayIndex>(stage));
    profile::JsonMutableMember(entry, "StageDPIX") = dpi;
    profile::JsonMutableMember(entry, "StageDPIY") = dpi;
    return true;
}

std::optional<MouseSettingsWrite> StageDpiWrite(int slot, int stage, int dpi) {
    if (!ValidSlot(slot) || !ValidStage(stage) || dpi <= 0 || dpi > kMaxDpi)
        return std::nullopt;
    MouseSettingsWrite write;
    // Slot 2, stage 3 gives 2 x 128 + 16 + 9 x 3 = 299. The highest address, slot 8 and stage 4,
    // is 1076, so the cast to 16 bits loses nothing.
    write.address =
        static_cast<win::WORD>(slot * kMouseSlotStride + kStageDpiOffset + kStageStride * stage);
    const auto low = static_cast<win::BYTE>(dpi & 0xFF);
    const auto high = static_cast<win::BYTE>(dpi >> 8);
    // Both axes get the same value: 1600 is 0x0640 and becomes 0x40, 0x06, 0x40, 0x06.
    write.bytes = {low, high, low, high};
    write.length = 4;
    return write;
}

std::optional<MouseSettingsWrite> ReportRateWrite(int slot, win::BYTE index) {
    if (!ValidSlot(slot))
        return std::nullopt;
    MouseSettingsWrite write;
    // Slot 1 gives 128 + 11 = 139.
    write.address = static_cast<win::WORD>(slot * kMouseSlotStride + kReportRateOffset);
    write.bytes = {index, 0, 0, 0};
    // Only the first byte counts; a length of 4 would also cover the three settings bytes after
    // the report rate.
    write.length = 1;
    return write;
}

}  // namespace smarteyes
