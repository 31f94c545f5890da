// The mouse page's profile, DPI stages, system settings and option controls (interface thread).
#include <algorithm>

#include "pages/sorvanel_mouse_device.h"
#include "platform/dui/controls/slider.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"

namespace pages {
namespace {

// Keeps three things in step: the profile, the page's copies of its DPI stages and system
// settings, and the option controls. ReloadProfile and LoadDefaultProfile fill the copies from
// m_Profile, and RefreshOptionUI shows them through the setters further down. The getters read the
// controls back and give 0 where a control is missing. Controls are looked up by name on each
// call, so a layout may leave some of them out.
constexpr win::WORD kSplitLayoutProduct = 0x1172;

}  // namespace

// ---- profile

void CSorvanelMouseDevice::UpdateProfilePaths() {
    SetProfilePaths(m_Profile);
}

// The paths are set first because the load takes its path from the profile. The controls are not
// touched here; the caller follows with RefreshOptionUI, as OnConnect does.
int CSorvanelMouseDevice::ReloadProfile() {
    UpdateProfilePaths();
    m_Profile.LoadDeviceNode(m_Profile.GetProfilePath());
    m_vecKeyAssignments = m_Profile.GetKeyList();
    m_CurrentRecord.light = m_Profile.GetLightInfo();
    // Also replaces m_CurrentRecord.light with the setting m_Light now holds.
    LoadLightState();
    m_vecDpiStages = m_Profile.GetDPIStages();
    m_SystemStages = m_Profile.GetSystemStages();
    return 1;
}

void CSorvanelMouseDevice::LoadDefaultProfile() {
    // Loads the defaults into the same m_Profile, so its current values are replaced before
    // SaveProfile stores them.
    m_Profile.LoadDeviceNode(GetDefaultProfilePath().view());
    m_vecKeyAssignments = m_Profile.GetKeyList();
    m_CurrentRecord.light = m_Profile.GetLightInfo();
    LoadLightState();
    m_vecDpiStages = m_Profile.GetDPIStages();
    m_SystemStages = m_Profile.GetSystemStages();
    SaveProfile();
    RefreshOptionUI();
}

void CSorvanelMouseDevice::SaveProfile() {
    static_cast<void>(m_Profile.SaveCurrentDevice());
}

// Both sides must change together: the controls are filled from the page's copy, while
// UploadSettingsRecord builds the device's record from the profile.
void CSorvanelMouseDevice::SetDPIStages(const std::vector<profile::DPIStageRecord>& stages) {
    m_vecDpiStages = stages;
    m_Profile.SetDPIStages(stages);
}

// Each argument carries two settings, the first in the low word. For example, clickAndSpeed
// 0x000A01F4 gives a double-click time of 500 and a speed of 10.
void CSorvanelMouseDevice::SetSystemStages(DWORD clickAndSpeed, DWORD precisionAndPage,
                                           DWORD wheelAndRate) {
    m_SystemStages.wDoubleClickTime = win::LOWORD(clickAndSpeed);
    m_SystemStages.wMouseSpeed = win::HIWORD(clickAndSpeed);
    m_SystemStages.wPointerPrecision = win::LOWORD(precisionAndPage);
    m_SystemStages.wScrollPage = win::HIWORD(precisionAndPage);
    m_SystemStages.wWheelLines = win::LOWORD(wheelAndRate);
    m_SystemStages.wReportRate = win::HIWORD(wheelAndRate);
    m_Profile.SetSystemStages(m_SystemStages);
}

void CSorvanelMouseDevice::RefreshOptionUI() {
    // The names come first, since RefreshKeyList and the logo tip it ends with look up macro and
    // light names in these lists.
    LoadNameLists();
    RefreshKeyList();
    // The profile may hold fewer or more stages than the page has controls for; extra ones are not
    // shown.
    const std::size_t stages =
        std::min(m_vecDpiStages.size(), static_cast<std::size_t>(profile::kMouseDpiStageCount));
    for (std::size_t i = 0; i < stages; ++i) {
        EnableDpiStage(static_cast<int>(i), m_vecDpiStages[i].byActive != 0);
        SetDpiValue(static_cast<int>(i), m_vecDpiStages[i].wDPIX);
    }
    ShowDpiStageMarker(m_Profile.GetActiveDPIStage());
    SetPointerSpeed(m_SystemStages.wMouseSpeed);
    SetPointerPrecisionCheck(m_SystemStages.wPointerPrecision != 0);
    SetDoubleClickSpeed(m_SystemStages.wDoubleClickTime);
    SetScroll(m_SystemStages.wScrollPage != 0, m_SystemStages.wWheelLines);
    SetPollingRate(m_SystemStages.wReportRate);
}

// ---- DPI stages

dui::CProgressUI* CSorvanelMouseDevice::DpiSlider(int n) {
    return FindPageControl<dui::CProgressUI>(dui::FormatString(u"DPI_slider_%d", n));
}

void CSorvanelMouseDevice::EnableDpiStage(int n, bool on) {
    dui::CControlUI* row = FindSubControl(dui::FormatString(u"DPI_layout_%d", n));
    if (row == nullptr)
        return;
    row->SetEnabled(on);
    auto* check = FindPageControl<dui::COptionUI>(dui::FormatString(u"DPI_enable_check_%d", n));
    if (check == nullptr)
        return;
    check->Selected(on, false);
    // All the stage checks are collected, because switching one stage can lock or free the check
    // of another.
    std::vector<dui::COptionUI*> checks;
    for (int i = 0; i < profile::kMouseDpiStageCount; ++i) {
        if (auto* c = FindPageControl<dui::COptionUI>(dui::FormatString(u"DPI_enable_check_%d", i)))
            checks.push_back(c);
    }
    // With another stage switched on, a check locked earlier as the last one may be used again.
    if (on) {
        for (dui::COptionUI* c : checks)
            c->SetEnabled(true);
        return;
    }
    // The last stage in the cycle cannot be switched off.
    const auto selected = std::count_if(checks.begin(), checks.end(),
                                        [](const dui::COptionUI* c) { return c->IsSelected(); });
    // With stages 0 and 2 on, switching 2 off leaves a count of 1, and the check of stage 0 is
    // disabled.
    if (selected == 1) {
        for (dui::COptionUI* c : checks) {
            if (c->IsSelected())
                c->SetEnabled(false);
        }
    }
}

bool CSorvanelMouseDevice::IsDpiStageEnabled(int n) {
    return IsOptionSelected(dui::FormatString(u"DPI_enable_check_%d", n)) != 0;
}

int CSorvanelMouseDevice::GetDpiSliderValue(int n) {
    const dui::CProgressUI* slider = DpiSlider(n);
    return slider != nullptr ? slider->GetValue() : 0;
}

// Reads leading digits only: "1200x" gives 1200 and an empty text 0. No digit is added once the
// value is above 100000, so it cannot pass 1000009 and the int does not overflow. The result is
// not held to the slider's range.
int CSorvanelMouseDevice::GetDpiEditValue(int n) {
    const dui::CControlUI* edit = FindSubControl(dui::FormatString(u"DPI_edit_%d", n));
    if (edit == nullptr)
        return 0;
    const CDuiString text = edit->GetText();
    int value = 0;
    for (const char16_t c : text.view()) {
        if (c < u'0' || c > u'9' || value > 100000)
            break;
        value = value * 10 + (c - u'0');
    }
    return value;
}

void CSorvanelMouseDevice::SetDpiValue(int n, int value) {
    dui::CProgressUI* slider = DpiSlider(n);
    if (slider == nullptr)
        return;
    // std::clamp needs a lower bound no greater than the upper one, so an upside-down range falls
    // back to its minimum. With limits 100 and 16000, a value of 20000 becomes 16000.
    value = std::clamp(value, slider->GetMinValue(),
                       std::max(slider->GetMinValue(), slider->GetMaxValue()));
    slider->SetValue(value);
    // Shows the slider's own value, not the argument, so the edit and the slider agree.
    if (dui::CControlUI* edit = FindSubControl(dui::FormatString(u"DPI_edit_%d", n)))
        edit->SetText(dui::FormatString(u"%d", slider->GetValue()));
    // The images depend on the profile's active stage, so after that stage changes, both the old
    // and the new one need another call.
    const bool active = n == m_Profile.GetActiveDPIStage();
    slider->SetForeImage(active ? u"common/SliderBar_BK1_1.png" : u"common/SliderBar_BK1.png");
    // Only a real slider has a thumb; a plain progress control gets just the bar image.
    if (auto* thumbs = dynamic_cast<dui::CSliderUI*>(slider)) {
        const LPCTSTR thumb =
            active ? u"common/SliderBar2_Thumb.png" : u"common/SliderBar1_Thumb.png";
        thumbs->SetThumbImage(thumb);
        thumbs->SetThumbHotImage(thumb);
        thumbs->SetThumbPushedImage(thumb);
    }
}

void CSorvanelMouseDevice::ShowDpiStageMarker(int n) {
    if (ProductId() != kSplitLayoutProduct)
        return;
    // The last stage is shown differently: with five stages, n = 4 shows markers 0 to 3 and hides
    // 4, while n = 2 shows marker 2 alone.
    for (int i = 0; i < profile::kMouseDpiStageCount; ++i) {
        if (dui::CControlUI* marker = FindSubControl(dui::FormatString(u"DPIlank_%d", i)))
            marker->SetVisible(n == profile::kMouseDpiStageCount - 1 ? i < n : i == n);
    }
}

// ---- polling rate and system settings

void CSorvanelMouseDevice::SetPollingRate(int index) {
    // An index out of range, such as a bad stored rate, falls back to option 0.
    if (index < 0 || index >= kPollingRateCount)
        index = 0;
    // The split-layout mouse is held one step below the top rate on its receiver: with five
    // options, 4 becomes 3.
    if (ProductId() == kSplitLayoutProduct && m_Channel.m_bWireless != 0 &&
        index == kPollingRateCount - 1)
        index = kPollingRateCount - 2;
    // Every option is set, not just the chosen one, so the earlier choice is cleared.
    for (int i = 0; i < kPollingRateCount; ++i)
        SelectOption(dui::FormatString(u"polling_rate_option_%d", i), i == index);
}

// The first selected option wins. A result of 0 may also mean that none is selected.
int CSorvanelMouseDevice::GetPollingRate() {
    for (int i = 0; i < kPollingRateCount; ++i) {
        if (IsOptionSelected(dui::FormatString(u"polling_rate_option_%d", i)) != 0)
            return i;
    }
    return 0;
}

// Changes only the visibility; a selected option stays selected when hidden, which is why
// ShowStatus moves the selection first.
void CSorvanelMouseDevice::ShowPollingRateOption(int index, bool shown) {
    if (index < 0 || index >= kPollingRateCount)
        return;
    if (dui::CControlUI* option =
            FindSubControl(dui::FormatString(u"polling_rate_option_%d", index)))
        option->SetVisible(shown);
}

void CSorvanelMouseDevice::SetPointerSpeed(int value) {
    if (auto* slider = FindPageControl<dui::CProgressUI>(u"pointer_speed_slider"))
        slider->SetValue(value);
}

int CSorvanelMouseDevice::GetPointerSpeed() {
    const auto* slider = FindPageControl<dui::CProgressUI>(u"pointer_speed_slider");
    return slider != nullptr ? slider->GetValue() : 0;
}

void CSorvanelMouseDevice::SetPointerPrecisionCheck(bool on) {
    SelectOption(u"pointer_precision_check", on);
}

int CSorvanelMouseDevice::GetPointerPrecisionCheck() {
    return IsOptionSelected(u"pointer_precision_check");
}

void CSorvanelMouseDevice::SetScroll(bool pageCheck, int speed) {
    auto* check = FindPageControl<dui::COptionUI>(u"scrolls_page_check");
    auto* slider = FindPageControl<dui::CProgressUI>(u"scroll_speed_slider");
    // Both controls are needed, so neither is changed when one is missing.
    if (check == nullptr || slider == nullptr)
        return;
    check->Selected(pageCheck, false);
    slider->SetValue(speed);
}

int CSorvanelMouseDevice::GetScrollPage() {
    return IsOptionSelected(u"scrolls_page_check");
}

int CSorvanelMouseDevice::GetScrollSpeed() {
    const auto* slider = FindPageControl<dui::CProgressUI>(u"scroll_speed_slider");
    return slider != nullptr ? slider->GetValue() : 0;
}

void CSorvanelMouseDevice::SetDoubleClickSpeed(int value) {
    if (auto* slider = FindPageControl<dui::CProgressUI>(u"double_click_slider"))
        slider->SetValue(value);
}

int CSorvanelMouseDevice::GetDoubleClickSpeed() {
    const auto* slider = FindPageControl<dui::CProgressUI>(u"double_click_slider");
    return slider != nullptr ? slider->GetValue() : 0;
}

// A result of 0 also stands for a missing slider, so check it before dividing by it.
int CSorvanelMouseDevice::GetDoubleClickMax() {
    const auto* slider = FindPageControl<dui::CProgressUI>(u"double_click_slider");
    return slider != nullptr ? slider->GetMaxValue() : 0;
}

void CSorvanelMouseDevice::SelectSettingPage(int index) {
    auto* tabs = FindPageControl<dui::CTabLayoutUI>(u"mouse_device_seting_layout");
    if (tabs == nullptr)
        return;
    // An index outside the tabs opens the first page.
    if (index < 0 || index >= tabs->GetCount())
        index = 0;
    tabs->SelectItem(index, false);
    auto* options = FindPageControl<dui::CContainerUI>(u"mouse_option_layout");
    if (options == nullptr)
        return;
    const dui::CDuiString chosen = dui::FormatString(u"mouse_device_seting_option_%d", index);
    // Clears the other options, comparing names without regard to case; the chosen one is left as
    // it is. Children that are not options are passed over.
    for (int i = 0; i < options->GetCount(); ++i) {
        auto* option = dynamic_cast<dui::COptionUI*>(options->GetItemAt(i));
        if (option != nullptr && option->GetName().CompareNoCase(chosen) != 0)
            option->Selected(false, false);
    }
}

// ---- page state

void CSorvanelMouseDevice::ShowPageState(std::u16string_view key) {
    // An empty key clears and hides the label, which is how TakeDeviceConfig removes the
    // connecting text after a good read.
    dui::CControlUI* label = FindSubControl(u"page_state_label");
    if (label == nullptr)
        return;
    label->SetText(key.empty() ? CDuiString() : CDuiString(LanguageTextOf(key).c_str()));
    label->SetVisible(!key.empty());
}

}  // namespace pages
