// What the device capture thread needs of the main window that owns it.
#pragma once

#include <cstdint>

#include "device/device_slot_list.h"
#include "device/headset_audio_library.h"
#include "device/hid_report_channel.h"
#include "platform/win/types.h"

namespace device {

// Implemented by the main window. The capture thread calls these from its own thread; the objects
// they return live as long as the thread runs. Everything the thread reports reaches the window
// as messages (device_thread_messages.h).
class IDeviceCaptureHost {
  public:
    virtual ~IDeviceCaptureHost() = default;

    // The window the arrival, loss, headset and first-pass messages go to.
    virtual win::HWND GetMainWindow() = 0;
    // The registered message that wakes the running copy; posted once after the first pass.
    virtual win::UINT GetInstanceMessage() = 0;
    virtual CDeviceSlotList& GetDeviceSlots() = 0;
    // The headset audio library (null: no headset search), and the headset channel whose
    // connected flag says whether the headset is present.
    virtual CHeadsetAudioLibrary* GetHeadsetLibrary() = 0;
    virtual CHidReportChannel& GetHeadsetChannel() = 0;
    // Test hook, empty in the program: called as the thread starts resting between two passes,
    // with the clock time the rest ends at (it never ends sooner), and with 0 as it wakes. Tests
    // change devices only during a rest, so a change never falls in the middle of a pass.
    virtual void OnCaptureRest(std::uint64_t untilMs) { (void)untilMs; }
};

}  // namespace device
