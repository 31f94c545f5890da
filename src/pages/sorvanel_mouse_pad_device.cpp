// The mouse-pad page: construction, button binding, event interface and event codes.
#include "pages/sorvanel_mouse_pad_device.h"

#include "pages/sync_event_codes.h"
#include "ui/device_option.h"

namespace pages {

CSorvanelMousePadDevice::CSorvanelMousePadDevice() {
    m_nDeviceType = device::DEVTYPE_MOUSEPAD;
    m_nSequenceLength = 0;
    ClearReactiveBuffers();
    m_Ring[0] = 1;
    PrepareEntryTimerRequests();
    m_Profile.SetDefaultProfilePath(GetDefaultProfilePath().view());
}

CSorvanelMousePadDevice::~CSorvanelMousePadDevice() {
    StopSyncThread();
}

void CSorvanelMousePadDevice::BindControls() {
    BindKeyLightButtons();
}

void CSorvanelMousePadDevice::BindKeyLightButtons() {
    if (m_strLayoutFile.IsEmpty()) {
        ClearBindings();
        return;
    }
    BindButtonsOf(u"device_key_light");
}

void CSorvanelMousePadDevice::HandleSyncCode(USHORT code) {
    if (code == kSyncProfileSwitched)
        RequestEntryTimer(ui::OPTION_TIMER_READ_PROFILE, kMousePadProfileReadDelayMs);
}

}  // namespace pages
