// What serves each built-in device interface: the main window's channel, its device list entry
// and the timer that runs once after the channel opened.
#pragma once

#include "app/main_wnd_timers.h"
#include "device/device_catalogue.h"
#include "platform/win/types.h"

namespace app {

// The headset's device list entry; the headset is found through its audio library, not a slot.
constexpr int kHeadsetEntry = 3;

// Delay of the main-window timer armed when a built-in command channel opens.
constexpr win::UINT kDeviceOpenDelayMs = 500;

enum class BuiltInChannelId {
    kNone,
    kKeyboard,
    kMouse,
    kReceiver,
    kMousePad,
    kHub,
    kKeyboardEvents,
    kMouseEvents,
    kReceiverEvents,
};

struct BuiltInService {
    BuiltInChannelId channel = BuiltInChannelId::kNone;
    int entry = -1;  // -1: no device list entry (event interfaces)
    win::UINT_PTR openTimer = 0;
    bool secondRecord = false;  // the receiver's commands go through its wireless record
};

// Chosen by the slot's type and sub-type, not by its number; kNone for what the main window does
// not serve itself (the headset, the second mouse pad model, page slots).
constexpr BuiltInService FindBuiltInService(int type, int subType) {
    using namespace device;
    if (subType == kSubTypeEvents) {
        switch (type) {
            case DEVTYPE_KEYBOARD:
                return {BuiltInChannelId::kKeyboardEvents, -1, 0, false};
            case DEVTYPE_MOUSE:
                return {BuiltInChannelId::kMouseEvents, -1, 0, false};
            case DEVTYPE_RECEIVER:
                return {BuiltInChannelId::kReceiverEvents, -1, 0, false};
            default:
                return {};
        }
    }
    if (type == DEVTYPE_KEYBOARD && subType == kSubTypeCommand)
        return {BuiltInChannelId::kKeyboard, 1, KEYBOARD_OPEN_TIMER_ID, false};
    if (type == DEVTYPE_MOUSE && subType == kSubTypeCommand)
        return {BuiltInChannelId::kMouse, 0, MOUSE_OPEN_TIMER_ID, false};
    if (type == DEVTYPE_RECEIVER && subType == kSubTypeCommand)
        return {BuiltInChannelId::kReceiver, 0, MOUSE_OPEN_TIMER_ID, true};
    if (type == DEVTYPE_MOUSEPAD && subType == kSubTypePadCommand)
        return {BuiltInChannelId::kMousePad, 2, MOUSEPAD_OPEN_TIMER_ID, false};
    if (type == DEVTYPE_HUB && subType == kSubTypeCommand)
        return {BuiltInChannelId::kHub, 4, HUB_OPEN_TIMER_ID, false};
    return {};
}

}  // namespace app
