// IDevicePage: what the device list entry and the battery display call on a device page. The
// pages implement it; tests use a fake.
#pragma once

#include "platform/win/types.h"

namespace device {
class CHidReportChannel;
}

namespace ui {

class CDeviceOptionUI;

class IDevicePage {
  public:
    virtual ~IDevicePage() = default;

    // The page's command channel (its wireless flag and connected state drive the entry).
    [[nodiscard]] virtual device::CHidReportChannel* GetChannel() = 0;
    // The window that receives the page's messages.
    [[nodiscard]] virtual win::HWND GetMainWnd() const = 0;
    // The page's row of the device list table.
    [[nodiscard]] virtual int GetOptionIndex() const = 0;
    [[nodiscard]] virtual bool IsWindowActive() const = 0;
    // Light control is ours: frame pushes send something.
    [[nodiscard]] virtual bool IsLightControlOn() const = 0;
    [[nodiscard]] virtual bool IsShowPower() const = 0;
    // Non-zero when the device answers (wireless devices may be away from their receiver).
    [[nodiscard]] virtual int IsOnline() = 0;
    // A question about the link through the receiver is still under way: IsOnline's answer is
    // not yet known.
    [[nodiscard]] virtual bool IsLinkBeingAsked() const { return false; }
    virtual void SetOptionUI(CDeviceOptionUI* entry) = 0;

    // True when the page's LED preview changed, i.e. the entry's panel needs a repaint.
    virtual bool PushLightFrame() = 0;
    virtual void OnConnect() = 0;
    virtual void ReadCurrentProfile() = 0;
    virtual void PollTask3() = 0;
    virtual void PollTask4() = 0;
    virtual void RefreshStatus() = 0;
};

}  // namespace ui
