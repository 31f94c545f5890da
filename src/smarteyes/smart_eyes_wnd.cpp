// The Rozur Eviz dialog: its two views, the rows of a prompt and the settings it saves.
#include "smarteyes/smart_eyes_wnd.h"

#include <json/value.h>

#include <algorithm>
#include <string>

#include "platform/dui/container.h"
#include "platform/dui/option.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "profile/json_file.h"
#include "profile/json_value_access.h"
#include "ui/dialog_dpi.h"
#include "ui/owner_placement.h"
#include "ui/user_data_folder.h"

namespace smarteyes {

namespace {

// Runs one dialog as either a suggestion prompt or the settings view. SetMode has to run before
// the window's "windowinit" notification, because that is when the stored mode, flags and tips are
// turned into visible controls. From then on clicks drive it: a click that ends the dialog maps to
// a close result, 0 to refuse and 1 to accept, after any save has been made. The check box states
// are copied into the object just before closing, which is how the caller can still ask for them
// afterwards. The settings are not held in memory between showing and saving; they are read from
// the file each time.
constexpr int kPromptWidth = 600;
constexpr int kPromptHeight = 440;
constexpr int kSettingsWidth = 600;
constexpr int kSettingsHeight = 400;
// Bounds both the reading and the saving of "SmartEyesSense", so a save covers five elements even
// when the file or the layout has fewer.
constexpr int kSenseCount = 5;

// Ties one function flag to the layout it reveals and to the label inside it that receives the tip
// text.
struct PromptRow {
    win::WORD flag;
    const char16_t* layout;
    const char16_t* text;
};
// The number in the control names follows the flag's bit position: 0x01 is row 1, 0x02 is row 2,
// 0x08 is row 4 and 0x10 is row 5. Bit 0x04 has no entry here, so setting it reveals nothing.
constexpr PromptRow kPromptRows[] = {
    {SMARTEYES_FUNC_KEYS, u"smart_function_layout_1", u"smart_function_tishi_1"},
    {SMARTEYES_FUNC_LIGHT, u"smart_function_layout_2", u"smart_function_tishi_2"},
    {SMARTEYES_FUNC_DPI, u"smart_function_layout_4", u"smart_function_tishi_4"},
    {SMARTEYES_FUNC_RESOLUTION_DPI, u"smart_function_layout_5", u"smart_function_tishi_5"},
};

// Control names are compared without regard to case, unlike the notification types in Notify.
bool Is(const dui::CDuiString& name, const char16_t* expected) {
    return name.CompareNoCase(expected) == 0;
}

}  // namespace

void CSmartEyesWnd::InitWindow() {
    m_pMaxBtn = Find(u"maxbtn");
    m_pRestoreBtn = Find(u"restorebtn");
    for (int i = 0; i < kSmartEyesCheckCount; ++i) {
        const std::u16string name = u"Start_function_check_" + std::u16string(1, u'1' + i);
        // The names run from "Start_function_check_1" at index 0 to "Start_function_check_6" at
        // index 5. A control that is missing or of another class leaves a null pointer in its
        // slot, which is why the readers of this array test for null.
        m_pFunctionChecks[static_cast<std::size_t>(i)] =
            dynamic_cast<dui::CCheckBoxUI*>(m_pm.FindControl(name.c_str()));
    }
}

void CSmartEyesWnd::Notify(dui::TNotifyUI& msg) {
    const dui::CDuiString& type = msg.sType;
    if (type == u"windowinit")
        OnWindowInit();
    else if (type == u"click")
        OnClick(msg);
    else if (type == u"selectchanged")
        OnSelectChanged(msg);
}

// The mode and the flags are stored ahead of the DPI test, so they take effect even when the DPI
// is unchanged. No control is touched here; the view is chosen later, in OnWindowInit.
void CSmartEyesWnd::SetMode(int mode, int dpi, win::WORD functionFlags) {
    m_nMode = mode;
    m_wFunctionFlags = functionFlags;
    if (dpi == m_nDpi)
        return;
    // The validated value, not the argument, goes to both the member and the paint manager, so
    // that GetDpi and the scaling of the window sizes agree.
    m_nDpi = ui::ValidateDialogDpi(dpi, m_nDpi, "SMART_EYES_WND DPI SET ERROR");
    m_pm.SetDPI(m_nDpi);
}

// Rows count from 1 and the arrays from 0, so row 1 reads index 0 and row 6 index 5; rows 0 and 7
// give false.
bool CSmartEyesWnd::IsRowChecked(int row) const {
    if (row < 1 || row > kSmartEyesCheckCount)
        return false;
    const std::size_t index = static_cast<std::size_t>(row - 1);
    const dui::CCheckBoxUI* check = m_pFunctionChecks[index];
    // The handle is tested first so that the cached control pointer is not followed once the
    // window is gone. Without a live window or box the answer is the copy made by OnClick, which
    // is false until a closing click has stored something.
    return m_hWnd != nullptr && check != nullptr ? check->IsSelected() : m_bRowChecked[index];
}

// Any mode value other than the prompt's opens the settings view.
void CSmartEyesWnd::OnWindowInit() {
    if (m_nMode == SMARTEYES_MODE_PROMPT)
        ShowPrompt();
    else
        ShowSettings();
}

void CSmartEyesWnd::ShowPrompt() {
    Show(u"activate_layout", false);
    Show(u"function_layout", true);
    if (dui::CControlUI* title = Find(u"smart_eyes_tishi"))
        title->SetText(m_strTitle);
    for (const PromptRow& row : kPromptRows) {
        // A row that was not asked for is skipped rather than hidden, so its visibility stays as
        // the skin file sets it.
        if ((m_wFunctionFlags & row.flag) == 0)
            continue;
        Show(row.layout, true);
        // The DPI row and the resolution row share one tip, so a prompt that sets both flags shows
        // the same text twice.
        const dui::CDuiString& text = row.flag == SMARTEYES_FUNC_KEYS    ? m_strKeyTip
                                      : row.flag == SMARTEYES_FUNC_LIGHT ? m_strLightTip
                                                                         : m_strDpiTip;
        if (dui::CControlUI* label = Find(row.text))
            label->SetText(text);
    }
    const int width = m_pm.GetDPIObj()->Scale(kPromptWidth);
    const int height = m_pm.GetDPIObj()->Scale(kPromptHeight);
    // SWP_NOMOVE and SWP_NOZORDER make the zero position and the null window order ignored; only
    // the size is applied, and the window is shown.
    win::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height,
                      win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_SHOWWINDOW);
    // Centring depends on the window's size, so it follows the resize.
    CenterWindow();
}

