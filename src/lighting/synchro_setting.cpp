/*
 * Converts between a profile's "SynchroLight" JSON, a plain SynchroSetting and the bytes that
 * describe a light setting to a mouse. Reading fills the whole structure at once, while writing
 * changes a single row's flag in the JSON. For a mouse, the effect number is first translated into
 * a mode, which then goes with the light setting into a list of addressed bytes; sending them is
 * left to the caller. The functions share only constants, so they need no order of calls.
 */
#include "lighting/synchro_setting.h"

#include <algorithm>

#include "profile/json_value_access.h"

namespace lighting {

namespace {

// Indexed by SynchroLightEffect: breathing gives 2, static 3, flash 1, spectrum 5 and off 8.
constexpr std::array<BYTE, 5> kMouseModes = {2, 3, 1, 5, 8};
// Modes past this are not the mouse's own.
constexpr BYTE kLastMouseMode = 8;

BYTE ByteOf(const Json::Value& node, const char* key) {
    // Integers cut to one byte.
    return static_cast<BYTE>(profile::JsonGetInt(node, key));
}

}  // namespace

SynchroSetting ReadSynchroSetting(const Json::Value& profile) {
    SynchroSetting setting;
    const Json::Value& node = profile::JsonMember(profile, "SynchroLight");
    const Json::Value& info = profile::JsonMember(node, "LightInfo");
    setting.light.byEffect = ByteOf(info, "SelectItem");
    setting.light.byBrightness = ByteOf(info, "Light");
    setting.light.bySpeed = ByteOf(info, "Speed");
    setting.light.byMultiColor = profile::JsonGetBool(info, "MultiColor") ? 1 : 0;
    setting.light.byRed = ByteOf(info, "Red");
    setting.light.byGreen = ByteOf(info, "Green");
    setting.light.byBlue = ByteOf(info, "Blue");
    const Json::Value& rows = profile::JsonMember(node, "deviceinfo");
    for (int row = 0; row < kSynchroRows; ++row)
        setting.flags[static_cast<std::size_t>(row)] = profile::JsonGetBool(
            profile::JsonAt(rows, static_cast<Json::ArrayIndex>(row)), "SynchroFlags");
    return setting;
}

void WriteSynchroFlag(Json::Value& profile, int row, bool flag) {
    // Tested before the JSON is touched, so a row out of range leaves the profile unchanged.
    if (row < 0 || row >= kSynchroRows)
        return;
    Json::Value& rows = profile::JsonMutableMember(
        profile::JsonMutableMember(profile, "SynchroLight"), "deviceinfo");
    Json::Value& entry = profile::JsonMutableAt(rows, static_cast<Json::ArrayIndex>(row));
    profile::JsonMutableMember(entry, "SynchroFlags") = flag;
}

std::optional<BYTE> SynchroMouseMode(int selectItem) {
    if (selectItem < 0 || selectItem >= static_cast<int>(kMouseModes.size()))
        return std::nullopt;
    return kMouseModes[static_cast<std::size_t>(selectItem)];
}

std::array<SettingsByte, 7> MouseLightWrites(int slot, BYTE mode, const LightInfoRecord& light) {
    // Slot 2 starts at 256, so its writes go to 257-259 and 261-264; offset 4 is not written. The
    // address has 16 bits, so slot 512 would wrap to 0.
    const auto base = static_cast<win::WORD>(slot * 128);
    const auto at = [base](int offset) { return static_cast<win::WORD>(base + offset); };
    // The mouse's scale runs the other way: speed 0 is sent as 2, 1 as 1, and 2 or more as 0.
    const int speed = std::min<int>(light.bySpeed, 2);
    return {{{at(1), mode > kLastMouseMode ? BYTE{0} : mode},
             {at(2), light.byBrightness},
             {at(3), static_cast<BYTE>(2 - speed)},
             {at(5), light.byMultiColor},
             {at(6), light.byRed},
             {at(7), light.byGreen},
             {at(8), light.byBlue}}};
}

}  // namespace lighting
