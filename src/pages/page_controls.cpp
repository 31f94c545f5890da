// The page classes' factory entries and the tag table of the control-creation callback.
#include "pages/page_controls.h"

#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"
#include "platform/dui/control_factory.h"

namespace pages {

void RegisterPageControls() {
    dui::CControlFactory* factory = dui::CControlFactory::GetInstance();
    // The factory is keyed "C" + tag + "UI".
    factory->RegistControl(u"CSorvanelUSBDeviceUI", &CSorvanelUSBDevice::CreateInstance);
    factory->RegistControl(u"CSorvanelMousePadDeviceUI", &CSorvanelMousePadDevice::CreateInstance);
}

dui::CControlUI* CreatePageControl(dui::LPCTSTR tag) {
    if (tag == nullptr)
        return nullptr;
    const dui::CDuiString name(tag);
    if (name.CompareNoCase(u"SorvanelKeyboardDevice") == 0)
        return new CSorvanelKeyboardDevice;
    if (name.CompareNoCase(u"SorvanelMouseDevice") == 0)
        return new CSorvanelMouseDevice;
    if (name.CompareNoCase(u"SorvanelMousePadDevice") == 0)
        return new CSorvanelMousePadDevice;
    return nullptr;
}

}  // namespace pages