void CSmartEyesWnd::ShowSettings() {
    const profile::CJsonFile file;
    const Json::Value document = file.ReadJson(SettingsPath().view());
    // This and the sense list are references into `document`, which therefore has to stay alive
    // until the flags have been read.
    const Json::Value& info = profile::JsonMember(document, "SmartEyesInfo");
    const bool activated = profile::JsonGetBool(info, "ActivateSmartEyes");
    const bool started = profile::JsonGetBool(info, "StarteSmartEyes");
    const Json::Value& sense = profile::JsonMember(info, "SmartEyesSense");
    // Starts with all senses off, so entries absent from the file stay unselected.
    std::array<bool, kSenseCount> senseFlags{};
    // A file with seven senses is read up to the fifth; one with three gives three flags and
    // leaves the other two false.
    const int senseCount = std::min<int>(static_cast<int>(profile::JsonSize(sense)), kSenseCount);
    for (int i = 0; i < senseCount; ++i)
        senseFlags[static_cast<std::size_t>(i)] = profile::JsonGetBool(
            profile::JsonAt(sense, static_cast<Json::ArrayIndex>(i)), "SenseFlags");
    if (!activated)
        return;  // the layout starts on the activation view

    Show(u"activate_smartEyes_layout", false);
    Show(u"start_smartEyes_layout", true);
    const int width = m_pm.GetDPIObj()->Scale(kSettingsWidth);
    const int height = m_pm.GetDPIObj()->Scale(kSettingsHeight);
    // The size is set before PlaceBesideOwner runs, so the placement works with the final
    // dimensions. SWP_NOACTIVATE keeps the resize from taking the focus.
    win::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height,
                      win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    ui::PlaceBesideOwner(m_hWnd, win::GetParent(m_hWnd), m_nDpi);
    // The second argument keeps the option from raising "selectchanged" while the stored state is
    // loaded. OnSelectChanged therefore does not run, and the sense layout is enabled or disabled
    // explicitly on the next line.
    if (auto* start = dynamic_cast<dui::COptionUI*>(Find(u"Start_smartEyes_check")))
        start->Selected(started, false);
    SetEnabled(u"smart_eye_sense_layout", started);
    if (auto* senses = dynamic_cast<dui::CContainerUI*>(Find(u"smart_eye_sense_layout"))) {
        // Limited by the flags read and by the controls present; options beyond either limit keep
        // the state the layout gave them.
        for (int i = 0; i < senseCount && i < senses->GetCount(); ++i) {
            if (auto* option = dynamic_cast<dui::COptionUI*>(senses->GetItemAt(i)))
                option->Selected(senseFlags[static_cast<std::size_t>(i)], false);
        }
    }
}

