// The device settings window's frame: set-up, initialisation, routing of notifications and
// messages, and the OK and close paths.
#include "editor/device_set_wnd.h"

#include <algorithm>
#include <memory>

#include "editor/control_names.h"
#include "editor/hook_mode.h"
#include "editor/hook_records.h"
#include "platform/dui/controls/combo.h"
#include "platform/dui/controls/edit.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/controls/menu.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "platform/win/constants.h"
#include "platform/win/registered_message.h"
#include "platform/win/window.h"
#include "profile/json_file.h"
#include "profile/json_value_access.h"
#include "profile/profile_document.h"
#include "ui/dialog_dpi.h"
#include "ui/msg_wnd.h"
#include "ui/user_data_folder.h"

namespace editor {
namespace {

// Runs the frame of a modal device editor: it takes its target before the modal run, reads the
// profile from disk at window initialisation, and turns on the pages named by the page flags.
// Notifications go first to the lighting and game-mode pages in use, then by type and control name
// to the key, macro and menu handlers. Hook events arrive as window messages and reach the
// recorder only for the mode running. m_bProfileRead gates the saves on closing, and m_bClosing
// keeps OK and the other ways of closing from both running their endings.
constexpr LPCTSTR kPageOptions[] = {u"button_select_option", u"macro_select_option",
                                    u"light_select_option", u"game_select_option"};
// A keyboard has no DPI and no fire key: the four DPI functions (cycle, up, down, shift with its
// value), the fire key and the special fire key are mouse functions.
constexpr LPCTSTR kKeyboardHidden[] = {
    u"check_function_10",  u"check_function_11", u"check_function_12", u"check_function_13",
    u"key_DPI_shift_edit", u"check_function_5",  u"check_function_42"};
// The special fire key, which only one mouse has.
constexpr LPCTSTR kSpecialFireKey = u"check_function_42";
// Pages of "device_funtion_select".
constexpr int kTabWholeLighting = 2;
constexpr int kTabGameModes = 3;
// Opened in place of kTabWholeLighting when lighting is the sole page and m_bWholeDevice is false.
constexpr int kTabZoneLighting = 4;

}  // namespace

// The action menu is a window of its own, so one still open is destroyed here. IsOpen is asked
// first, so GetHWND is called just on a menu that still counts as open.
CVelmoDeviceSetWnd::~CVelmoDeviceSetWnd() {
    m_DeviceHook.StopHook();
    if (m_pActionMenu != nullptr && dui::CMenuWnd::IsOpen(m_pActionMenu))
        win::DestroyWindow(m_pActionMenu->GetHWND());
}

void CVelmoDeviceSetWnd::SetEditTarget(const win::BYTE* zones, int count, win::WORD pageFlags,
                                       const Json::Value& profile, const CDuiString& path,
                                       win::WORD keyIndex, int deviceKind, int dpi) {
    m_wPageFlags = pageFlags;
    // Cleared before the copy, so zones past the given count read as 0.
    m_ZoneMask.fill(0);
    if (zones != nullptr && count > 0) {
        // The mask holds 512 zones; more would be written past it.
        m_nZoneCount = std::min(count, kMaxZones);
        std::copy_n(zones, m_nZoneCount, m_ZoneMask.begin());
        // Marks of {1, 1, 1} give true and {1, 0, 1} give false; a byte other than 1 counts as
        // unmarked. Without zones the member keeps its initial true.
        m_bWholeDevice = std::all_of(m_ZoneMask.begin(), m_ZoneMask.begin() + m_nZoneCount,
                                     [](win::BYTE b) { return b == 1; });
    }
    m_ProfileDoc = profile;
    m_strProfilePath = path;
    m_wKeyIndex = keyIndex;
    m_nDeviceKind = deviceKind;
    // Kinds 1 to 5 map to profile indices 0 to 4, so kind 3 gives index 2. A kind outside that
    // range falls back to index 0.
    m_nDeviceIndex = deviceKind >= 1 && deviceKind <= 5 ? deviceKind - 1 : 0;
    // A DPI that IsAcceptedDpi refuses becomes 96. When m_nDpi already holds the requested value,
    // m_pm is left alone.
    if (dpi != m_nDpi) {
        m_nDpi = ui::IsAcceptedDpi(dpi) ? dpi : 96;
        m_pm.SetDPI(m_nDpi);
    }
}

void CVelmoDeviceSetWnd::SetLightEditTarget(const std::vector<win::BYTE>& zones,
                                            win::WORD pageFlags, const Json::Value& profile,
                                            const CDuiString& path, win::WORD keyIndex,
                                            int deviceKind, int lightIndex, int dpi) {
    SetEditTarget(zones.data(), static_cast<int>(zones.size()), pageFlags, profile, path, keyIndex,
                  deviceKind, dpi);
    // Must come after SetEditTarget, which has just derived an index from the kind; the caller's
    // index replaces it.
    m_nDeviceIndex = lightIndex;
}

// Has to run before OnWindowInit, which reads the ids when it chooses the functions to show.
void CVelmoDeviceSetWnd::SetDeviceUsbIds(win::WORD vendorId, win::WORD productId) {
    m_wVendorId = vendorId;
    m_wProductId = productId;
}

void CVelmoDeviceSetWnd::InitWindow() {
    const LPCTSTR tips[] = {u"BUTTON", u"MACRO", u"LIGHTING"};
    // There are three tips for four options, so the loop stops before the game-mode option, which
    // gets none.
    for (int i = 0; i < 3; ++i) {
        if (dui::CControlUI* option = Find(kPageOptions[i]))
            option->SetToolTip(tips[i]);
    }
    Show(u"macro_name_edit", false);
    // The page options start hidden and disabled. OnWindowInit then turns on those that the page
    // flags name, so a page not asked for cannot be reached through its option.
    for (LPCTSTR name : kPageOptions) {
        if (dui::CControlUI* option = Find(name)) {
            option->SetEnabled(false);
            option->SetVisible(false);
        }
    }
    if (auto* dpi = dynamic_cast<dui::CEditUI*>(Find(u"key_DPI_shift_edit"))) {
        dpi->SetMaxNum(kDpiShiftMax);
        dpi->SetMinNum(kDpiShiftMin);
    }
}

void CVelmoDeviceSetWnd::Notify(dui::TNotifyUI& msg) {
    // A page sees notifications only when its flag is set, and returning true means it has
    // consumed the message, so the handlers below don't run. The lighting page is asked before the
    // game-mode page.
    if ((m_wPageFlags & kPageLighting) != 0 && m_LightPage.Notify(msg))
        return;
    if ((m_wPageFlags & kPageGameModes) != 0 && m_GameModePage.Notify(msg))
        return;
    const CDuiString& type = msg.sType;
    if (Is(type, u"windowinit"))
        OnWindowInit();
    else if (Is(type, u"click"))
        OnClick(msg);
    else if (Is(type, u"selectchanged"))
        OnSelectChanged(msg);
    else if (Is(type, u"checkclick"))
        OnCheckClick(msg);
    else if (Is(type, u"itemselect"))
        OnItemSelect(msg);
    else if (Is(type, u"textchanged"))
        OnTextChanged(msg);
    else if (Is(type, u"killfocus"))
        OnKillFocus(msg);
    else if (Is(type, u"return"))
        OnReturn(msg);
    else if (Is(type, u"menu") || Is(type, u"itemactivate"))
        ShowActionMenu(msg);
}

// Loads the profile and the macro library, then sets up the pages in the order keys, lighting,
// game modes. Two failures end it early with Close(0): an unreadable profile and a game-mode page
// that cannot initialise.
void CVelmoDeviceSetWnd::OnWindowInit() {
    if (dui::CControlUI* edit = Find(u"macro_name_edit"))
        edit->SetToolTip(u"message_text_14");
    if (auto* smart = dynamic_cast<dui::CEditUI*>(Find(u"smart_key_edit"))) {
        smart->SetMinNum(kSmartCountMin);
        smart->SetMaxNum(kSmartCountMax);
    }
    m_strMacroConfigPath = ui::GetUserDataFolder() + u"velmo_macro.config";

    const profile::CJsonFile file;
    // What the file holds now replaces the document that SetEditTarget stored, so the caller's
    // copy is not what the pages show.
    m_ProfileDoc = file.ReadJson(m_strProfilePath.view());
    if (m_ProfileDoc.isNull()) {
        // Nothing can be shown or saved without the profile: say so and end here.
        ui::ShowMsgWnd(m_hWnd, u"", u"device_set_profile_error_text", m_nDpi, 1,
                       ui::MSGWND_CONFIRM);
        // m_bProfileRead is still false here, so OnClose skips its lighting and macro steps and
        // writes nothing over files that were never loaded.
        Close(0);
        return;
    }
    m_bProfileRead = true;
    // An index of kNoKey (126) or above names no key, and the three assignment records then keep
    // their initial values.
    if (m_wKeyIndex < kNoKey) {
        const Json::Value& key =
            profile::ProfileKeyEntry(m_ProfileDoc, m_nDeviceIndex, m_wKeyIndex);
        m_CurAssign = KeyFunctionRecord::FromCode(profile::JsonGetInt(key, "Assignment"));
        // The new assignment starts out equal to the current one, so a page left alone has the
        // key's own code to keep.
        m_NewAssign = m_CurAssign;
        m_DefAssign = KeyFunctionRecord::FromCode(profile::JsonGetInt(key, "DefaultAssignment"));
    }
    if (m_nDeviceKind == 1) {
        for (LPCTSTR name : kKeyboardHidden)
            Show(name, false);
    }
    if (m_wVendorId != 0x3938 && m_wProductId != 0x1172)
        Show(kSpecialFireKey, false);

    m_MacroConfig = file.ReadJsonForUpdate(m_strMacroConfigPath.view());
    SetEditNumber(u"macro_fixed_time_edit", static_cast<int>(m_nFixedDelay));
    const Json::Value macros = profile::JsonMember(m_MacroConfig, "MacroInfo");

    if ((m_wPageFlags & kPageKeys) != 0) {
        for (LPCTSTR name : {u"button_select_option", u"macro_select_option"}) {
            if (dui::CControlUI* option = Find(name)) {
                option->SetEnabled(true);
                option->SetVisible(true);
            }
        }
        FillMacroNameList(macros);
        // A key on its default shows the layout's first page, except on a mouse.
        if (!(IsDefaultAssignment() && m_nDeviceKind != 2))
            SetupKeyPage();
    }
    auto* pages = dynamic_cast<dui::CTabLayoutUI*>(Find(u"device_funtion_select"));
    if ((m_wPageFlags & kPageLighting) != 0) {
        // The page needs its target before SetupLightPage fills it from the profile. It is handed
        // m_ZoneMask's storage together with the count, of which at most kMaxZones entries are in
        // use.
        m_LightPage.SetTarget(m_hWnd, m_nDeviceKind, m_nDeviceIndex, m_bWholeDevice,
                              m_ZoneMask.data(), m_nZoneCount, m_strProfilePath, m_nDpi);
        m_LightPage.SetupLightPage(m_ProfileDoc);
        if (auto* option = dynamic_cast<dui::COptionUI*>(Find(u"light_select_option"))) {
            option->SetEnabled(true);
            option->SetVisible(true);
            // An equality test, not a bit test: the window jumps to lighting only when that is the
            // sole page. With flags 3 (keys and lighting) the option is enabled but not selected
            // here.
            if (m_wPageFlags == kPageLighting) {
                option->Selected(true, true);
                if (pages != nullptr)
                    pages->SelectItem(m_bWholeDevice ? kTabWholeLighting : kTabZoneLighting);
            }
        }
    }
    if ((m_wPageFlags & kPageGameModes) != 0) {
        // Without a game-mode list there is nothing to show: the window closes.
        if (!m_GameModePage.Init(m_pm, m_hWnd, m_nDpi, 0)) {
            // The profile has been read by now, so unlike the earlier Close(0) this one still lets
            // OnClose save the macro list when the key page is on.
            Close(0);
            return;
        }
        if (auto* option = dynamic_cast<dui::COptionUI*>(Find(u"game_select_option"))) {
            option->SetEnabled(true);
            option->SetVisible(true);
            // As with lighting, the page is selected only when it is the sole one; flags 6 would
            // just enable its option.
            if (m_wPageFlags == kPageGameModes) {
                option->Selected(true, true);
                if (pages != nullptr)
                    pages->SelectItem(kTabGameModes);
            }
        }
    }
}

// Picks the action by the sender's control name; a name not listed does nothing. The close button
// ends the modal run with 0, while OkPath ends it with 1, which is how the opener's caller tells
// them apart.
void CVelmoDeviceSetWnd::OnClick(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return;
    const CDuiString name = msg.pSender->GetName();
    if (Is(name, u"closebtn"))
        Close(0);
    else if (Is(name, u"Okbtn"))
        OkPath();
    else if (Is(name, u"minbtn"))
        SendMessage(win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
    else if (Is(name, u"maxbtn"))
        SendMessage(win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
    else if (Is(name, u"restorebtn"))
        SendMessage(win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
    else if (Is(name, u"Star_redio_macro_btn"))
        StartRecording(HOOK_KEY_KBMACRO,
                       IsOptionSelected(u"macro_fixed_time_check") ? DELAY_FIXED : DELAY_RECORDED);
    else if (Is(name, u"Stop_redio_macro_btn"))
        StopRecording();
    else if (Is(name, u"save_macro_action_btn"))
        SaveMacroActions();
    else if (Is(name, u"sub_macro_action_btn"))
        RemoveSelectedAction();
    else if (Is(name, u"clean_macro_action_btn"))
        ClearActions();
    else if (Is(name, u"add_macro_name"))
        BeginAddMacro();
    else if (Is(name, u"sub_macro_name"))
        DeleteMacro();
    else if (Is(name, u"edit_macro_name"))
        BeginRenameMacro();
}

void CVelmoDeviceSetWnd::OkPath() {
    if (m_bClosing)
        return;
    // Ends a running capture first, so the saves below work on a finished recording.
    StopRecording();
    if ((m_wPageFlags & kPageKeys) != 0 && m_bProfileRead) {
        SaveKeyAssignment();
        SaveMacroList();
    }
    if ((m_wPageFlags & kPageLighting) != 0 && m_bProfileRead)
        m_LightPage.Save();
    // Set before Close, because OnClose would otherwise take this for a cancel and repeat the
    // macro save and the lighting page's leave step.
    m_bClosing = true;
    m_DeviceHook.StopHook();
    Close(1);
}

win::LRESULT CVelmoDeviceSetWnd::OnClose(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                         win::BOOL& bHandled) {
    // The close button, Escape and the window manager's close all end here. OK has done its
    // saves already; the others keep only the macro library.
    if (!m_bClosing) {
        StopRecording();
        // Set ahead of the calls below, so a second close message arriving during them goes
        // straight to the base class instead of starting the saves again.
        m_bClosing = true;
        m_DeviceHook.StopHook();
        // The lighting page gets its leave step here rather than Save, and SaveKeyAssignment is
        // not called at all, so a changed key function is dropped.
        if ((m_wPageFlags & kPageLighting) != 0 && m_bProfileRead)
            m_LightPage.ConfirmLeaveEffect();
        if ((m_wPageFlags & kPageKeys) != 0 && m_bProfileRead)
            SaveMacroList();
    }
    return WindowImplBase::OnClose(uMsg, wParam, lParam, bHandled);
}

win::LRESULT CVelmoDeviceSetWnd::OnSysCommand(win::UINT uMsg, win::WPARAM wParam,
                                              win::LPARAM lParam, win::BOOL& bHandled) {
    // A system close is the window's own close, never the program's end.
    if ((wParam & 0xFFF0) == win::SC_CLOSE) {
        // Windows uses the low four bits of wParam internally, hence the mask above: 0xF063
        // becomes 0xF060, which is SC_CLOSE. Marking the message handled keeps it from the base
        // class.
        Close(0);
        bHandled = win::TRUE;
        return 0;
    }
    return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
}

win::LRESULT CVelmoDeviceSetWnd::HandleCustomMessage(win::UINT uMsg, win::WPARAM wParam,
                                                     win::LPARAM lParam, win::BOOL& bHandled) {
    // Stays false except for the menu click, so the other messages looked at here, timers
    // included, still go on to further handling.
    bHandled = win::FALSE;
    if (uMsg == win::WM_TIMER) {
        OnTimer(wParam);
        return 0;
    }
    if (uMsg == dui::WM_MENUCLICK) {
        // The record belongs to the receiver.
        const std::unique_ptr<dui::MenuCmd> command(reinterpret_cast<dui::MenuCmd*>(wParam));
        if (command != nullptr)
            OnMenuCommand(command->szName);
        bHandled = win::TRUE;
        return 0;
    }
    // Tested ahead of the lParam check below, so losing the capture ends the recording whatever
    // lParam holds.
    if (uMsg == HookCaptureLostMessage()) {
        StopRecording();
        return 0;
    }
    // Registered messages have numbers from 0xC000 up, so ordinary window messages leave here
    // before any hook message number is looked up. A hook event without an lParam is dropped too.
    if (lParam == 0 || uMsg < win::REGISTERED_MESSAGE_FIRST)
        return 0;
    if (uMsg == HookKeyMessage(HOOK_KEY_SINGLEKEY)) {
        OnSingleKeyMsg(wParam, lParam);
        return 0;
    }
    // Only the mode running takes events; a late message of an ended capture is dropped.
    for (const HookMode mode : {HOOK_KEY_KBMACRO, HOOK_KEY_KBMACROPREVIOUS, HOOK_KEY_KBMACROLATER,
                                HOOK_KEY_KBMACROSINGLE}) {
        // Returning even when the mode does not match is what drops a late event: the message is
        // recognised but not passed to the recorder.
        if (uMsg == HookKeyMessage(mode)) {
            if (m_nRecordingMode == mode)
                OnKbMacroMsg(mode, wParam, lParam);
            return 0;
        }
        if (uMsg == HookMouseMessage(mode)) {
            if (m_nRecordingMode == mode)
                OnMsMacroMsg(mode, wParam, lParam);
            return 0;
        }
    }
    return 0;
}

void CVelmoDeviceSetWnd::OnItemSelect(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return;
    if (Is(msg.pSender->GetName(), u"macro_stop_way_combo")) {
        // Selections made while the page is being filled are not the user's, and counting them
        // would make an untouched key look edited.
        if (!m_bSettingUp)
            m_bEdited = true;
        const auto* combo = dynamic_cast<dui::CComboUI*>(msg.pSender);
        // The repeat count belongs to the combo's fifth entry, index 4, and is hidden for the
        // others. A sender that is not a combo hides it as well.
        Show(u"macro_repeat_times", combo != nullptr && combo->GetCurSel() == 4);
    }
}

void CVelmoDeviceSetWnd::OnTextChanged(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return;
    const CDuiString name = msg.pSender->GetName();
    // Only these three edits feed m_bEdited here; the macro name, fixed delay and action delay do
    // not mark the key's assignment as changed.
    if (!m_bSettingUp && (Is(name, u"smart_key_edit") || Is(name, u"key_DPI_shift_edit") ||
                          Is(name, u"macro_repeat_time_edit")))
        m_bEdited = true;
    if (Is(name, u"macro_repeat_time_edit"))
        ClampEdit(u"macro_repeat_time_edit", kRepeatMin, kRepeatMax);
    else if (Is(name, u"macro_name_edit"))
        OnMacroNameChanged();
    else if (Is(name, u"macro_fixed_time_edit"))
        OnFixedDelayText(false);
    else if (Is(name, u"macro_delay"))
        SaveMacroActions();
}

void CVelmoDeviceSetWnd::OnReturn(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr || !Is(msg.pSender->GetName(), u"macro_name_edit"))
        return;
    // Enter confirms the name: a rename takes it, a new macro is added under it.
    if (m_bRenamingMacro)
        RenameMacro(m_nRenameMacroIndex);
    else if (m_bAddingMacro)
        SaveMacroActions();
}

// The DPI and smart-key numbers are clamped here and not on each text change, so a half-typed
// number is left alone until the user moves on. Losing focus also confirms a rename, but not a new
// macro's name, which OnReturn takes on Enter.
void CVelmoDeviceSetWnd::OnKillFocus(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return;
    const CDuiString name = msg.pSender->GetName();
    if (Is(name, u"key_DPI_shift_edit"))
        ClampEdit(u"key_DPI_shift_edit", kDpiShiftMin, kDpiShiftMax);
    else if (Is(name, u"smart_key_edit"))
        ClampEdit(u"smart_key_edit", kSmartCountMin, kSmartCountMax);
    else if (Is(name, u"macro_fixed_time_edit"))
        OnFixedDelayText(true);
    else if (Is(name, u"macro_name_edit") && m_bRenamingMacro)
        RenameMacro(m_nRenameMacroIndex);
}

void CVelmoDeviceSetWnd::Show(LPCTSTR name, bool visible) {
    if (dui::CControlUI* control = Find(name))
        control->SetVisible(visible);
}

void CVelmoDeviceSetWnd::SetText(LPCTSTR name, LPCTSTR text) {
    if (dui::CControlUI* control = Find(name))
        control->SetText(text);
}

void CVelmoDeviceSetWnd::SetOkTip(LPCTSTR key) {
    if (dui::CControlUI* ok = Find(u"Okbtn"))
        ok->SetToolTip(key);
}

// Reads the leading digits and stops at the first other character: "12a3" gives 12, while an empty
// text, "-5" or a missing control gives 0.
int CVelmoDeviceSetWnd::EditNumber(LPCTSTR name) const {
    const dui::CControlUI* edit = Find(name);
    if (edit == nullptr)
        return 0;
    long long value = 0;
    const CDuiString text = edit->GetText();
    for (char16_t c : text.view()) {
        if (c < u'0' || c > u'9')
            break;
        // Capped at 1,000,000,000 on every digit, so the product stays far inside long long
        // however long the text is, and the final cast fits an int.
        value = std::min<long long>(value * 10 + (c - u'0'), 1'000'000'000);
    }
    return static_cast<int>(value);
}

void CVelmoDeviceSetWnd::SetEditNumber(LPCTSTR name, int value) {
    SetText(name, dui::FormatString(u"%d", value));
}

void CVelmoDeviceSetWnd::ClampEdit(LPCTSTR name, int low, int high) {
    const dui::CControlUI* edit = Find(name);
    // An empty edit is left empty, so the user can clear it and type anew without a minimum
    // appearing at once.
    if (edit == nullptr || edit->GetText().IsEmpty())
        return;
    const int value = EditNumber(name);
    const int clamped = std::clamp(value, low, high);
    // Written only when the value changes: with limits 1 to 10, "25" becomes "10", while "7" is
    // left alone. This also ends the round from OnTextChanged, since a clamped number needs no
    // second correction.
    if (clamped != value)
        SetEditNumber(name, clamped);
}

}  // namespace editor
