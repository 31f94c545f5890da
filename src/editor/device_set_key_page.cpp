// The key page of the device settings window: showing the current function, the choices, the
// single-key capture and the saved assignment.
#include <algorithm>

#include "editor/control_names.h"
#include "editor/device_set_wnd.h"
#include "editor/hook_records.h"
#include "editor/key_scan_table.h"
#include "pages/key_name_table.h"
#include "platform/dui/controls/combo.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "profile/json_file.h"
#include "profile/json_value_access.h"
#include "profile/profile_document.h"

namespace editor {
namespace {

// Shows a key's assignment on the key page, follows the user's choices and writes the result to
// the profile. SetupKeyPage turns m_CurAssign into selected options and filled fields; the click,
// selection and captured-key handlers then gather changes in m_NewAssign and in the edited flags.
// SaveKeyAssignment has BuildAssignment combine these with the state of the controls and stores
// the code. m_CurAssign is the code as read, m_DefAssign the fallback. Selecting an option with
// notification runs OnSelectChanged, which resets other controls, so the order of such calls
// matters.
CDuiString Numbered(LPCTSTR prefix, int n) {
    return dui::FormatString(u"%s%d", prefix, n);
}

}  // namespace

bool CVelmoDeviceSetWnd::IsDefaultAssignment() const {
    return m_CurAssign.SameCode(m_DefAssign);
}

// Returns the number after the prefix, or -1 when the name has another prefix, no digits or
// something else behind it. "check_function_12" with "check_function_" gives 12, and the bare
// prefix gives -1. Callers also use it to test which group an option belongs to.
int CVelmoDeviceSetWnd::FunctionOption(const CDuiString& name, LPCTSTR prefix) const {
    const std::u16string_view text = name.view();
    const std::u16string_view head(prefix);
    if (text.size() <= head.size() ||
        CDuiString(text.substr(0, head.size())).CompareNoCase(prefix) != 0)
        return -1;
    int n = 0;
    for (char16_t c : text.substr(head.size())) {
        // The bound is tested before the multiplication, so n never exceeds 1000 * 10 + 9 = 10009
        // and cannot overflow.
        if (c < u'0' || c > u'9' || n > 1000)
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

bool CVelmoDeviceSetWnd::IsOptionSelected(LPCTSTR name) const {
    const auto* option = dynamic_cast<const dui::COptionUI*>(Find(name));
    // A control that is absent or is no option counts as not selected.
    return option != nullptr && option->IsSelected();
}

void CVelmoDeviceSetWnd::SelectFunction(int n, bool notify) {
    if (auto* option = dynamic_cast<dui::COptionUI*>(Find(Numbered(u"check_function_", n))))
        option->Selected(true, notify);
}

void CVelmoDeviceSetWnd::SelectComKey(int n, bool notify) {
    if (auto* option = dynamic_cast<dui::COptionUI*>(Find(Numbered(u"check_com_key_", n))))
        option->Selected(true, notify);
}

void CVelmoDeviceSetWnd::UncheckComKeys() {
    for (int k = 0; k < kComKeyCount; ++k) {
        if (auto* option = dynamic_cast<dui::COptionUI*>(Find(Numbered(u"check_com_key_", k))))
            option->Selected(false, false);
    }
}

void CVelmoDeviceSetWnd::ClearKeyName() {
    SetText(u"com_kbNormalkey_edit", u"");
}

void CVelmoDeviceSetWnd::SetHookCapture(bool start) {
    if (start)
        m_DeviceHook.StartHook(HOOK_KEY_SINGLEKEY, m_hWnd, true, true);
    else
        m_DeviceHook.StopHook();
}

void CVelmoDeviceSetWnd::SetupKeyPage() {
    const KeyPageView view = ViewForCode(m_CurAssign);
    // While this is set, the function, modifier and page branches of OnSelectChanged do not mark
    // an edit. Without it, merely showing an assignment would make BuildAssignment rebuild it from
    // the boxes.
    m_bSettingUp = true;
    if (view.macro) {
        if (auto* option = dynamic_cast<dui::COptionUI*>(Find(u"macro_select_option")))
            option->Selected(true, true);
        if (auto* pages = dynamic_cast<dui::CTabLayoutUI*>(Find(u"device_funtion_select")))
            pages->SelectItem(1);
        m_nKeyPageMode = 1;
        if (auto* row =
                dynamic_cast<dui::COptionUI*>(Find(Numbered(u"macro_name_check_", view.macroRow))))
            row->Selected(true, true);
        if (auto* combo = dynamic_cast<dui::CComboUI*>(Find(u"macro_stop_way_combo")))
            combo->SelectItem(view.stopWay);
        // A negative repeat means the view has no count to show.
        if (view.repeat >= 0)
            SetEditNumber(u"macro_repeat_time_edit", view.repeat);
    } else if (view.function >= 0) {
        if (view.functionTab >= 0) {
            const LPCTSTR kind =
                view.functionTab == 1 ? u"key_multimedia_select" : u"key_office_select";
            if (auto* option = dynamic_cast<dui::COptionUI*>(Find(kind)))
                option->Selected(true, true);
            if (auto* tabs = dynamic_cast<dui::CTabLayoutUI*>(Find(u"device_keyfuntion_select")))
                tabs->SelectItem(view.functionTab);
        }
        // This must come before the modifier and the key name: for the keyboard function, the
        // notification selects modifier 0 and clears the name and m_NewAssign.byParam2.
        SelectFunction(view.function, true);
        if (view.comKey >= 0)
            SelectComKey(view.comKey, true);
        if (view.keyNameRow >= 0) {
            const auto& row = pages::g_KeyNameTable[static_cast<std::size_t>(view.keyNameRow)];
            SetText(u"com_kbNormalkey_edit", LanguageText(row.pszName));
            // Put back here because the notifications above may have zeroed it. The low byte of
            // the row's code is the key.
            m_NewAssign.byParam2 = static_cast<win::BYTE>(row.dwCode & 0xFF);
        }
        if (view.number >= 0) {
            SetEditNumber(
                view.function == kFunctionSmartKey ? u"smart_key_edit" : u"key_DPI_shift_edit",
                view.number);
        }
    }
    m_bSettingUp = false;
}

void CVelmoDeviceSetWnd::OnCheckClick(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return;
    const CDuiString name = msg.pSender->GetName();
    const auto* option = dynamic_cast<const dui::COptionUI*>(msg.pSender);
    const bool selected = option != nullptr && option->IsSelected();
    // Set even when the clicked option is already selected, before the early returns below.
    if (FunctionOption(name, u"check_function_") >= 0 ||
        FunctionOption(name, u"check_com_key_") >= 0 ||
        FunctionOption(name, u"macro_name_check_") >= 0)
        m_bEdited = true;
    if (const int n = FunctionOption(name, u"check_function_"); n >= 0) {
        if (selected)
            return;
        if (n == kFunctionKeyboardKey) {
            SetHookCapture(false);
            UncheckComKeys();
            ClearKeyName();
        } else if (n == kFunctionSmartKey) {
            SetText(u"smart_key_edit", u"");
        } else if (n == kFunctionDpiShift) {
            SetText(u"key_DPI_shift_edit", u"");
        }
    } else if (FunctionOption(name, u"check_com_key_") >= 0) {
        if (selected)
            return;
        // Tells BuildAssignment to take the modifier from the boxes and no longer from the code as
        // read.
        m_bComboEdited = true;
        SetHookCapture(false);
        if (auto* keyboard = dynamic_cast<dui::COptionUI*>(
                Find(Numbered(u"check_function_", kFunctionKeyboardKey))))
            keyboard->Selected(false, false);
        ClearKeyName();
    }
}

void CVelmoDeviceSetWnd::OnSelectChanged(dui::TNotifyUI& msg) {
    const auto* option = dynamic_cast<const dui::COptionUI*>(msg.pSender);
    if (option == nullptr)
        return;
    const CDuiString name = option->GetName();
    // Handled ahead of the test for a selected option, because clearing this box changes the rule
    // as well.
    if (Is(name, u"macro_fixed_time_check")) {
        // Also during a recording: the following events take the new rule.
        m_nDelayMode = option->IsSelected() ? DELAY_FIXED : DELAY_RECORDED;
        return;
    }
    if (!option->IsSelected())
        return;  // the group's deselections
    if (FunctionOption(name, u"macro_name_check_") >= 0) {
        OnMacroSelected();
        return;
    }
    if (const int n = FunctionOption(name, u"check_function_"); n >= 0) {
        if (!m_bSettingUp)
            m_bComboEdited = true;
        // Whatever function was chosen, the old capture ends here; only the keyboard function
        // starts it again.
        SetHookCapture(false);
        if (n == kFunctionKeyboardKey) {
            m_NewAssign.byParam2 = 0;
            // The notification runs the modifier branch below, which starts the capture as well;
            // the later start simply replaces it.
            SelectComKey(0, true);
            ClearKeyName();
            SetHookCapture(true);
        } else {
            if (n == kFunctionSmartKey)
                SetEditNumber(u"smart_key_edit", m_CurAssign.byParam2);
            // The value is split over two bytes, the high one in byParam2: 3 and 232 show as 3 *
            // 256 + 232 = 1000. Codes of another type hold something else there, hence the type
            // test.
            if (n == kFunctionDpiShift && m_CurAssign.byType == kTypeDpiShift)
                SetEditNumber(u"key_DPI_shift_edit",
                              m_CurAssign.byParam2 * 256 + m_CurAssign.byParam1);
            UncheckComKeys();
            ClearKeyName();
        }
        // BuildAssignment picks its case by this number.
        m_NewAssign.wIndex = static_cast<win::WORD>(n);
    } else if (const int k = FunctionOption(name, u"check_com_key_"); k >= 0) {
        if (!m_bSettingUp)
            m_bComboEdited = true;
        SetHookCapture(true);
        // Selected without notification: the function branch would otherwise select modifier 0
        // again and undo the choice just made.
        SelectFunction(kFunctionKeyboardKey, false);
        m_NewAssign.wIndex = kFunctionKeyboardKey;
        // Under another type byParam2 is no key, so it must not be carried over. For a keyboard
        // code it stays, and a change of modifier keeps the key.
        if (m_NewAssign.byType != kTypeKeyboard) {
            m_NewAssign.byParam2 = 0;
            ClearKeyName();
        }
        m_CurAssign.wIndex = static_cast<win::WORD>(k);
    } else if (Is(name, u"button_select_option")) {
        if (!m_bSettingUp)
            m_bEdited = true;
        m_nKeyPageMode = 0;
        // Coming back from the macro page, the capture resumes only if the keyboard function is
        // the one selected; otherwise typed keys would be withheld for nothing.
        SetHookCapture(IsOptionSelected(Numbered(u"check_function_", kFunctionKeyboardKey)));
        SetOkTip(u"confirm_text");
    } else if (Is(name, u"macro_select_option")) {
        if (!m_bSettingUp)
            m_bEdited = true;
        // From here on BuildAssignment takes the macro branch, until the button page is chosen
        // again.
        m_nKeyPageMode = 1;
        SetHookCapture(false);
        SetOkTip(u"Assign_Macro_text");
        LoadSelectedMacro();
    } else if (Is(name, u"light_select_option") || Is(name, u"game_select_option")) {
        SetHookCapture(false);
    }
}

void CVelmoDeviceSetWnd::OnSingleKeyMsg(win::WPARAM, win::LPARAM lParam) {
    // Copied, because lParam points to a record that the sending hook keeps only for the length of
    // the send.
    const KBDLLHOOKSTRUCT key = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    // The modifiers come from the boxes, never from the capture.
    const int row =
        FindKeyScanRow(key.scanCode, (key.flags & win::LLKHF_EXTENDED) != 0, kFirstPlainKeyRow);
    // A key without a table row is ignored, and the key shown before stays.
    if (row < 0)
        return;
    const auto& name = pages::g_KeyNameTable[static_cast<std::size_t>(row)];
    // The upper half of a row's code is its type; rows of other types have no place in a keyboard
    // assignment.
    if ((name.dwCode >> 16) != kTypeKeyboard)
        return;
    SetText(u"com_kbNormalkey_edit", LanguageText(name.pszName));
    m_NewAssign.byParam2 = static_cast<win::BYTE>(name.dwCode & 0xFF);
    m_bKeyCaptured = true;
    m_bEdited = true;
}

// Works out the code to save without changing the profile. An unedited page gives back the current
// code; after that the page mode, then the chosen function, decides. Choices that lead to no
// usable code fall back to the default.
KeyFunctionRecord CVelmoDeviceSetWnd::BuildAssignment() {
    if (!m_bEdited)
        return m_CurAssign;
    KeyFunctionRecord code = m_NewAssign;
    if (m_nKeyPageMode == 1) {
        const int row = SelectedMacroRow();
        if (row < 0) {
            // A key that played a macro falls back to its default without one.
            const bool wasMacro =
                m_CurAssign.byType == kTypeMacro || m_CurAssign.byType == kTypeMacroRepeat;
            return wasMacro ? m_DefAssign : m_CurAssign;
        }
        const auto* combo = dynamic_cast<const dui::CComboUI*>(Find(u"macro_stop_way_combo"));
        // A missing combo or one without a selection (-1) counts as way 0.
        const int way = combo != nullptr ? std::max(combo->GetCurSel(), 0) : 0;
        code.byParam1 = static_cast<win::BYTE>(row);
        // Way 4 has its own type and stores the repeat count, clamped before it is cut to a byte.
        // The other ways share one type and store their own number: way 2 gives byParam2 = 2.
        if (way == 4) {
            code.byType = kTypeMacroRepeat;
            code.byParam2 = static_cast<win::BYTE>(
                std::clamp(EditNumber(u"macro_repeat_time_edit"), kRepeatMin, kRepeatMax));
        } else {
            code.byType = kTypeMacro;
            code.byParam2 = static_cast<win::BYTE>(way);
        }
        return code;
    }

    const int n = m_NewAssign.wIndex;
    // The remembered function counts only while its option is still selected.
    if (!IsOptionSelected(Numbered(u"check_function_", n)))
        return m_DefAssign;
    if (n == kFunctionKeyboardKey) {
        const bool wasKeyboard = m_CurAssign.byType == kTypeKeyboard;
        // Untouched, the code stays exactly as read: right-hand and combined modifiers have no
        // box of their own and would be lost if rebuilt from the boxes.
        if (wasKeyboard && !m_bComboEdited && !m_bKeyCaptured)
            return m_CurAssign;
        code.byType = kTypeKeyboard;
        // Only the key was replaced, so the modifiers are kept as read, including those no box can
        // show.
        if (wasKeyboard && !m_bComboEdited) {
            code.byParam1 = m_CurAssign.byParam1;
        } else {
            for (int k = 0; k < kComKeyCount; ++k) {
                if (IsOptionSelected(Numbered(u"check_com_key_", k))) {
                    // Box 0 stands for no modifier and box k for bit k - 1, so boxes 1, 2, 3 and 4
                    // give 1, 2, 4 and 8. The first selected box wins, so a rebuilt code has at
                    // most one modifier.
                    code.byParam1 = static_cast<win::BYTE>(k == 0 ? 0 : 1 << (k - 1));
                    break;
                }
            }
        }
        // Neither a modifier nor a key leaves nothing to send, so the default is used.
        if (code.byParam1 == 0 && code.byParam2 == 0)
            return m_DefAssign;
        return code;
    }
    if (n == kFunctionSmartKey) {
        const int count = std::clamp(EditNumber(u"smart_key_edit"), kSmartCountMin, kSmartCountMax);
        return {static_cast<win::WORD>(n), kTypeSmart, 2, static_cast<win::BYTE>(count)};
    }
    if (n == kFunctionDpiShift) {
        const int value = std::clamp(EditNumber(u"key_DPI_shift_edit"), kDpiShiftMin, kDpiShiftMax);
        // The clamped number goes back into the field, so the page shows what is saved.
        SetEditNumber(u"key_DPI_shift_edit", value);
        // Low byte first, the reverse of the sum in OnSelectChanged: 1000 splits into 232 and 3.
        return {static_cast<win::WORD>(n), kTypeDpiShift, static_cast<win::BYTE>(value & 0xFF),
                static_cast<win::BYTE>(value >> 8)};
    }
    // The remaining functions have fixed codes, looked up by number; an unknown number ends in the
    // default.
    if (const KeyFunctionRecord* row = FunctionRecord(n))
        return *row;
    return m_DefAssign;
}

void CVelmoDeviceSetWnd::SaveKeyAssignment() {
    if (m_wKeyIndex >= kNoKey)
        return;
    // Built before the file is read, so m_NewAssign holds the result even when nothing gets
    // written.
    m_NewAssign = BuildAssignment();
    const profile::CJsonFile file;
    Json::Value document = file.ReadJson(m_strProfilePath.view());
    // A profile that yields no document is left alone and not replaced by a nearly empty one.
    if (document.isNull())
        return;
    // Only an existing key entry is written: an index past the device's keys adds none.
    if (!profile::ProfileKeyEntry(document, m_nDeviceIndex, m_wKeyIndex).isObject())
        return;
    Json::Value* node = profile::MutableProfileDeviceNode(document, m_nDeviceIndex);
    Json::Value& key =
        profile::JsonMutableAt(profile::JsonMutableMember(*node, "KeyList"), m_wKeyIndex);
    // Just this member changes; the rest of the document, read afresh above, is written back with
    // it.
    profile::JsonMutableMember(key, "Assignment") = m_NewAssign.Code();
    file.WriteJson(m_strProfilePath.view(), document);
}

}  // namespace editor
