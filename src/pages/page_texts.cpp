// Texts and option controls of a page: language keys turned into text, the device's current
// profile, options selected without notification.
#include <string>

#include "pages/sorvanel_usb_device.h"
#include "platform/dui/option.h"
#include "platform/dui/resource_manager.h"

namespace pages {

// Turns language keys into text and reaches a page's labels and options by control name.
// LanguageTextOf passes the text through the control text_test where the page has one, overwriting
// what that control showed, and asks the resource manager otherwise; ShowDeviceProfile builds its
// label from the result.
std::u16string CSorvanelUSBDevice::LanguageTextOf(std::u16string_view key) {
    const CDuiString text(std::u16string(key).c_str());
    if (dui::CControlUI* label = FindSubControl(u"text_test")) {
        label->SetText(text);
        return label->GetText().str();
    }
    return dui::CResourceManager::GetInstance()->GetText(text).str();
}

void CSorvanelUSBDevice::ShowDeviceProfile(int profile) {
    // Profiles count from 0 but are shown from 1, so profile 0 reads as 1.
    if (dui::CControlUI* label = FindSubControl(u"device_profile_label"))
        label->SetText(CDuiString(LanguageTextOf(u"page_device_profile_text").c_str()) +
                       CDuiString::FromUtf8(std::to_string(profile + 1)));
}

void CSorvanelUSBDevice::SelectOption(LPCTSTR name, bool selected) {
    if (auto* option = dynamic_cast<dui::COptionUI*>(FindSubControl(name)))
        option->Selected(selected, false);
}

// A missing control, or one that is no option, counts as not selected.
int CSorvanelUSBDevice::IsOptionSelected(LPCTSTR name) {
    auto* option = dynamic_cast<dui::COptionUI*>(FindSubControl(name));
    return option != nullptr && option->IsSelected() ? 1 : 0;
}

}  // namespace pages
