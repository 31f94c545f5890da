// The calibration window: its profile rows, the calibration's three states and the saving of
// the profile list into the game mode's profile file.
#include "editor/mouse_correct_wnd.h"

#include "device/window_messages.h"
#include "editor/control_names.h"
#include "platform/dui/button.h"
#include "platform/dui/controls/gif_anim.h"
#include "platform/dui/controls/list_elements.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/trace.h"
#include "platform/win/window.h"
#include "profile/json_file.h"
#include "profile/json_styled_text.h"
#include "profile/json_value_access.h"
#include "profile/profile_document.h"
#include "profile/text_conversion.h"
#include "ui/dialog_dpi.h"
#include "ui/msg_wnd.h"

namespace editor {
namespace {

// The mouse's node in a profile.
constexpr int kMouseNode = 1;

// The name must be longer than the prefix, so "correct_name_btn_" without a number after it does
// not match. Letter case is ignored.
bool StartsWith(const CDuiString& name, std::u16string_view prefix) {
    return name.view().size() > prefix.size() &&
           dui::EqualsNoCase(name.view().substr(0, prefix.size()), prefix);
}

// Each failure gives a null value: no check, no data, text that does not parse, or JSON that is no
// object. Callers therefore test isObject() and nothing else.
Json::Value RowData(const dui::CControlUI* check) {
    Json::Value record;
    if (check == nullptr || check->GetUserData().IsEmpty() ||
        !profile::ParseJsonText(check->GetUserData().ToUtf8(), record) || !record.isObject())
        return Json::Value();
    return record;
}

// Relies on AppendRow adding the check as the row's first child. A null row gives null, so the
// result of AppendRow or GetItemAt can be passed straight in.
dui::COptionUI* RowCheck(dui::CControlUI* row) {
    auto* container = dynamic_cast<dui::CContainerUI*>(row);
    return container != nullptr && container->GetCount() > 0
               ? dynamic_cast<dui::COptionUI*>(container->GetItemAt(0))
               : nullptr;
}

}  // namespace

void CVelmoMoueseCorrectWnd::SetCorrectTarget(const Json::Value& profile, const CDuiString& path,
                                              int dpi) {
    m_jsonProfile = profile;
    m_strProfilePath = path;
    // The profile and path are already stored at this point; an unchanged DPI only skips the
    // update of the paint manager.
    if (dpi == m_nDpi)
        return;
    if (ui::IsAcceptedDpi(dpi)) {
        m_nDpi = dpi;
    } else {
        win::Trace("MOUSE_CORRECT_WND DPI SET ERROR");
        // A DPI that is not accepted falls back to 96, which is then also the value handed to the
        // message boxes.
        m_nDpi = 96;
    }
    m_pm.SetDPI(m_nDpi);
}

void CVelmoMoueseCorrectWnd::InitWindow() {}

void CVelmoMoueseCorrectWnd::Notify(dui::TNotifyUI& msg) {
    const CDuiString& type = msg.sType;
    if (Is(type, u"windowinit"))
        LoadCorrectProfiles();
    else if (Is(type, u"click"))
        OnClick(msg);
    else if (Is(type, u"selectchanged"))
        OnSelectChanged(msg);
    else if (Is(type, u"textchanged"))
        OnTextChanged(msg);
}

// Adds the controls of one row and returns null when the window has no list. The row's record is
// not attached here: the callers do that themselves, because the order of attaching and selecting
// differs between loading and adding.
dui::CControlUI* CVelmoMoueseCorrectWnd::AppendRow(const Json::Value& profile) {
    auto* list = dynamic_cast<dui::IContainerUI*>(Find(u"correct_name_list"));
    if (list == nullptr)
        return nullptr;
    // Keeps control names unique after deletions. With rows 0, 1 and 2 added and row 1 removed,
    // the list counts 2 but the counter says 3, so the new row is 3 and does not clash with the
    // existing row 2.
    const int n = std::max(m_nNextRow, list->GetCount());
    m_nNextRow = n + 1;
    auto* row = new dui::CListContainerElementUI;
    row->SetChildVAlign(win::DT_VCENTER);
    row->SetFixedHeight(30);
    auto* check = new dui::COptionUI;
    check->SetName(dui::FormatString(u"correct_name_check_%d", n));
    check->ApplyAttributeList(m_pm.GetStyle(u"mouse_correct_style"));
    check->SetAttribute(u"align", u"left");
    // The shared group makes the checks exclusive, so selecting one row deselects the others.
    check->SetGroup(u"correct_name_group");
    check->SetText(CDuiString::FromUtf8(profile::JsonGetString(profile, "CorrectName")));
    auto* button = new dui::CButtonUI;
    button->SetName(dui::FormatString(u"correct_name_btn_%d", n));
    button->ApplyAttributeList(m_pm.GetStyle(u"correct_name_btn_style"));
    // The check has to be added first, since RowCheck looks for it at index 0.
    row->Add(check);
    row->Add(button);
    list->Add(row);
    return row;
}

void CVelmoMoueseCorrectWnd::LoadCorrectProfiles() {
    const Json::Value& profiles =
        profile::JsonMember(profile::ProfileDeviceNode(m_jsonProfile, kMouseNode), "CorrectInfo");
    for (const Json::Value& profile : profiles) {
        // Entries that are no objects get no row. As the save rebuilds "CorrectInfo" from the
        // rows, such entries do not go back into the file.
        if (!profile.isObject())
            continue;
        dui::COptionUI* check = RowCheck(AppendRow(profile));
        if (check == nullptr)
            continue;
        // The data comes after the selection, so filling the list applies nothing.
        check->Selected(profile::JsonGetBool(profile, "CorrectSelect"), true);
        check->SetUserData(CDuiString::FromUtf8(profile::StyledJsonText(profile)));
    }
}

void CVelmoMoueseCorrectWnd::SetStatusPage(int page) {
    if (auto* status = dynamic_cast<dui::CTabLayoutUI*>(Find(u"correct_status")))
        status->SelectItem(page);
}

void CVelmoMoueseCorrectWnd::SetAnimation(bool playing) {
    if (auto* move = dynamic_cast<dui::CGifAnimUI*>(Find(u"mouse_move"))) {
        if (playing)
            move->PlayGif();
        else
            move->StopGif();
        move->Invalidate();
    }
}

// SendMessage returns only after the main window has handled the request. The outcome comes
// separately, as a result or fail message to HandleCustomMessage.
void CVelmoMoueseCorrectWnd::StartCalibration() {
    SetAnimation(true);
    win::SendMessage(m_hMainWnd, device::UM_MOUSE_CORRECT_START, 0, 0);
    SetStatusPage(kCorrectRunning);
}

// Buttons are told apart by name. The status, edit and list controls are looked up once for all
// branches, and each may be null if the layout lacks it.
void CVelmoMoueseCorrectWnd::OnClick(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return;
    const CDuiString name = msg.pSender->GetName();
    dui::CControlUI* status = Find(u"correct_status");
    dui::CControlUI* edit = Find(u"correct_name_edit");
    dui::CControlUI* list = Find(u"correct_name_list");
    if (StartsWith(name, u"correct_name_btn_")) {
        // The button recalibrates its own row, whatever numbers other rows carry.
        SetAnimation(true);
        // Locks the list while the calibration is under way. SaveCorrectProfiles writes the result
        // to the selected row, so a change of selection in between would put it in the wrong
        // record. The save button's branch unlocks it again.
        if (list != nullptr)
            list->SetEnabled(false);
        // Selecting the button's own row makes it the one that receives the result when the user
        // saves.
        if (dui::COptionUI* check = RowCheck(msg.pSender->GetParent()))
            check->Selected(true, true);
        win::SendMessage(m_hMainWnd, device::UM_MOUSE_CORRECT_START, 0, 0);
        if (status != nullptr) {
            status->SetVisible(true);
            // The status area stays disabled until OnTimer enables it after a result or a failure.
            status->SetEnabled(false);
        }
        SetStatusPage(kCorrectRunning);
    } else if (Is(name, u"closebtn")) {
        // Closing saves the rows and the selection but leaves the stored calibration numbers
        // alone, as the user has not confirmed a new result.
        SaveCorrectProfiles(true);
        Close(0);
    } else if (Is(name, u"minbtn")) {
        SendMessage(win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
    } else if (Is(name, u"maxbtn")) {
        SendMessage(win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
    } else if (Is(name, u"restorebtn")) {
        SendMessage(win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
    } else if (Is(name, u"add_correct_name")) {
        if (edit != nullptr) {
            edit->SetText(u"");
            edit->SetVisible(true);
            edit->SetEnabled(true);
        }
        if (dui::CControlUI* hint = Find(u"message_tishi"))
            hint->SetVisible(true);
        if (list != nullptr)
            list->SetEnabled(false);
        if (status != nullptr) {
            status->SetVisible(true);
            status->SetEnabled(false);  // enabled once a name is typed
        }
        SetStatusPage(kCorrectReady);
    } else if (Is(name, u"sub_correct_name")) {
        DeleteCorrectProfile();
    } else if (Is(name, u"save_correct_name_btn")) {
        // A visible edit means a new profile is being added, as opposed to an existing row being
        // recalibrated. The new row must exist and be selected before the save below, which
        // collects the records from the list.
        if (edit != nullptr && edit->IsVisible())
            AddCorrectProfile();
        SaveCorrectProfiles(false);
        if (edit != nullptr)
            edit->SetVisible(false);
        if (dui::CControlUI* hint = Find(u"message_tishi"))
            hint->SetVisible(false);
        if (list != nullptr)
            list->SetEnabled(true);
        SetStatusPage(kCorrectReady);
        if (status != nullptr) {
            status->SetEnabled(false);
            status->SetVisible(false);
        }
    } else if (Is(name, u"start_correct_name_btn")) {
        // Locks the name during the calibration, so it stays the one that OnTextChanged checked.
        if (edit != nullptr)
            edit->SetEnabled(false);
        StartCalibration();
        if (status != nullptr)
            status->SetEnabled(false);
    }
}

// Compares with the names in the rows' stored records, without regard to letter case. Rows whose
// record cannot be read are passed over, and a missing list means that no name is taken.
bool CVelmoMoueseCorrectWnd::IsNameTaken(const CDuiString& name) const {
    const auto* list = dynamic_cast<const dui::IContainerUI*>(Find(u"correct_name_list"));
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        const Json::Value record = RowData(RowCheck(list->GetItemAt(i)));
        if (record.isObject() && CDuiString::FromUtf8(profile::JsonGetString(record, "CorrectName"))
                                         .CompareNoCase(name) == 0)
            return true;
    }
    return false;
}

void CVelmoMoueseCorrectWnd::OnTextChanged(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr || !Is(msg.pSender->GetName(), u"correct_name_edit"))
        return;
    dui::CControlUI* status = Find(u"correct_status");
    dui::CControlUI* hint = Find(u"message_tishi");
    const CDuiString name = msg.pSender->GetText();
    if (status == nullptr)
        return;
    // An empty name blocks the status area and leaves the hint as it is.
    if (name.IsEmpty()) {
        status->SetEnabled(false);
        return;
    }
    const bool taken = IsNameTaken(name);
    status->SetEnabled(!taken);
    if (hint != nullptr) {
        // The flag must go with the text: "message_text_5" is a language key to be looked up,
        // while the empty text for a free name is shown as it is.
        hint->SetResourceText(taken);
        hint->SetText(taken ? u"message_text_5" : u"");
    }
}

void CVelmoMoueseCorrectWnd::OnSelectChanged(dui::TNotifyUI& msg) {
    const auto* check = dynamic_cast<const dui::COptionUI*>(msg.pSender);
    // In a group the option that loses the selection may report a change too; the IsSelected test
    // lets only the newly chosen row through.
    if (check == nullptr || !check->IsSelected() ||
        !StartsWith(check->GetName(), u"correct_name_check_"))
        return;
    const Json::Value record = RowData(check);
    // A check without a record applies nothing, which is what LoadCorrectProfiles counts on while
    // it fills the list.
    if (!record.isObject())
        return;
    // The parameters have the same order as in the result message: CorrectMinSq in wParam,
    // CorrectPixThresh in lParam.
    win::SendMessage(m_hMainWnd, device::UM_MOUSE_CORRECT_APPLY,
                     static_cast<win::WPARAM>(profile::JsonGetInt(record, "CorrectMinSq")),
                     static_cast<win::LPARAM>(profile::JsonGetInt(record, "CorrectPixThresh")));
}

// Leaves bHandled at FALSE for every message, so the window's further processing still sees them,
// timers included.
win::LRESULT CVelmoMoueseCorrectWnd::HandleCustomMessage(win::UINT uMsg, win::WPARAM wParam,
                                                         win::LPARAM lParam, win::BOOL& bHandled) {
    if (uMsg == device::UM_MOUSE_CORRECT_RESULT) {
        SetAnimation(false);
        // The two numbers are only held here. They reach a record when the user saves, through
        // AddCorrectProfile or SaveCorrectProfiles, and a later result overwrites them.
        m_nResultMinSq = static_cast<int>(wParam);
        m_nResultPixThresh = static_cast<int>(lParam);
        win::Trace("校准数据%d   %d", m_nResultMinSq, m_nResultPixThresh);
        // The result page does not appear at once: OnTimer switches to it when this timer fires.
        win::SetTimer(m_hWnd, CORRECT_RESULT_TIMER_ID, kCorrectTimerMs, nullptr);
    } else if (uMsg == device::UM_MOUSE_CORRECT_FAIL) {
        SetAnimation(false);
        // The timer fires while the box is open and puts the window back on its first page.
        win::SetTimer(m_hWnd, CORRECT_FAIL_TIMER_ID, kCorrectTimerMs, nullptr);
        ui::ShowMsgWnd(m_hWnd, u"", u"message_text_19", m_nDpi, 1, ui::MSGWND_CONFIRM_CANCEL);
    } else if (uMsg == win::WM_TIMER) {
        OnTimer(static_cast<win::UINT_PTR>(wParam));
    }
    bHandled = win::FALSE;
    return 0;
}

void CVelmoMoueseCorrectWnd::OnTimer(win::UINT_PTR id) {
    // Other timers of the window pass through here as well and must not change the page.
    if (id != CORRECT_RESULT_TIMER_ID && id != CORRECT_FAIL_TIMER_ID)
        return;
    SetAnimation(false);
    if (dui::CControlUI* status = Find(u"correct_status"))
        status->SetEnabled(true);
    SetStatusPage(id == CORRECT_RESULT_TIMER_ID ? kCorrectResult : kCorrectReady);
    // A window timer keeps firing until it is killed, so this makes it run once for each result or
    // failure.
    win::KillTimer(m_hWnd, id);
}

// Builds a record from the typed name and the latest result, then appends and selects its row.
// Nothing reaches the file here; SaveCorrectProfiles writes it and also fills in "CorrectSelect".
void CVelmoMoueseCorrectWnd::AddCorrectProfile() {
    const dui::CControlUI* edit = Find(u"correct_name_edit");
    const CDuiString name = edit != nullptr ? edit->GetText() : CDuiString();
    if (name.IsEmpty())
        return;
    if (IsNameTaken(name)) {
        ui::ShowMsgWnd(m_hWnd, u"", u"message_text_5", m_nDpi, 1, ui::MSGWND_CONFIRM);
        return;
    }
    Json::Value profile(Json::objectValue);
    profile["CorrectName"] = profile::WideToUtf8(name.view());
    profile["CorrectMinSq"] = m_nResultMinSq;
    profile["CorrectPixThresh"] = m_nResultPixThresh;
    dui::COptionUI* check = RowCheck(AppendRow(profile));
    if (check == nullptr)
        return;
    // The order is the reverse of the one used when loading: with the record attached first,
    // OnSelectChanged finds it and sends the new values to the main window.
    check->SetUserData(CDuiString::FromUtf8(profile::StyledJsonText(profile)));
    check->Selected(true, true);
}

// Removes the selected row from the list only; the file changes at the next save.
void CVelmoMoueseCorrectWnd::DeleteCorrectProfile() {
    auto* list = dynamic_cast<dui::IContainerUI*>(Find(u"correct_name_list"));
    if (list == nullptr)
        return;
    for (int i = 0; i < list->GetCount(); ++i) {
        const dui::COptionUI* check = RowCheck(list->GetItemAt(i));
        if (check != nullptr && check->IsSelected()) {
            list->RemoveAt(i);
            // Selecting the first remaining row applies its values through OnSelectChanged. After
            // the last row is gone, nothing is selected and nothing is sent.
            if (list->GetCount() > 0) {
                if (dui::COptionUI* first = RowCheck(list->GetItemAt(0)))
                    first->Selected(true, true);
            }
            // Leaving at once matters, because RemoveAt has shifted the indexes of the rows behind
            // this one.
            return;
        }
    }
}

// Rebuilds "CorrectInfo" from the rows in list order. With `keepValues` false, the selected row
// also takes the latest calibration result.
void CVelmoMoueseCorrectWnd::SaveCorrectProfiles(bool keepValues) {
    const profile::CJsonFile file;
    // Reads the file again instead of writing back the profile received at opening, so changes
    // made to other settings in the meantime survive. If the read gives no object, nothing is
    // written.
    m_jsonProfile = file.ReadJsonForUpdate(m_strProfilePath.view());
    if (!m_jsonProfile.isObject())
        return;
    const auto* list = dynamic_cast<const dui::IContainerUI*>(Find(u"correct_name_list"));
    Json::Value profiles(Json::arrayValue);
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        const dui::COptionUI* check = RowCheck(list->GetItemAt(i));
        Json::Value record = RowData(check);
        if (!record.isObject())
            continue;  // an unreadable row is left out rather than written as null
        // `check` cannot be null here: RowData gives a null value for a null check, and the test
        // above has already skipped that case.
        const bool chosen = check->IsSelected();
        profile::JsonMutableMember(record, "CorrectSelect") = chosen;
        // With a result of 12 and 4, a selected row that held 10 and 3 is saved with 12 and 4,
        // while the other rows keep their numbers.
        if (chosen && !keepValues) {
            profile::JsonMutableMember(record, "CorrectMinSq") = m_nResultMinSq;
            profile::JsonMutableMember(record, "CorrectPixThresh") = m_nResultPixThresh;
        }
        profiles.append(record);
    }
    // Without a mouse node to write to, the function ends before the file is touched.
    Json::Value* mouse = profile::MutableProfileDeviceNode(m_jsonProfile, kMouseNode);
    if (mouse == nullptr)
        return;
    profile::JsonMutableMember(*mouse, "CorrectInfo") = profiles;
    file.WriteJson(m_strProfilePath.view(), m_jsonProfile);
}

win::LRESULT CVelmoMoueseCorrectWnd::OnSysCommand(win::UINT uMsg, win::WPARAM wParam,
                                                  win::LPARAM lParam, win::BOOL& bHandled) {
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // the comparison: 0xF063 still counts as SC_CLOSE, 0xF060.
    if ((wParam & 0xFFF0) == win::SC_CLOSE) {
        Close(0);
        bHandled = win::TRUE;
        return 0;
    }
    // The base swaps the maximise and restore buttons.
    return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
}

// Runs the window modally and returns once it is closed. `openWindow` holds the handle during that
// time, so the caller can reach the open window, and is null again afterwards or when creation
// fails.
void RunMouseCorrectWindow(win::HWND owner, const Json::Value& profile, const CDuiString& path,
                           int dpi, win::HWND& openWindow) {
    // Popup and visible; a tool window.
    constexpr win::DWORD kStyle = 0x90000000;
    constexpr win::DWORD kExStyle = 0x80;
    // The window object lives on this stack frame, which is sound because ShowModal does not
    // return before the window has closed.
    CVelmoMoueseCorrectWnd wnd;
    openWindow = wnd.Create(owner, u"CorrectWnd", kStyle, kExStyle, 0, 0, 800, 572);
    if (openWindow == nullptr)
        return;
    // The calibration requests and the chosen values are sent to this window, so it has to be set
    // before the user can click anything.
    wnd.SetMainWindow(owner);
    // The profile has to be in place before "windowinit" reaches Notify, because
    // LoadCorrectProfiles fills the rows from it.
    wnd.SetCorrectTarget(profile, path, dpi);
    wnd.CenterWindow();
    wnd.ShowModal();
    openWindow = nullptr;
}

}  // namespace editor
