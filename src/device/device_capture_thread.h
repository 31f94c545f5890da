// The device capture thread: repeated passes that bind newly present HID interfaces to free slots,
// report slots whose device is gone, and watch for the headset through its audio library.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "device/device_capture_host.h"
#include "device/hid_channel.h"

namespace device {

// Trace text when the thread ends because its stop event was signalled.
inline constexpr const char* kCaptureThreadExitTrace = "抓取设备线程设定退出";
// Pause between passes.
constexpr DWORD kCapturePassIntervalMs = 100;

// One capture run: the identification record and the first-pass flag. A pass that knows nothing
// changed since the last settled one (the same interface stamp of the HID surface, the same
// number of bound slots, nothing left to try again) skips steps 1 and 4. A pass is
//   1. unless every slot is bound, enumerate; match each path by the ids it carries, open a match
//      read-only and shared, bind it by the usages it reports and send UWM_DEVICE_ARRIVED_MSG;
//      a failed enumeration is tried again on the next pass;
//   2. after the first pass, post the instance message once, also when the enumeration failed,
//      so the main window is shown in any case;
//   3. headset search; UWM_HEADSET_PRESENCE_MSG on every change;
//   4. loss check: each bound slot whose path no longer opens is freed and reported with
//      UWM_DEVICE_REMOVED_MSG, lowest slot first.
// The slot-list lock is never held across device I/O, a send or a post.
class CDeviceCapture {
  public:
    // A set `stop` (the thread's stop event) ends a pass between two interfaces: a stop must
    // not wait for the devices of a first pass to be bound one after the other.
    explicit CDeviceCapture(IDeviceCaptureHost& host, HANDLE stop = nullptr);
    ~CDeviceCapture();
    CDeviceCapture(const CDeviceCapture&) = delete;
    CDeviceCapture& operator=(const CDeviceCapture&) = delete;

    void RunPass();
    [[nodiscard]] bool IsFirstPass() const { return m_bFirstPass; }

  private:
    // False when something is to be tried again next pass (a failed enumeration or open).
    bool BindNewInterfaces();
    bool Identify(const WCHAR* path);
    void CheckHeadset();
    // True when it freed a slot.
    bool CheckLosses();
    [[nodiscard]] int BoundSlotCount() const;
    [[nodiscard]] bool Stopped() const;

    IDeviceCaptureHost& m_host;
    HANDLE m_hStop = nullptr;
    std::unique_ptr<HidChannel> m_pIdentify;
    bool m_bFirstPass = true;
    // The interface stamp and bound-slot count after the last pass that left nothing pending.
    std::optional<std::uint64_t> m_settledStamp;
    int m_nSettledBound = -1;
};

// Thread routine, worker 0 of the main window: passes every 100 ms until `hStopEvent` (manual
// reset, reset by the starter before the thread starts) is signalled; it is watched in every wait
// between passes. Returns 0.
DWORD DeviceCaptureThread(IDeviceCaptureHost& host, HANDLE hStopEvent);

}  // namespace device
