// The main window's private message numbers that are not the device threads' own (those are in
// device/device_thread_messages.h), and the tray icon's and tray menu's messages.
#pragma once

#include "platform/win/types.h"

namespace app {

constexpr win::UINT UWM_MOUSE_KEYMAP_MSG = 0x901;
constexpr win::UINT UWM_MOUSE_PROFILE_MSG = 0x902;  // re-reads the mouse's current profile
constexpr win::UINT UWM_MOUSEPAD_PROFILES_MSG = 0xA01;
constexpr win::UINT UWM_MOUSEPAD_PROFILE_MSG = 0xA02;
constexpr win::UINT UWM_MOUSEPAD_ZONE_COLOR_MSG = 0xA03;
constexpr win::UINT UWM_MOUSEPAD_ZONE_ALPHA_MSG = 0xA04;
constexpr win::UINT UWM_KEYBOARD_KEYMAP_MSG = 0xB01;
constexpr win::UINT UWM_KEYBOARD_PROFILE_MSG = 0xB02;
constexpr win::UINT UWM_SHOW_PROGRESS_MSG = 0xC00;
constexpr win::UINT UWM_TIMER1_MSG = 0xC01;  // arms the one-second idle timer 1
constexpr win::UINT UM_MOUSE_CORRECT_START = 0xC07;
constexpr win::UINT UM_MOUSE_CORRECT_APPLY = 0xC09;
constexpr win::UINT UWM_MOUSE_BATTERY_MSG = 0xC0A;
constexpr win::UINT UWM_SPECIAL_GM_MSG = 0xC0B;       // 0 leave or 2 enter, cover
constexpr win::UINT UWM_SETTING_CHANGED_MSG = 0xC0F;  // category << 16 | item, 0 or 1
constexpr win::UINT UWM_SYNCHRO_APPLY_MSG = 0xC10;
constexpr win::UINT UWM_LANGUAGE_CHANGED_MSG = 0xC11;
constexpr win::UINT UWM_UPDATE_AVAILABLE_MSG = 0xC15;
constexpr win::UINT UWM_UPDATE_BADGE_CLEAR_MSG = 0xC16;
// Sent by the update check: lParam points to a vector of DeviceCodeRecord that the window fills
// with the model records that have a version, rebuilt just now.
constexpr win::UINT UWM_UPDATE_MODELS_MSG = 0xC18;
constexpr win::UINT UWM_DEVICE_PROFILE_MSG = 0xD00;
constexpr win::UINT UWM_DEVICE_CONNECTED_MSG = 0xD02;
constexpr win::UINT UWM_DEVICE_LINK_MSG = 0xD03;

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