void CSmartEyesWnd::OnClick(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return;
    const dui::CDuiString name = msg.pSender->GetName();
    // A negative result means the dialog stays open; minimise, maximise, restore and unknown names
    // leave it so.
    int result = -1;
    if (Is(name, u"closebtn") || Is(name, u"function_closebtn") ||
        Is(name, u"canlce_function_btn")) {
        result = 0;
    } else if (Is(name, u"minbtn")) {
        // The command is sent as a system command so that it passes through OnSysCommand, where
        // the base class keeps the caption buttons in step.
        win::SendMessage(m_hWnd, win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
    } else if (Is(name, u"maxbtn")) {
        win::SendMessage(m_hWnd, win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
    } else if (Is(name, u"restorebtn")) {
        win::SendMessage(m_hWnd, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
    } else if (Is(name, u"activate_smartEyes_btn")) {
        SaveActivateSmartEyes(true);
        result = 1;
    } else if (Is(name, u"Start_smartEyes_btn")) {
        // The start option is read from the live control, so the save has to come before the
        // window closes.
        SaveStartSmartEyes(IsSelected(u"Start_smartEyes_check"));
        result = 1;
    } else if (Is(name, u"agree_function_btn")) {
        result = 1;
    }
    if (result < 0)
        return;
    // Done for refusing and accepting clicks alike, and in both modes. A box that was not found
    // counts as unchecked.
    for (int i = 0; i < kSmartEyesCheckCount; ++i) {
        const dui::CCheckBoxUI* check = m_pFunctionChecks[static_cast<std::size_t>(i)];
        m_bRowChecked[static_cast<std::size_t>(i)] = check != nullptr && check->IsSelected();
    }
    Close(static_cast<win::UINT>(result));
}

// Keeps dependent controls in step with two check boxes: the activation button follows its check
// box, and the sense options are usable only while the start option is selected.
void CSmartEyesWnd::OnSelectChanged(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return;
    const dui::CDuiString name = msg.pSender->GetName();
    if (Is(name, u"activate_smartEyes_check"))
        SetEnabled(u"activate_smartEyes_btn", IsSelected(u"activate_smartEyes_check"));
    else if (Is(name, u"Start_smartEyes_check"))
        SetEnabled(u"smart_eye_sense_layout", IsSelected(u"Start_smartEyes_check"));
}

// Windows uses the low four bits of a system command's wParam internally, so they are masked off
// before comparing: 0xF063 still counts as SC_CLOSE, 0xF060.
win::LRESULT CSmartEyesWnd::OnSysCommand(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                         win::BOOL& bHandled) {
    // The system close refuses the prompt, as the close button does.
    if ((wParam & 0xFFF0) == win::SC_CLOSE) {
        // Marking the message handled stops the default close processing from running after
        // Close(0).
        bHandled = win::TRUE;
        Close(0);
        return 0;
    }
    // The base swaps the maximise and restore buttons.
    return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
}

void CSmartEyesWnd::SaveActivateSmartEyes(bool activated) {
    const profile::CJsonFile file;
    Json::Value document = file.ReadJson(SettingsPath().view());
    if (!document.isObject())
        return;
    profile::JsonMutableMember(profile::JsonMutableMember(document, "SmartEyesInfo"),
                               "ActivateSmartEyes") = activated;
    // The whole document goes back, so whatever else was read from the file a moment ago is
    // written out again unchanged.
    file.WriteJson(SettingsPath().view(), document);
}

void CSmartEyesWnd::SaveStartSmartEyes(bool started) {
    const profile::CJsonFile file;
    Json::Value document = file.ReadJson(SettingsPath().view());
    if (!document.isObject())
        return;
    Json::Value& info = profile::JsonMutableMember(document, "SmartEyesInfo");
    profile::JsonMutableMember(info, "StarteSmartEyes") = started;
    Json::Value& sense = profile::JsonMutableMember(info, "SmartEyesSense");
    // The loop below indexes `sense` by position, so a value of any other type is replaced by an
    // empty array first.
    if (!sense.isArray())
        sense = Json::Value(Json::arrayValue);
    const auto* senses = dynamic_cast<dui::CContainerUI*>(Find(u"smart_eye_sense_layout"));
    // A missing layout, child or option is stored as false: with three options on the layout,
    // elements 3 and 4 are written as false. Elements past the fifth in the file are left alone.
    for (int i = 0; i < kSenseCount; ++i) {
        bool selected = false;
        if (senses != nullptr && i < senses->GetCount()) {
            const auto* option = dynamic_cast<const dui::COptionUI*>(senses->GetItemAt(i));
            selected = option != nullptr && option->IsSelected();
        }
        Json::Value& element = profile::JsonMutableAt(sense, static_cast<Json::ArrayIndex>(i));
        profile::JsonMutableMember(element, "SenseFlags") = selected;
    }
    file.WriteJson(SettingsPath().view(), document);
}

dui::CDuiString CSmartEyesWnd::SettingsPath() const {
    // No separator is added between the two parts, so the folder text has to end with one.
    return ui::GetUserDataFolder() + u"velmo_special_gm.config";
}

dui::CControlUI* CSmartEyesWnd::Find(const char16_t* name) const {
    return m_pm.FindControl(name);
}

// A check box is also an option in this control library, so the cast serves both; a missing
// control or one of another kind reads as not selected.
bool CSmartEyesWnd::IsSelected(const char16_t* name) const {
    const auto* option = dynamic_cast<const dui::COptionUI*>(Find(name));
    return option != nullptr && option->IsSelected();
}

// A name the skin does not contain is ignored, so the callers need no check of their own; Show
// works the same way.
void CSmartEyesWnd::SetEnabled(const char16_t* name, bool enabled) {
    if (dui::CControlUI* control = Find(name))
        control->SetEnabled(enabled);
}

void CSmartEyesWnd::Show(const char16_t* name, bool visible) {
    if (dui::CControlUI* control = Find(name))
        control->SetVisible(visible);
}

}  // namespace smarteyes
