// The keyboard page: construction, button binding, event interface and event codes.
#include "pages/sorvanel_keyboard_device.h"

#include "pages/sync_event_codes.h"
#include "ui/device_option.h"

namespace pages {

CSorvanelKeyboardDevice::CSorvanelKeyboardDevice() {
    m_nDeviceType = device::DEVTYPE_KEYBOARD;
    m_nSequenceLength = 0;
    PrepareEntryTimerRequests();
    m_Profile.SetDefaultProfilePath(GetDefaultProfilePath().view());
}

CSorvanelKeyboardDevice::~CSorvanelKeyboardDevice() {
    StopSyncThread();
}

void CSorvanelKeyboardDevice::BindControls() {
    BindKeyLightButtons();
}

void CSorvanelKeyboardDevice::BindKeyLightButtons() {
    if (m_strLayoutFile.IsEmpty()) {
        ClearBindings();
        return;
    }
    BindButtonsOf(u"keyboard_device_key_light");
}

void CSorvanelKeyboardDevice::HandleSyncCode(USHORT code) {
    if (code == kSyncProfileSwitched) {
        RequestEntryTimer(ui::OPTION_TIMER_READ_PROFILE, kKeyboardProfileReadDelayMs);
    } else if (code >= kSyncKeyPressedBase && code < kSyncKeyReleasedBase) {
        OnKeyEvent(code - kSyncKeyPressedBase, kKeyStatePressed);
    } else if (code >= kSyncKeyReleasedBase && code < kSyncKeyCodesEnd) {
        OnKeyEvent(code - kSyncKeyReleasedBase, kKeyStateReleased);
    }
}

void CSorvanelKeyboardDevice::ClearRepeatInput() {
    if (dui::CControlUI* field = FindSubControl(u"repeat_input_richedit"))
        field->SetText(u"");
}

}  // namespace pages
