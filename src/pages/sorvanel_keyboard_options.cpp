// The keyboard page's profile, name lists, option controls and key tips (interface thread).
#include <algorithm>
#include <string>

#include "pages/assignment_namer.h"
#include "pages/key_code_table.h"
#include "pages/key_name_table.h"
#include "pages/sorvanel_keyboard_device.h"
#include "platform/dui/controls/rich_edit.h"
#include "platform/dui/controls/slider.h"
#include "platform/dui/label.h"
#include "platform/dui/option.h"
#include "profile/key_code.h"
#include "profile/text_conversion.h"
#include "ui/device_key_button.h"

namespace pages {
namespace {

// An option index outside 0..3 shows the first option.
int OptionIndex(int index) {
    return index < 0 || index >= CSorvanelKeyboardDevice::kOptionCount ? 0 : index;
}

// Builds a control name from its number: prefix "polling_rate_option_" and index 2 give
// "polling_rate_option_2".
CDuiString Numbered(LPCTSTR prefix, int index) {
    return CDuiString(prefix) + CDuiString::FromUtf8(std::to_string(index));
}

}  // namespace

void CSorvanelKeyboardDevice::UpdateProfilePaths() {
    SetProfilePaths(m_Profile);
}

// The paths must be set first, because the load takes its file from GetProfilePath. The page then
// works on its own copies of the key list and system stages, so they have to be fetched again
// after each load. The controls are not touched here; RefreshOptionUI shows the new values.
// Returns 1 in every case.
int CSorvanelKeyboardDevice::ReloadProfile() {
    UpdateProfilePaths();
    m_Profile.LoadDeviceNode(m_Profile.GetProfilePath());
    m_vecKeyAssignments = m_Profile.GetKeyList();
    LoadLightState();
    m_SystemStages = m_Profile.GetSystemStages();
    return 1;
}

void CSorvanelKeyboardDevice::LoadDefaultProfile() {
    m_Profile.LoadDeviceNode(GetDefaultProfilePath().view());
    m_vecKeyAssignments = m_Profile.GetKeyList();
    LoadLightState();
    m_SystemStages = m_Profile.GetSystemStages();
    // Saves and shows only after the key list and stages are copied, because RefreshOptionUI reads
    // the page's copies and not m_Profile.
    SaveProfile();
    RefreshOptionUI();
}

void CSorvanelKeyboardDevice::SaveProfile() {
    // The result is dropped on purpose of the signature: callers are not told whether the save
    // worked.
    static_cast<void>(m_Profile.SaveCurrentDevice());
}

void CSorvanelKeyboardDevice::SetSystemStages(DWORD repeatAndDelay, DWORD key6AndPolling,
                                              DWORD wAndWin) {
    // Each DWORD carries two 16-bit values. With repeatAndDelay 0x0002000F, wRepeat becomes 15 and
    // wRepeatDelay becomes 2.
    m_SystemStages.wRepeat = win::LOWORD(repeatAndDelay);
    m_SystemStages.wRepeatDelay = win::HIWORD(repeatAndDelay);
    m_SystemStages.wKey6Flag = win::LOWORD(key6AndPolling);
    m_SystemStages.wPollingRate = win::HIWORD(key6AndPolling);
    m_SystemStages.wWFlag = win::LOWORD(wAndWin);
    m_SystemStages.wWinFlag = win::HIWORD(wAndWin);
    // The profile object gets the same values, so that page and profile agree. SaveProfile is not
    // called here, so a caller that wants them on disk calls it afterwards.
    m_Profile.SetSystemStages(m_SystemStages);
}

void CSorvanelKeyboardDevice::LoadNameLists() {
    LoadMacroNames();
    // The light lists depend on the device index held by the profile, so a profile has to be
    // loaded before this runs.
    LoadLightNameLists(m_Profile.GetDeviceIndex());
}

void CSorvanelKeyboardDevice::RefreshOptionUI() {
    // Comes before the key tips, which name macro assignments through m_vecMacroNames.
    LoadNameLists();
    RefreshKeyTips();
    // The stages hold whole words; any nonzero value counts as set.
    SetWinFlag(m_SystemStages.wWinFlag != 0 ? 1 : 0);
    SetWFlag(m_SystemStages.wWFlag != 0 ? 1 : 0);
    SetKey6Flag(m_SystemStages.wKey6Flag != 0 ? 1 : 0);
    SetRepeatRate(m_SystemStages.wRepeat);
    // A stored index outside 0..3 is harmless to the options: SetRepeatDelay turns it into 0, as
    // SetPollingRate does below.
    SetRepeatDelay(m_SystemStages.wRepeatDelay);
    ClearRepeatInput();
    SetRepeatInputTip();
    SetPollingRate(m_SystemStages.wPollingRate);
}

// ---- language texts and key tips

void CSorvanelKeyboardDevice::SetKeyTip(int keyIndex, const CDuiString& name) {
    // Checked against both the key table's index range and the buttons bound from the layout,
    // since a layout may have fewer buttons than there are indices. A slot without a button is
    // null and is skipped as well.
    if (keyIndex < 0 || keyIndex >= kKeyboardKeyIndexCount ||
        static_cast<std::size_t>(keyIndex) >= m_vecKeyButtons.size())
        return;
    ui::CDeviceKeyButtonUI* button = m_vecKeyButtons[static_cast<std::size_t>(keyIndex)];
    if (button == nullptr)
        return;
    // Finds the key's factory name in two steps: the key index gives its own code, and the code
    // gives the row whose text is looked up in the current language. A code without a row leaves
    // the default text empty.
    const win::DWORD own = g_KeyCodeTable[static_cast<std::size_t>(keyIndex)];
    const auto row = std::find_if(g_KeyNameTable.begin(), g_KeyNameTable.end(),
                                  [own](const KeyNameRow& r) { return r.dwCode == own; });
    const CDuiString defaultText(row != g_KeyNameTable.end() ? LanguageTextOf(row->pszName).c_str()
                                                             : u"");
    button->SetUserToolTitle(defaultText);
    // The key counts as default when the assigned name equals its own name, ignoring case. Both
    // have to be in the same language for this to match, which holds when `name` comes from
    // RefreshKeyTips.
    button->SetKeyDefault(defaultText.CompareNoCase(name) == 0);
    button->SetUserToolText(CDuiString(LanguageTextOf(u"Key_Set").c_str()) + name);
}

void CSorvanelKeyboardDevice::RefreshKeyTips() {
    const std::vector<profile::KeyAssignmentEntry> keys = m_vecKeyAssignments;
    const LanguageText text = [this](std::u16string_view key) { return LanguageTextOf(key); };
    // The position in the assignment list is the key index, so entry 12 sets the tip of button 12.
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const auto& key = keys[k];
        const std::optional<std::u16string> name = NameAssignment(
            profile::MakeKeyCode(key.byType, key.byP1, key.byP2), m_vecMacroNames, text);
        // An assignment that cannot be named leaves the button's earlier tip in place.
        if (name)
            SetKeyTip(static_cast<int>(k), CDuiString(name->c_str()));
    }
    // The delay label and the input's tip are language texts too, so they are renewed together
    // with the key names. The delay comes from the stored stages, not from the option selected on
    // the page.
    ShowRepeatDelayTime(m_SystemStages.wRepeatDelay);
    SetRepeatInputTip();
}

