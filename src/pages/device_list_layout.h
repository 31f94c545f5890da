// Names of the main window's device list controls, and where the device list table passes from
// the entries the main window serves itself to those of the device pages.
#pragma once

#include <cstddef>

namespace pages {

inline constexpr const char16_t* kDeviceListName = u"device_select_layout";
inline constexpr const char16_t* kDeviceTabName = u"velmo_device_switch";
inline constexpr const char16_t* kPowerTabName = u"velmo_device_power_switch";
inline constexpr const char16_t* kSynchroButtonName = u"tongbu_btn";
inline constexpr const char16_t* kNoDevicePanelName = u"No_device_Link";

// Rows of the device list table before this one are the built-in devices' entries; the rows from
// it on each have a device page.
inline constexpr std::size_t kFirstPageRow = 5;

}  // namespace pages
