// Every private window-message number the system's own windows use, in one table: the device
// threads', the device pages', the device list's and the main window's own. A number given twice
// stops the build.
#pragma once

#include <algorithm>
#include <array>

#include "platform/win/constants.h"
#include "platform/win/types.h"

namespace device {

// Main window: device reads and profile switches.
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
// Posted by the update check: the window rebuilds the model list and answers through its
// exchange.
constexpr win::UINT UWM_UPDATE_MODELS_MSG = 0xC18;

// Posted by any thread that recorded a notice about the data files (a damaged file set aside, a
// failed save): the main window shows the waiting notices. 0, 0.
constexpr win::UINT UWM_FILE_NOTICE_MSG = 0xC1A;

// Device capture thread (sent): wParam the slot index, lParam 0; the headset's presence: wParam
// 1 it appeared, 0 it is gone.
constexpr win::UINT UWM_DEVICE_ARRIVED_MSG = 0xC12;
constexpr win::UINT UWM_DEVICE_REMOVED_MSG = 0xC13;
constexpr win::UINT UWM_HEADSET_PRESENCE_MSG = 0xC17;

// Listener threads.
constexpr win::UINT UM_MOUSE_CORRECT_RESULT = 0xC08;  // sent, 0, 0
constexpr win::UINT UWM_SMARTEYES_MSG = 0xC0C;        // posted, suggestion kind 0..3, 0
constexpr win::UINT UWM_KEY_SYNC_MSG = 0xC0D;         // sent, key index, 1 pressed / 2 released
constexpr win::UINT UM_MOUSE_CORRECT_FAIL = 0xC0E;    // sent, 0, 0
// The foreground-program watch (sent): lParam points to the program's path (std::string, valid
// while the send lasts); the result is 1 when a linked program is in front.
constexpr win::UINT UWM_AUTO_SWITCH_GM_MSG = 0xC19;

// Device pages to their main window (always sent).
constexpr win::UINT UWM_DEVICE_PROFILE_MSG = 0xD00;    // wParam profile index, lParam multi-profile
constexpr win::UINT UWM_DEVICE_STATUS_MSG = 0xD01;     // keyboard status
constexpr win::UINT UWM_DEVICE_CONNECTED_MSG = 0xD02;  // wParam option index, lParam 0
// A wireless device's link changed: wParam the page's option index, lParam 1 linked or 0 lost.
constexpr win::UINT UWM_DEVICE_LINK_MSG = 0xD03;

// Posted by a page link question's thread as its last step: wParam the question's ticket.
constexpr win::UINT UWM_PAGE_LINK_ASKED_MSG = win::WM_APP + 0x120;

namespace detail {

inline constexpr std::array kPrivateMessages = {
    UWM_MOUSE_KEYMAP_MSG,
    UWM_MOUSE_PROFILE_MSG,
    UWM_MOUSEPAD_PROFILES_MSG,
    UWM_MOUSEPAD_PROFILE_MSG,
    UWM_MOUSEPAD_ZONE_COLOR_MSG,
    UWM_MOUSEPAD_ZONE_ALPHA_MSG,
    UWM_KEYBOARD_KEYMAP_MSG,
    UWM_KEYBOARD_PROFILE_MSG,
    UWM_SHOW_PROGRESS_MSG,
    UWM_TIMER1_MSG,
    UM_MOUSE_CORRECT_START,
    UM_MOUSE_CORRECT_APPLY,
    UWM_MOUSE_BATTERY_MSG,
    UWM_SPECIAL_GM_MSG,
    UWM_SETTING_CHANGED_MSG,
    UWM_SYNCHRO_APPLY_MSG,
    UWM_LANGUAGE_CHANGED_MSG,
    UWM_UPDATE_AVAILABLE_MSG,
    UWM_UPDATE_BADGE_CLEAR_MSG,
    UWM_DEVICE_ARRIVED_MSG,
    UWM_DEVICE_REMOVED_MSG,
    UWM_HEADSET_PRESENCE_MSG,
    UM_MOUSE_CORRECT_RESULT,
    UWM_SMARTEYES_MSG,
    UWM_KEY_SYNC_MSG,
    UM_MOUSE_CORRECT_FAIL,
    UWM_AUTO_SWITCH_GM_MSG,
    UWM_DEVICE_PROFILE_MSG,
    UWM_DEVICE_STATUS_MSG,
    UWM_DEVICE_CONNECTED_MSG,
    UWM_DEVICE_LINK_MSG,
    UWM_PAGE_LINK_ASKED_MSG,
    UWM_FILE_NOTICE_MSG,
};

constexpr bool AllDistinct(std::array<win::UINT, kPrivateMessages.size()> numbers) {
    std::sort(numbers.begin(), numbers.end());
    return std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end();
}

}  // namespace detail

static_assert(detail::AllDistinct(detail::kPrivateMessages),
              "two private window messages share a number");

}  // namespace device
