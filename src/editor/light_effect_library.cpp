// The custom half of the effect list: add, rename, delete and open the user's light effects.
// Changes live in the rows until the window is confirmed; only frames are written at once.
#include "editor/light_page.h"

#include <filesystem>

#include "platform/dui/controls/list.h"
#include "platform/dui/option.h"
#include "profile/item_identifier.h"
#include "profile/json_file.h"
#include "profile/json_styled_text.h"
#include "profile/json_value_access.h"
#include "profile/text_conversion.h"
#include "ui/msg_wnd.h"
#include "ui/user_data_folder.h"

namespace editor {

// Built-in and custom rows are both searched, and case is ignored: "Wave" clashes with "wave". A
// rename passes its own row as exceptRow so that keeping the name or changing its case is allowed;
// -1 leaves no row out.
bool CLightEditPage::IsNameTaken(const CDuiString& name, int exceptRow) const {
    const dui::CListUI* list = EffectList();
    if (list == nullptr)
        return false;
    for (int i = 0; i < list->GetCount(); ++i) {
        if (i == exceptRow)
            continue;
        const Json::Value record = RowRecord(list->GetItemAt(i));
        if (record.isObject() &&
            CDuiString::FromUtf8(profile::JsonGetString(record, "LightName")).CompareNoCase(name) ==
                0)
            return true;
    }
    return false;
}

std::string CLightEditPage::FreshEffectId() const {
    // Two effects made within one millisecond, or an identifier a download brought along, would
    // share one file: a taken identifier gets a suffix until it is free.
    const std::string stamp = profile::CJsonFile().GetTimeStampText();
    const dui::CListUI* list = EffectList();
    // The first try is the bare stamp, then stamp_1, stamp_2 and so on, until neither a row nor a
    // file uses the identifier.
    for (int n = 0;; ++n) {
        const std::string id = n == 0 ? stamp : stamp + "_" + std::to_string(n);
        bool taken = false;
        for (int i = 0; list != nullptr && i < list->GetCount() && !taken; ++i)
            taken = profile::JsonGetString(RowRecord(list->GetItemAt(i)), "Guid") == id;
        // The disk is checked as well as the rows, because DeleteLightEffect removes the row
        // without touching the file, and a new effect must not pick up those old frames.
        const std::filesystem::path file =
            (ui::GetUserDataFolder() + CDuiString::FromUtf8(id + ".light")).ToUtf8();
        std::error_code ec;
        if (!taken && !std::filesystem::exists(file, ec))
            return id;
    }
}

// Callers take an empty path as "no file": WriteLightEffectFile then writes nothing and
// LoadAnimationFrames shows no frames.
CDuiString CLightEditPage::EffectFilePath(const Json::Value& record) const {
    // The identifier names a file only when it is one plain file name.
    const Json::Value& guid = profile::JsonMember(record, "Guid");
    // An identifier that is not a string is treated like an empty one and goes through the same
    // check.
    const std::string id = guid.isString() ? profile::JsonString(guid) : "";
    if (!profile::IsValidItemId(id))
        return CDuiString();
    return ui::GetUserDataFolder() + CDuiString::FromUtf8(id + ".light");
}

void CLightEditPage::AddLightEffect() {
    dui::CControlUI* edit = Find(u"light_name_edit");
    if (edit == nullptr)
        return;
    const CDuiString name = edit->GetText();
    if (name.IsEmpty())
        return;
    // A taken name returns before the edit is hidden, so the user can type another one.
    if (IsNameTaken(name, -1)) {
        ui::ShowMsgWnd(m_hOwner, u"", u"message_text_5", m_nDpi, 1, ui::MSGWND_CONFIRM);
        return;
    }
    edit->SetVisible(false);
    // The record holds just name and identifier. No file is made here; it appears when the
    // effect's frames are first written.
    Json::Value record(Json::objectValue);
    record["LightName"] = profile::WideToUtf8(name.view());
    record["Guid"] = FreshEffectId();
    dui::CControlUI* row =
        AppendEffectRow(name, false, true, CDuiString::FromUtf8(profile::StyledJsonText(record)));
    if (row != nullptr)
        row->SetFixedWidth(300);
    Show(u"light_no_date", false);
    // The list ends up without a selection, so the new effect is not opened by adding it.
    if (dui::CListUI* list = EffectList())
        list->UnSelectAllItems();
}

// First half of a rename: shows the edit with the current name and remembers the row.
// RenameLightEffect does the actual change.
void CLightEditPage::BeginRenameLightEffect() {
    int row = -1;
    const Json::Value record = SelectedEffectRecord(&row);
    if (!record.isObject())
        return;
    if (dui::CControlUI* edit = Find(u"light_name_edit")) {
        edit->SetText(CDuiString::FromUtf8(profile::JsonGetString(record, "LightName")));
        edit->SetVisible(true);
        edit->SetFocus();
    }
    m_nRenameRow = row;
    m_bRenamingLight = true;
}

void CLightEditPage::RenameLightEffect(int row) {
    const dui::CListUI* list = EffectList();
    // Rows below m_nDefaultLightCount are the built-in effects and cannot be renamed.
    if (list == nullptr || row < m_nDefaultLightCount || row >= list->GetCount())
        return;
    dui::CControlUI* item = list->GetItemAt(row);
    dui::COptionUI* check = RowCheck(item);
    Json::Value record = RowRecord(item);
    // The row must still be the selected one, since the typed name was meant for it.
    if (check == nullptr || !check->IsSelected() || !record.isObject())
        return;
    dui::CControlUI* edit = Find(u"light_name_edit");
    const CDuiString name = edit != nullptr ? edit->GetText() : CDuiString();
    if (name.IsEmpty())
        return;
    if (IsNameTaken(name, row)) {
        ui::ShowMsgWnd(m_hOwner, u"", u"message_text_5", m_nDpi, 1, ui::MSGWND_CONFIRM);
        return;
    }
    check->SetText(name);
    profile::JsonMutableMember(record, "LightName") = profile::WideToUtf8(name.view());
    // The edit cannot be null here: without it the name is empty and the method has already
    // returned.
    edit->SetVisible(false);
    item->SetUserData(CDuiString::FromUtf8(profile::StyledJsonText(record)));
    // The open effect is a separate copy of the record. If it is the renamed one its name must
    // follow, or ConfirmLeaveEffect would write the old name into the file.
    if (m_OpenEffect.isObject() &&
        profile::JsonMember(m_OpenEffect, "Guid") == profile::JsonMember(record, "Guid"))
        profile::JsonMutableMember(m_OpenEffect, "LightName") =
            profile::JsonMember(record, "LightName");
    // Reached on success only; an empty or taken name leaves the rename pending.
    m_bRenamingLight = false;
}

void CLightEditPage::DeleteLightEffect() {
    dui::CListUI* list = EffectList();
    if (list == nullptr)
        return;
    // Limits deletion to custom rows; a selection of -1 fails the same test.
    if (const int row = SelectedEffectRow(); row >= m_nDefaultLightCount) {
        // The deleted effect's frames go with it; nothing is left to ask about.
        m_bFramesDirty = false;
        // Cleared before the row goes and before another is selected, so a ConfirmLeaveEffect call
        // set off by either finds no open effect to save.
        m_OpenEffect = Json::Value();
        list->RemoveAt(row);
        if (list->GetCount() > 0) {
            // The selection moves to the last remaining row, which can be a built-in effect when
            // no custom one is left.
            if (dui::COptionUI* last = RowCheck(list->GetItemAt(list->GetCount() - 1)))
                last->Selected(true, true);
        }
    }
    if (list->GetCount() == 0)
        Show(u"light_no_date", true);
}

void CLightEditPage::OpenLightEffect() {
    const Json::Value record = SelectedEffectRecord();
    if (!record.isObject())
        return;
    if (dui::CControlUI* edit = Find(u"light_name_edit"))
        edit->SetText(CDuiString::FromUtf8(profile::JsonGetString(record, "LightName")));
    // A copy is kept so that name and identifier of the effect being edited stay known after the
    // selection has moved on.
    m_OpenEffect = record;
    // Loading throws away the current rows and the dirty flag, so ConfirmLeaveEffect has to run
    // before this if the old frames matter.
    LoadAnimationFrames(EffectFilePath(record));
}

void CLightEditPage::ConfirmLeaveEffect() {
    if (!m_bFramesDirty || !m_OpenEffect.isObject())
        return;
    // Cleared before the question is shown, so a second call while the box is open does not ask
    // again. Declining therefore also drops the unsaved mark.
    m_bFramesDirty = false;
    // Writes under the open effect's record, not the selected row's, because the selection may
    // already be on another effect. The frame list must still hold the open effect's rows at this
    // point.
    if (ui::ShowMsgWnd(m_hOwner, u"", u"light_unsaved_frames_text", m_nDpi, 1,
                       ui::MSGWND_CONFIRM_CANCEL) == 1)
        WriteLightEffectFile(EffectFilePath(m_OpenEffect), m_OpenEffect);
}

}  // namespace editor
