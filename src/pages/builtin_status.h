// What the main window shows of its built-in mouse's and mouse pad's status bytes: the battery
// display, the mouse's key cover and the phone on the pad.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/win/types.h"

namespace pages {

// One battery display's state. A failed read shows "unknown" rather than an empty battery.
struct BatteryView {
    bool known = false;
    int percent = 0;                   // clamped to 0..100
    int progress = 0;                  // 100 - percent
    std::optional<bool> showProgress;  // unchanged when absent
    std::u16string chargeImage;        // empty: unchanged (an unknown charge state)
};

// `status`: byte 0 battery percent, byte 1 charge state (0 on battery, 1 charging, 2 charged);
// `wireless`: the wireless charging picture for a charging device. Nothing read: unknown.
BatteryView BatteryViewOf(std::optional<std::span<const win::BYTE>> status, bool wireless);

// The key-cover value to store after a report, or nothing when the stored one stays: a report of
// 0 (the mouse not ready) changes nothing, values above 4 count as cover 3, 4 is no cover.
std::optional<int> CoverAfterReport(int stored, win::BYTE reported);

// The language key (and picture name) of the pad's phone type byte.
const char16_t* PhoneTypeName(win::BYTE type);

}  // namespace pages
