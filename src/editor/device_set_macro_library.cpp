// The macro page's library: the macro list, adding, renaming and deleting macros, and the
// events of the selected macro read from and written to its own file.
#include <algorithm>

#include "editor/device_set_wnd.h"
#include "editor/macro_event_row.h"
#include "editor/macro_name_compare.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/option.h"
#include "platform/dui/resource_manager.h"
#include "platform/win/trace.h"
#include "profile/data_files.h"
#include "profile/json_file.h"
#include "profile/json_value_access.h"
#include "profile/macro_library.h"
#include "profile/macro_purge.h"
#include "profile/profile_document.h"
#include "ui/msg_wnd.h"
#include "ui/text_with_number.h"
#include "ui/user_data_folder.h"

namespace editor {
namespace {

// Row control names are this prefix plus a number. The number equals the row's position just after
// the list is filled; later deletions can leave it different, so code finds a macro by its place
// in the list and not by its name.
constexpr LPCTSTR kRowPrefix = u"macro_name_check_";

dui::IContainerUI* MacroList(const dui::CPaintManagerUI& pm) {
    return dynamic_cast<dui::IContainerUI*>(pm.FindControl(u"macro_name_list"));
}

// Gives null for a row outside the list as well as for an item of another type, so callers can
// pass the -1 of SelectedMacroRow straight in.
dui::COptionUI* MacroRow(const dui::CPaintManagerUI& pm, int row) {
    dui::IContainerUI* list = MacroList(pm);
    return list != nullptr && row >= 0 && row < list->GetCount()
               ? dynamic_cast<dui::COptionUI*>(list->GetItemAt(row))
               : nullptr;
}

// A row's list entry as it was read, of whatever type; null when there is none.
Json::Value ParseEntry(const CDuiString& text) {
    Json::Value entry;
    const std::string utf8 = text.ToUtf8();
    // Empty text and text that fails to parse both end as null. Valid JSON that is no object
    // passes through, because BuildMacroList has to write such an entry back unchanged.
    if (utf8.empty() || !profile::ParseJsonText(utf8, entry))
        return {};
    return entry;
}

// Narrows an entry to an object: a number, string or array becomes null, so the callers need one
// test to know whether the row has a usable record.
Json::Value ParseRecord(const CDuiString& text) {
    Json::Value record = ParseEntry(text);
    return record.isObject() ? record : Json::Value();
}

}  // namespace

CDuiString CVelmoDeviceSetWnd::GetUserDataFolder() {
    return ui::GetUserDataFolder();
}

CDuiString CVelmoDeviceSetWnd::LanguageText(LPCTSTR key) const {
    return dui::CResourceManager::GetInstance()->GetText(key);
}

// The text is given as a key, which goes with the 1 in the fifth argument; ShowMessageText hands
// over finished text and passes 0 there.
void CVelmoDeviceSetWnd::ShowMessageKey(LPCTSTR key) {
    ui::ShowMsgWnd(m_hWnd, u"", key, m_nDpi, 1, ui::MSGWND_CONFIRM);
}

void CVelmoDeviceSetWnd::ShowMessageText(const CDuiString& text) {
    ui::ShowMsgWnd(m_hWnd, u"", text, m_nDpi, 0, ui::MSGWND_CONFIRM);
}

int CVelmoDeviceSetWnd::MacroRowCount() const {
    const dui::IContainerUI* list = MacroList(m_pm);
    return list != nullptr ? list->GetCount() : 0;
}

// The record is parsed anew from the row's user data at each call, so the result is a copy. A
// change to it counts only once it is written back with SetUserData, as RenameMacro does.
Json::Value CVelmoDeviceSetWnd::MacroRecord(int row) const {
    const dui::COptionUI* option = MacroRow(m_pm, row);
    return option != nullptr ? ParseRecord(option->GetUserData()) : Json::Value();
}

// Null macros show the "macro_no_date" control; a value that is neither null nor an array leaves
// the list empty with that control hidden.
void CVelmoDeviceSetWnd::FillMacroNameList(const Json::Value& macros) {
    dui::IContainerUI* list = MacroList(m_pm);
    if (list == nullptr)
        return;
    // Emptying comes first because the loop below names each row after the current row count,
    // which then starts at 0 and keeps step with i.
    list->RemoveAll();
    if (macros.isNull()) {
        Show(u"macro_no_date", true);
        return;
    }
    Show(u"macro_no_date", false);
    if (!macros.isArray())
        return;
    // Rows keep their macro's position as their number: a key's macro code names that position.
    for (Json::ArrayIndex i = 0; i < profile::JsonSize(macros); ++i) {
        const Json::Value& macro = profile::JsonAt(macros, i);
        auto* row = new dui::COptionUI;
        row->SetName(dui::FormatString(u"%s%d", kRowPrefix, list->GetCount()));
        row->ApplyAttributeList(m_pm.GetStyle(u"macro_name_style"));
        row->SetGroup(u"macro_name_group");
        row->SetText(CDuiString::FromUtf8(profile::JsonGetString(macro, "MacroName")));
        // The whole entry is kept as text, not just its name, so members this page doesn't use
        // survive until BuildMacroList writes the list again.
        row->SetUserData(CDuiString::FromUtf8(macro.toStyledString()));
        list->Add(row);
    }
}

// Returns the first selected row's position, or -1 when none is selected or the list control is
// missing.
int CVelmoDeviceSetWnd::SelectedMacroRow() const {
    const dui::IContainerUI* list = MacroList(m_pm);
    if (list == nullptr)
        return -1;
    for (int i = 0; i < list->GetCount(); ++i) {
        const auto* row = dynamic_cast<const dui::COptionUI*>(list->GetItemAt(i));
        if (row != nullptr && row->IsSelected())
            return i;
    }
    return -1;
}

// Compares through SameMacroName, so that function decides what counts as equal. A rename passes
// its own row as exceptRow, otherwise keeping the old name would be refused; -1 matches no row and
// checks them all.
bool CVelmoDeviceSetWnd::IsMacroNameTaken(const CDuiString& name, int exceptRow) const {
    for (int i = 0; i < MacroRowCount(); ++i) {
        if (i == exceptRow)
            continue;
        const Json::Value record = MacroRecord(i);
        if (record.isObject() &&
            SameMacroName(CDuiString::FromUtf8(profile::JsonGetString(record, "MacroName")).view(),
                          name.view()))
            return true;
    }
    return false;
}

// Starts from a copy of m_MacroConfig and replaces just "MacroInfo", so the file's other members
// are carried over. With no rows left the member becomes null instead of an empty array, which is
// the form FillMacroNameList answers with "macro_no_date".
Json::Value CVelmoDeviceSetWnd::BuildMacroList() const {
    Json::Value macros(Json::arrayValue);
    for (int i = 0; i < MacroRowCount(); ++i) {
        // A row keeps its entry as read, one that names no macro too: keys name macros by
        // position, so leaving it out would move every later macro under other keys.
        const dui::COptionUI* option = MacroRow(m_pm, i);
        // An entry that can't be read becomes null and still takes its slot: with three rows and
        // the middle one unreadable, the third macro stays at position 2.
        macros.append(option != nullptr ? ParseEntry(option->GetUserData()) : Json::Value());
    }
    Json::Value list = m_MacroConfig;
    profile::JsonMutableMember(list, "MacroInfo") = macros.empty() ? Json::Value() : macros;
    return list;
}

bool CVelmoDeviceSetWnd::SaveMacroList() {
    Json::Value list = BuildMacroList();
    // A failed save is told once by the file's own notice (file_notices.h).
    if (profile::CJsonFile().WriteJson(m_strMacroConfigPath.view(), list) != 0)
        return false;
    // The copy in memory is replaced only after the write succeeded, so after a failure
    // m_MacroConfig still holds what it held before.
    m_MacroConfig = std::move(list);
    return true;
}

// Puts the page into adding mode without creating a row. The macro comes into being when
// SaveMacroActions calls AddMacro; until then the macro list is disabled, and the action area
// stays disabled until OnMacroNameChanged accepts a name.
void CVelmoDeviceSetWnd::BeginAddMacro() {
    if (dui::CControlUI* edit = Find(u"macro_name_edit")) {
        edit->SetText(u"");
        edit->SetVisible(true);
        edit->SetFocus();  // the name is typed next
    }
    if (dui::CControlUI* hint = Find(u"macro_message_tishi")) {
        hint->SetVisible(true);
        hint->SetText(u" ");
    }
    for (LPCTSTR name : {u"macro_name_list", u"macro_action_layout"}) {
        if (dui::CControlUI* control = Find(name))
            control->SetEnabled(false);
    }
    Show(u"macro_no_date", false);
    // The rows of the macro shown before must go, since whatever the action list holds at saving
    // becomes the new macro's events.
    if (dui::CListUI* actions = ActionList())
        actions->RemoveAll();
    m_bAddingMacro = true;
    m_bRenamingMacro = false;
}

// Adds the row in memory only; neither the macro list file nor the events file is written here. A
// full list, an empty name and a taken name each show a message and return false before anything
// has changed.
bool CVelmoDeviceSetWnd::AddMacro() {
    dui::IContainerUI* list = MacroList(m_pm);
    if (list == nullptr)
        return false;
    if (list->GetCount() >= kMaxMacros) {
        ShowMessageText(ui::TextWithNumber(LanguageText(u"message_text_17"), kMaxMacros));
        return false;
    }
    const dui::CControlUI* edit = Find(u"macro_name_edit");
    const CDuiString name = edit != nullptr ? edit->GetText() : CDuiString();
    if (name.IsEmpty()) {
        ShowMessageKey(u"message_text_14");
        return false;
    }
    if (IsMacroNameTaken(name, -1)) {
        ShowMessageKey(u"message_text_5");
        return false;
    }
    // Two macros added within one millisecond must not share a file.
    std::string guid = profile::CJsonFile().GetTimeStampText();
    const std::string stamp = guid;
    // Tries the plain stamp first, then adds a counter: if S is in use it tries S_1, then S_2.
    // Each candidate is compared with every row, and the loop ends because the list is finite.
    for (int n = 1;; ++n) {
        bool taken = false;
        for (int i = 0; i < list->GetCount() && !taken; ++i)
            taken = profile::JsonGetString(MacroRecord(i), "Guid") == guid;
        if (!taken)
            break;
        guid = stamp + "_" + std::to_string(n);
    }
    Json::Value record(Json::objectValue);
    record["MacroName"] = name.ToUtf8();
    record["Guid"] = guid;

    // Row names stay unique after deletions: the first free number from the row count.
    int number = list->GetCount();
    while (Find(dui::FormatString(u"%s%d", kRowPrefix, number)) != nullptr)
        ++number;
    auto* row = new dui::COptionUI;
    row->SetName(dui::FormatString(u"%s%d", kRowPrefix, number));
    row->ApplyAttributeList(m_pm.GetStyle(u"macro_name_style"));
    row->SetGroup(u"macro_name_group");
    row->SetText(name);
    row->SetUserData(CDuiString::FromUtf8(record.toStyledString()));
    list->Add(row);
    // The new row has to be selected here, because SaveMacroActions next asks SelectedMacroRow
    // which macro the events belong to.
    row->Selected(true, false);
    Show(u"macro_no_date", false);
    return true;
}

// Removes the row first, then writes the list and the renumbered profiles, and puts the row back
// if that fails. Cancelling the question leaves the page as it was; with no macro selected, only
// the action area is disabled.
void CVelmoDeviceSetWnd::DeleteMacro() {
    const int row = SelectedMacroRow();
    dui::IContainerUI* list = MacroList(m_pm);
    if (row >= 0 && list != nullptr) {
        if (ui::ShowMsgWnd(m_hWnd, u"", u"message_text_4", m_nDpi, 1, ui::MSGWND_CONFIRM_CANCEL) !=
            1)
            return;
        // The pointer is kept because the row must outlive its removal: a failed update inserts
        // the same control again, and a successful one deletes it below.
        dui::CControlUI* option = list->GetItemAt(row);
        list->RemoveAt(row, true);
        // The list and the profiles' macro numbers change together, as one update: a crash or
        // a failed write leaves every key playing the macro it played before.
        const profile::CJsonFile file;
        const CDuiString folder = GetUserDataFolder();
        std::vector<std::u16string> also;
        // The profile being edited is named explicitly, so it takes part in the update along with
        // what ReplaceMacroLibrary finds through the folder.
        if (!m_strProfilePath.IsEmpty())
            also.emplace_back(m_strProfilePath.view());
        // Must be built after RemoveAt, since it reads the rows that remain. The variable row
        // still holds the deleted macro's old position, which the renumbering needs.
        Json::Value macros = BuildMacroList();
        const int renumbered = profile::ReplaceMacroLibrary(
            file, folder.view(), m_strMacroConfigPath.view(), macros, row, also);
        // A negative result means the update failed, so the row returns to its old position and
        // the list again agrees with the keys' macro numbers. Zero is a success that leaves
        // m_bProfileChanged alone; a positive result sets it.
        if (renumbered < 0) {
            list->AddAt(option, row);
            return;
        }
        m_MacroConfig = std::move(macros);
        delete option;
        if (dui::CListUI* actions = ActionList())
            actions->RemoveAll();
        if (renumbered > 0)
            m_bProfileChanged = true;
        // The edited key may have named a macro that moved: its code is read again.
        if (m_wKeyIndex < kNoKey) {
            const Json::Value doc = file.ReadJson(m_strProfilePath.view());
            const Json::Value& key = profile::ProfileKeyEntry(doc, m_nDeviceIndex, m_wKeyIndex);
            if (key.isObject()) {
                // The record is rebuilt from the "Assignment" code alone, so wIndex is saved
                // before and restored after.
                const win::WORD index = m_CurAssign.wIndex;
                m_CurAssign = KeyFunctionRecord::FromCode(profile::JsonGetInt(key, "Assignment"));
                m_CurAssign.wIndex = index;
            }
        }
        if (list->GetCount() == 0) {
            Show(u"macro_no_date", true);
            SetOkTip(u"confirm_text");
        }
    }
    // Also reached when nothing was selected. The area is enabled again by OnMacroSelected, or by
    // a valid name while adding.
    if (dui::CControlUI* actions = Find(u"macro_action_layout"))
        actions->SetEnabled(false);
}

// Remembers the row being renamed so that OnMacroNameChanged can leave it out of the duplicate
// check. Without a selection, or with an entry that is no object, the record is null and rename
// mode isn't entered.
void CVelmoDeviceSetWnd::BeginRenameMacro() {
    const int row = SelectedMacroRow();
    const Json::Value record = MacroRecord(row);
    if (record.isNull())
        return;
    if (dui::CControlUI* edit = Find(u"macro_name_edit")) {
        edit->SetText(CDuiString::FromUtf8(profile::JsonGetString(record, "MacroName")));
        edit->SetVisible(true);
        edit->SetFocus();
    }
    m_bRenamingMacro = true;
    m_nRenameMacroIndex = row;
}

void CVelmoDeviceSetWnd::RenameMacro(int row) {
    dui::COptionUI* option = MacroRow(m_pm, row);
    // The edit field belongs to the selected macro, so a row that has lost the selection since the
    // rename began isn't given the typed name.
    if (option == nullptr || !option->IsSelected())
        return;
    Json::Value record = MacroRecord(row);
    const dui::CControlUI* edit = Find(u"macro_name_edit");
    const CDuiString name = edit != nullptr ? edit->GetText() : CDuiString();
    if (record.isNull() || name.IsEmpty())
        return;
    // Both refusals, the silent one for an empty name and this one, leave m_bRenamingMacro set, so
    // the user can go on typing.
    if (IsMacroNameTaken(name, row)) {
        ShowMessageKey(u"message_text_5");
        return;
    }
    option->SetText(name);
    // Only the name changes. The "Guid" stays, so the macro still finds its events file, and the
    // keys still find the macro because its position is the same.
    profile::JsonMutableMember(record, "MacroName") = name.ToUtf8();
    option->SetUserData(CDuiString::FromUtf8(record.toStyledString()));
    m_bRenamingMacro = false;
    Show(u"macro_name_edit", false);
}

// Checks the name while it is typed, for adding and renaming alike. Text changes outside those two
// modes are ignored, for instance when LoadSelectedMacro fills in the name.
void CVelmoDeviceSetWnd::OnMacroNameChanged() {
    if (!m_bAddingMacro && !m_bRenamingMacro)
        return;
    const dui::CControlUI* edit = Find(u"macro_name_edit");
    const CDuiString name = edit != nullptr ? edit->GetText() : CDuiString();
    dui::CControlUI* actions = Find(u"macro_action_layout");
    dui::CControlUI* hint = Find(u"macro_message_tishi");
    if (m_bAddingMacro && MacroRowCount() >= kMaxMacros) {
        ShowMessageText(ui::TextWithNumber(LanguageText(u"message_text_17"), kMaxMacros));
        return;
    }
    const bool taken = IsMacroNameTaken(name, m_bRenamingMacro ? m_nRenameMacroIndex : -1);
    if (hint != nullptr) {
        hint->SetVisible(true);
        hint->SetText(taken ? LanguageText(u"message_text_5") : CDuiString(u""));
    }
    // Only a macro being added has its action area locked by the name; during a rename the area
    // keeps its state whatever is typed.
    if (actions != nullptr && m_bAddingMacro)
        actions->SetEnabled(!name.IsEmpty() && !taken);
}

void CVelmoDeviceSetWnd::OnMacroSelected() {
    for (LPCTSTR name : {u"macro_name_list", u"macro_action_layout"}) {
        if (dui::CControlUI* control = Find(name))
            control->SetEnabled(true);
    }
    Show(u"macro_no_date", false);
    Show(u"macro_message_tishi", false);
    // Choosing an existing macro abandons one that was being added. Were the flag left set, the
    // next SaveMacroActions would create a new macro from the events loaded here.
    m_bAddingMacro = false;
    LoadSelectedMacro();
}

// Brings the action list in line with the selection: no usable record empties and disables it, an
// unusable identifier empties it with a message, and otherwise LoadMacroFile fills it.
void CVelmoDeviceSetWnd::LoadSelectedMacro() {
    const Json::Value record = MacroRecord(SelectedMacroRow());
    if (record.isNull()) {
        SetOkTip(u"confirm_text");
        if (dui::CControlUI* actions = Find(u"macro_action_layout"))
            actions->SetEnabled(false);
        m_bAddingMacro = false;
        if (dui::CListUI* list = ActionList())
            list->RemoveAll();
        return;
    }
    // During a rename the field holds what the user is typing, which reloading the macro must not
    // overwrite.
    if (!m_bRenamingMacro)
        SetText(u"macro_name_edit",
                CDuiString::FromUtf8(profile::JsonGetString(record, "MacroName")));
    const std::u16string path =
        profile::ItemFilePath(GetUserDataFolder().view(), profile::JsonGetString(record, "Guid"),
                              profile::kMacroExtension);
    if (path.empty()) {
        // An identifier that cannot name a file in the data folder names none at all.
        if (dui::CListUI* list = ActionList())
            list->RemoveAll();
        ShowMessageKey(u"macro_id_error_text");
    } else {
        LoadMacroFile(CDuiString(path));
    }
    SetOkTip(u"Assign_Macro_text");
}

void CVelmoDeviceSetWnd::LoadMacroFile(const CDuiString& path) {
    dui::CListUI* list = ActionList();
    if (list == nullptr)
        return;
    list->RemoveAll();
    const Json::Value macro = profile::CJsonFile().ReadJson(path.view());
    // The events are read through a reference that may point into macro, so macro has to stay
    // alive until the loop is done.
    const Json::Value& events = profile::JsonMember(macro, "Events");
    if (!events.isArray())
        return;
    for (const Json::Value& event : events) {
        if (list->GetCount() >= kMaxActionRows)
            break;
        // An element that is no event object would show as an empty row and be dropped on save.
        if (event.isObject())
            list->Add(MakeEventRow(m_pm, event));
    }
}

// Saves the visible action rows to the selected macro's file, first creating the macro if one is
// being added. Stopping a recording, removing a row and clearing the list all end here.
void CVelmoDeviceSetWnd::SaveMacroActions() {
    if (m_bAddingMacro) {
        // A refused name keeps the new macro pending with its events, so the user can fix it.
        if (!AddMacro())
            return;
        m_bAddingMacro = false;
    }
    // Read after AddMacro, which selects the new row; looked up earlier, it would not yield the
    // new macro or its "Guid".
    const Json::Value record = MacroRecord(SelectedMacroRow());
    if (record.isObject()) {
        const std::u16string path =
            profile::ItemFilePath(GetUserDataFolder().view(),
                                  profile::JsonGetString(record, "Guid"), profile::kMacroExtension);
        if (path.empty())
            ShowMessageKey(u"macro_id_error_text");
        else
            WriteMacroFile(CDuiString(path));
    }
    SetOkTip(record.isObject() ? u"Assign_Macro_text" : u"confirm_text");
    Show(u"macro_name_edit", false);
    Show(u"macro_message_tishi", false);
    for (LPCTSTR name : {u"macro_name_list", u"macro_name_action_layout"}) {
        if (dui::CControlUI* control = Find(name))
            control->SetEnabled(true);
    }
}

// Builds the file from the selected record and the action rows without reading the old file, so
// nothing else in that file is kept. The path must therefore belong to the same selected macro.
bool CVelmoDeviceSetWnd::WriteMacroFile(const CDuiString& path) {
    const Json::Value record = MacroRecord(SelectedMacroRow());
    if (record.isNull())
        return false;
    Json::Value macro(Json::objectValue);
    macro["MacroName"] = profile::JsonGetString(record, "MacroName");
    macro["Guid"] = profile::JsonGetString(record, "Guid");
    Json::Value events(Json::arrayValue);
    if (const dui::CListUI* list = ActionList()) {
        for (int j = 0; j < list->GetCount(); ++j) {
            const dui::CControlUI* row = list->GetItemAt(j);
            Json::Value event = EventOfRow(row);
            if (event.isNull()) {
                // Never an event without its action: the device would play it as nothing.
                win::Trace("macro file: action row %d has no readable event, left out\n", j);
                continue;
            }
            // The delay comes from the row as it stands now, replacing the one in the stored
            // event, and is written as text: 120 becomes "120".
            profile::JsonMutableMember(event, "Delay") = std::to_string(RowDelay(row));
            events.append(event);
        }
    }
    // A macro without events gets no "Events" member at all, which LoadMacroFile reads back as an
    // empty list.
    if (!events.empty())
        macro["Events"] = events;
    macro["Version"] = profile::kMacroFileVersion;
    // A failed save is told once by the file's own notice (file_notices.h).
    return profile::CJsonFile().WriteJson(path.view(), macro) == 0;
}

// The change is written at once. Without a selected row nothing is removed and nothing is saved.
void CVelmoDeviceSetWnd::RemoveSelectedAction() {
    dui::CListUI* list = ActionList();
    if (list == nullptr || list->GetCurSel() < 0)
        return;
    list->RemoveAt(list->GetCurSel());
    SaveMacroActions();
}

// Clearing is saved at once too, so the selected macro's file is rewritten without events. If a
// macro is being added, this save also tries to create it.
void CVelmoDeviceSetWnd::ClearActions() {
    dui::CListUI* list = ActionList();
    if (list == nullptr)
        return;
    list->UnSelectAllItems();
    list->RemoveAll();
    SaveMacroActions();
}

}  // namespace editor
