// The main window's names for the private messages of the message table
// (device/window_messages.h), and the constants that go with its messages.
#pragma once

#include "device/window_messages.h"
#include "platform/win/types.h"

namespace app {

using device::UM_MOUSE_CORRECT_APPLY;
using device::UM_MOUSE_CORRECT_START;
using device::UWM_DEVICE_CONNECTED_MSG;
using device::UWM_DEVICE_LINK_MSG;
using device::UWM_DEVICE_PROFILE_MSG;
using device::UWM_FILE_NOTICE_MSG;
using device::UWM_KEYBOARD_KEYMAP_MSG;
using device::UWM_KEYBOARD_PROFILE_MSG;
using device::UWM_LANGUAGE_CHANGED_MSG;
using device::UWM_MOUSE_BATTERY_MSG;
using device::UWM_MOUSE_KEYMAP_MSG;
using device::UWM_MOUSE_PROFILE_MSG;
using device::UWM_MOUSEPAD_PROFILE_MSG;
using device::UWM_MOUSEPAD_PROFILES_MSG;
using device::UWM_MOUSEPAD_ZONE_ALPHA_MSG;
using device::UWM_MOUSEPAD_ZONE_COLOR_MSG;
using device::UWM_SETTING_CHANGED_MSG;
using device::UWM_SHOW_PROGRESS_MSG;
using device::UWM_SPECIAL_GM_MSG;
using device::UWM_SYNCHRO_APPLY_MSG;
using device::UWM_TIMER1_MSG;
using device::UWM_UPDATE_AVAILABLE_MSG;
using device::UWM_UPDATE_BADGE_CLEAR_MSG;
using device::UWM_UPDATE_MODELS_MSG;

// Traced only: the UI library's notice of a DPI change it has applied.
constexpr win::UINT kDpiNoticeMessage = 0x4C8;

// The mouse pad's preview zones "mp_dkey_0".."mp_dkey_14" the zone messages address.
constexpr win::WPARAM kMousePadZoneCount = 15;
// Profiles a device holds; a profile index read back from a device beyond them is dropped.
constexpr win::WPARAM kDeviceProfileCount = 10;
// The settings button's foreground while a newer version is known.
inline constexpr const char16_t* kNewVersionBadge = u"file='sysbtn/haveNewInfo.png'";

// Category and item of the Rozur Eviz night switch reported by the clock timer.
constexpr win::WPARAM kNightSettingChange = 0x20000;

}  // namespace app