// ---- option controls

void CSorvanelKeyboardDevice::SetPollingRate(int index) {
    index = OptionIndex(index);
    // Sets every option, not just the chosen one, so exactly one ends up selected whatever was
    // selected before.
    for (int i = 0; i < kOptionCount; ++i)
        SelectOption(Numbered(u"polling_rate_option_", i), i == index);
}

void CSorvanelKeyboardDevice::SetWinFlag(int flag) {
    SelectOption(u"winlockflag_option", flag != 0);
}

int CSorvanelKeyboardDevice::GetWinFlag() {
    return IsOptionSelected(u"winlockflag_option");
}

void CSorvanelKeyboardDevice::SetWFlag(int flag) {
    SelectOption(u"wflag_option", flag != 0);
}

int CSorvanelKeyboardDevice::GetWFlag() {
    return IsOptionSelected(u"wflag_option");
}

void CSorvanelKeyboardDevice::SetKey6Flag(int flag) {
    SelectOption(u"6flag_option", flag != 0);
}

int CSorvanelKeyboardDevice::GetKey6Flag() {
    return IsOptionSelected(u"6flag_option");
}

void CSorvanelKeyboardDevice::SetRepeatRate(int value) {
    // A layout without this slider, or with another control under its name, is left alone;
    // GetRepeatRate then answers 0.
    if (auto* slider = dynamic_cast<dui::CSliderUI*>(FindSubControl(u"repeat_rate_slider")))
        slider->SetValue(value);
}

int CSorvanelKeyboardDevice::GetRepeatRate() {
    auto* slider = dynamic_cast<dui::CSliderUI*>(FindSubControl(u"repeat_rate_slider"));
    return slider != nullptr ? slider->GetValue() : 0;
}

void CSorvanelKeyboardDevice::SetRepeatDelay(int index) {
    index = OptionIndex(index);
    for (int i = 0; i < kOptionCount; ++i)
        SelectOption(Numbered(u"repeat_delay_check_", i), i == index);
    // Gets the index already brought into range, so the label and the selected option show the
    // same delay.
    ShowRepeatDelayTime(index);
}

// Takes the first selected option. With none selected, or none in the layout, it answers 0, the
// same option that an index out of range falls back to.
int CSorvanelKeyboardDevice::GetRepeatDelay() {
    for (int i = 0; i < kOptionCount; ++i) {
        if (IsOptionSelected(Numbered(u"repeat_delay_check_", i)) != 0)
            return i;
    }
    return 0;
}

void CSorvanelKeyboardDevice::ShowRepeatDelayTime(int index) {
    index = OptionIndex(index);
    auto* label = FindSubControl(u"repeat_delay_time_label1");
    if (label == nullptr)
        return;
    // Index 0 already means one step: 0 gives 250 ms, 1 gives 500 ms and 3 gives 1000 ms.
    const int ms = index * kRepeatDelayStepMs + kRepeatDelayStepMs;
    label->SetText(CDuiString(LanguageTextOf(u"Repeat_Delay_Time").c_str()) +
                   CDuiString::FromUtf8(std::to_string(ms) + "ms"));
}

void CSorvanelKeyboardDevice::EnableRepeatInput(int flag) {
    auto* input = FindSubControl(u"repeat_input_richedit");
    if (input == nullptr)
        return;
    input->SetEnabled(flag != 0);
    // The reset button follows the input field, but a layout without the field returns above and
    // leaves the button as it is.
    if (auto* reset = FindSubControl(u"reset_repeat_btn"))
        reset->SetEnabled(flag != 0);
}

void CSorvanelKeyboardDevice::ClearRepeatInput() {
    if (auto* input = FindSubControl(u"repeat_input_richedit"))
        input->SetText(u"");
}

void CSorvanelKeyboardDevice::SetRepeatInputTip() {
    if (auto* input = FindSubControl(u"repeat_input_richedit"))
        input->SetToolTip(CDuiString(LanguageTextOf(u"Repeat_input_text").c_str()));
}

}  // namespace pages
