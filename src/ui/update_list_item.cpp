// The update row: the state table and the hover frame.
#include "ui/update_list_item.h"

#include <array>

#include "platform/dui/option.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"

namespace ui {
namespace {

// What one update state looks like: the language key of the status text, whether the progress and
// the done mark show, whether the check box can be used, and its normal, selected and disabled
// text colours.
struct StateLook {
    const char16_t* statusKey;
    bool progress;
    bool okMark;
    bool checkEnabled;
    win::DWORD text;
    win::DWORD selected;
    win::DWORD disabled;
};

constexpr win::DWORD kWhite = 0xFFFFFFFF;
constexpr win::DWORD kGrey = 0xFF666666;
constexpr win::DWORD kAccent = 0xFF00AEC7;
constexpr win::DWORD kAccentDark = 0xFF0078C8;

// Indexed by the state value itself, so the rows must stay in the order of UpdateItemState and a
// new state needs its row at the same position. The box can be ticked in states 1, 2 and 8;
// progress shows in 4 and 6.
constexpr std::array<StateLook, 10> kStates{{
    {u"LessUpdateText", false, false, false, kWhite, kWhite, kGrey},
    {u"NeedUpdateText", false, false, true, kAccent, kAccent, kAccentDark},
    {u"NeedUpdateText", false, false, true, kAccent, kAccent, kAccentDark},
    {u"DownloadWaitText", false, false, false, kAccent, kAccent, kAccentDark},
    {u"DownloadIngText", true, false, false, kAccent, kAccent, kAccentDark},
    {u"DownloadOkText", false, true, false, kAccent, kAccent, kAccentDark},
    {u"UpdateIngText", true, false, false, kAccent, kAccent, kAccentDark},
    {u"UpdateOkText", false, false, false, kWhite, kWhite, kGrey},
    {u"UpdateFailText", false, false, true, kAccent, kAccent, kAccentDark},
    {u"CheckFailText", false, false, false, kWhite, kWhite, kGrey},
}};

}  // namespace

dui::CControlUI* CUpdateInfoListItemUI::CreateInstance() {
    return new CUpdateInfoListItemUI;
}

// Finds a child on first use and keeps it in the caller's slot. A failed search leaves the slot
// null and is repeated on the next call, so setters may run before the row has a manager or the
// child exists. A found pointer is not looked up again, so the child must not be replaced while
// the row lives.
dui::CControlUI* CUpdateInfoListItemUI::Sub(dui::CControlUI*& slot, LPCTSTR name) {
    if (slot == nullptr && m_pManager != nullptr)
        slot = m_pManager->FindSubControlByName(this, name);
    return slot;
}

// GetInterface is asked before the cast, so a control of another class under this name gives null.
// SetItemName and EnableCheck use the same slot but need only the base control.
dui::CCheckBoxUI* CUpdateInfoListItemUI::CheckName() {
    dui::CControlUI* c = Sub(m_pCheckName, u"check_name_select");
    return c != nullptr ? static_cast<dui::CCheckBoxUI*>(c->GetInterface(u"CheckBox")) : nullptr;
}

void CUpdateInfoListItemUI::SetState(int state) {
    if (state == m_nState)
        return;
    // Stored before the range check, so GetState reports a value outside the table while the row
    // keeps its former look.
    m_nState = state;
    if (state < 0 || state >= static_cast<int>(kStates.size()))
        return;
    const StateLook& look = kStates[static_cast<std::size_t>(state)];
    // Replaces the status text, so a caller with a more exact failure text must set it after
    // SetState.
    SetStatusText(look.statusKey);
    // This also puts the percentage back to 0, so a row going from downloading (4) to updating (6)
    // counts from the start again.
    ShowProgress(look.progress);
    ShowOkMark(look.okMark);
    EnableCheck(look.checkEnabled);
    SetCheckTextColor(look.text);
    SetCheckSelectedTextColor(look.selected);
    SetCheckDisabledTextColor(look.disabled);
}

void CUpdateInfoListItemUI::SetItemName(LPCTSTR text) {
    if (dui::CControlUI* c = Sub(m_pCheckName, u"check_name_select"))
        c->SetText(text);
}

void CUpdateInfoListItemUI::SetOldVersion(LPCTSTR text) {
    if (dui::CControlUI* c = Sub(m_pOldVersion, u"OldRev"))
        c->SetText(text);
}

void CUpdateInfoListItemUI::SetNewVersion(LPCTSTR text) {
    if (dui::CControlUI* c = Sub(m_pNewVersion, u"updateRev")) {
        // Null counts as empty here.
        c->SetVisible(text != nullptr && text[0] != 0);
        c->SetText(text);
    }
}

CDuiString CUpdateInfoListItemUI::GetNewVersion() {
    dui::CControlUI* c = Sub(m_pNewVersion, u"updateRev");
    return c != nullptr ? c->GetText() : CDuiString();
}

void CUpdateInfoListItemUI::SetStatusText(LPCTSTR key) {
    if (dui::CControlUI* c = Sub(m_pStatusText, u"update_status_text"))
        c->SetText(key);
}

void CUpdateInfoListItemUI::ShowProgress(bool show) {
    if (dui::CControlUI* ring = Sub(m_pProgressRing, u"update_status_ing"))
        ring->SetVisible(show);
    if (dui::CControlUI* value = Sub(m_pProgressValue, u"update_progress_value")) {
        value->SetVisible(show);
        // Reset on hiding as well as on showing, so an old percentage does not reappear with the
        // next progress.
        SetProgress(0);
    }
}

void CUpdateInfoListItemUI::SetProgress(int percentage) {
    // Kept even when the row has no value label, so GetProgress still answers. The number is not
    // clamped.
    m_nProgress = percentage;
    // The percent sign goes in as an argument, which keeps a bare '%' out of the format: 42 gives
    // "42%".
    if (dui::CControlUI* value = Sub(m_pProgressValue, u"update_progress_value"))
        value->SetText(dui::FormatString(u"%d%s", percentage, u"%"));
}

void CUpdateInfoListItemUI::ShowOkMark(bool show) {
    if (dui::CControlUI* c = Sub(m_pOkMark, u"update_status_ok"))
        c->SetVisible(show);
}

// A row without a check box counts as not checked.
bool CUpdateInfoListItemUI::IsChecked() {
    dui::CCheckBoxUI* check = CheckName();
    return check != nullptr && check->IsSelected();
}

void CUpdateInfoListItemUI::SetChecked(bool selected) {
    if (dui::CCheckBoxUI* check = CheckName())
        check->Selected(selected);
}

void CUpdateInfoListItemUI::EnableCheck(bool enabled) {
    if (dui::CControlUI* c = Sub(m_pCheckName, u"check_name_select"))
        c->SetEnabled(enabled);
}

void CUpdateInfoListItemUI::SetCheckTextColor(win::DWORD color) {
    if (dui::CCheckBoxUI* check = CheckName())
        check->SetTextColor(color);
}

void CUpdateInfoListItemUI::SetCheckDisabledTextColor(win::DWORD color) {
    if (dui::CCheckBoxUI* check = CheckName())
        check->SetDisabledTextColor(color);
}

void CUpdateInfoListItemUI::SetCheckSelectedTextColor(win::DWORD color) {
    if (dui::CCheckBoxUI* check = CheckName())
        check->SetSelectedTextColor(color);
}

void CUpdateInfoListItemUI::DrawItemBk(win::HDC hDC, const dui::RECT& rcItem) {
    CListContainerElementUI::DrawItemBk(hDC, rcItem);
    // The frame is for the row under the pointer only, and a checked row goes without it.
    if (IsChecked() || !m_bHot || m_pOwner == nullptr)
        return;
    const dui::TListInfoUI* info = m_pOwner->GetListInfo();
    // The list's hot image serves only as a switch here: when one is set, the frame is drawn, in
    // the list's disabled background colour.
    if (info != nullptr && !info->sHotImage.IsEmpty())
        dui::CRenderEngine::DrawRect(hDC, m_rcItem, 1, info->dwDisabledBkColor);
}

}  // namespace ui
