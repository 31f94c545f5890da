// The list rows: grade stars of a shared profile and the macro event row.
#include "ui/list_items.h"

#include "platform/dui/controls/slider.h"
#include "platform/dui/dialog_builder.h"
#include "platform/dui/option.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"
#include "profile/text_conversion.h"

namespace ui {
namespace {

// Fills and reads two kinds of list row whose parts are child controls found by name. The shared
// profile row looks up most children on first use and caches them, and its setters skip a child
// the layout lacks. Its grade lives in m_nGrade and is mirrored to five star options and a slider.
// The macro event row builds its children from its own layout in DoInit, passes timer and menu
// events to the window, and records edits in a changed flag.
dui::COptionUI* AsOption(dui::CControlUI* c) {
    return c != nullptr ? static_cast<dui::COptionUI*>(c->GetInterface(u"Option")) : nullptr;
}

// Hover frame of a row that is hot and not selected, in the owner's disabled background colour.
void DrawHoverFrame(win::HDC hDC, dui::IListOwnerUI* owner, const dui::RECT& rc) {
    if (owner == nullptr)
        return;
    // The hot image serves only as a switch here: a list without one gets no frame, and the image
    // itself is not drawn.
    const dui::TListInfoUI* info = owner->GetListInfo();
    if (info != nullptr && !info->sHotImage.IsEmpty())
        dui::CRenderEngine::DrawRect(hDC, rc, 1, info->dwDisabledBkColor);
}

}  // namespace

// CCloudShareListItemUI

dui::CControlUI* CCloudShareListItemUI::Child(dui::CControlUI*& slot, LPCTSTR name) {
    // A failed lookup leaves the slot null and is tried again on the next call. A found pointer is
    // kept without further checks, so the child must stay in the row as long as the row is used.
    if (slot == nullptr)
        slot = FindSubControl(name);
    return slot;
}

void CCloudShareListItemUI::DrawItemBk(win::HDC hDC, const dui::RECT& rcItem) {
    CListContainerElementUI::DrawItemBk(hDC, rcItem);
    // The frame comes after the base background, which would otherwise paint over it.
    if (m_bHot && !m_bSelected)
        DrawHoverFrame(hDC, m_pOwner, m_rcItem);
}

void CCloudShareListItemUI::ShowShareIdLayout(bool show) {
    if (dui::CControlUI* c = Child(m_pShareIdLayout, u"shareIDlayout"))
        c->SetVisible(show);
}

void CCloudShareListItemUI::SetShareId(LPCTSTR text) {
    if (dui::CControlUI* c = Child(m_pShareId, u"shareID"))
        c->SetText(text);
}

int CCloudShareListItemUI::GetShareId() {
    dui::CControlUI* c = Child(m_pShareId, u"shareID");
    if (c == nullptr)
        return -1;
    return static_cast<int>(profile::LeadingDecimalValue(c->GetText().ToUtf8()));
}

void CCloudShareListItemUI::SetCheckText(LPCTSTR text) {
    if (dui::CControlUI* c = Child(m_pCheckName, u"check_name_select"))
        c->SetText(text);
}

CDuiString CCloudShareListItemUI::GetCheckText() {
    dui::CControlUI* c = Child(m_pCheckName, u"check_name_select");
    // The text "NULL" tells a missing control from one whose text is empty.
    return c != nullptr ? c->GetText() : CDuiString(u"NULL");
}

void CCloudShareListItemUI::SetChecked(bool checked) {
    if (dui::COptionUI* o = AsOption(Child(m_pCheckName, u"check_name_select")))
        o->Selected(checked);
}

bool CCloudShareListItemUI::IsChecked() {
    dui::COptionUI* o = AsOption(Child(m_pCheckName, u"check_name_select"));
    return o != nullptr && o->IsSelected();
}

void CCloudShareListItemUI::SetShareName(LPCTSTR text) {
    if (dui::CControlUI* c = Child(m_pShareName, u"shareName"))
        c->SetText(text);
}

void CCloudShareListItemUI::SetShareTime(LPCTSTR text) {
    if (dui::CControlUI* c = Child(m_pShareTime, u"sharetime"))
        c->SetText(text);
}

CDuiString CCloudShareListItemUI::GetShareTime() {
    dui::CControlUI* c = Child(m_pShareTime, u"sharetime");
    return c != nullptr ? c->GetText() : CDuiString(u"NULL");
}

void CCloudShareListItemUI::SetShareLanguage(LPCTSTR text) {
    if (dui::CControlUI* c = Child(m_pShareLanguage, u"sharelanguage"))
        c->SetText(text);
}

void CCloudShareListItemUI::SetGrade(int grade) {
    // Stored as given, without a range check; GetGrade corrects it later. Grade 3 selects stars 1
    // to 3 and clears 4 and 5, while grade 7 selects all five and stays 7 in the field.
    m_nGrade = grade;
    for (int i = 1; i <= 5; ++i) {
        if (dui::COptionUI* star =
                AsOption(FindSubControl(dui::FormatString(u"%s%d", u"grade_option_", i))))
            star->Selected(i <= grade, false);
    }
    if (dui::CControlUI* c = Child(m_pGradeSlider, u"grade_slider")) {
        if (auto* slider = static_cast<dui::CSliderUI*>(c->GetInterface(u"Slider")))
            slider->SetValue(grade);
    }
}

// Reading can change the row: a grade of -2 becomes 1 and 7 becomes 5, and SetGrade then updates
// the stars and slider to match.
int CCloudShareListItemUI::GetGrade() {
    if (m_nGrade <= 0)
        SetGrade(1);
    else if (m_nGrade >= 6)
        SetGrade(5);
    return m_nGrade;
}

void CCloudShareListItemUI::SetGradeUserData(LPCTSTR text) {
    dui::CControlUI* slider = Child(m_pGradeSlider, u"grade_slider");
    // Without the slider the stars get no user data either; otherwise all of them carry the same
    // text as the slider.
    if (slider == nullptr)
        return;
    slider->SetUserData(text);
    for (int i = 1; i <= 5; ++i) {
        if (dui::CControlUI* star = FindSubControl(dui::FormatString(u"%s%d", u"grade_option_", i)))
            star->SetUserData(text);
    }
}

// CComboEditContainerElementUI

void* CComboEditContainerElementUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, u"ComboEditContainerElement"))
        return this;
    return CListContainerElementUI::GetInterface(pstrName);
}

void CComboEditContainerElementUI::DoInit() {
    dui::CDialogBuilder builder;
    dui::CControlUI* root = builder.Create(u"XML\\CustomControlXML\\ComboEditElementItem.xml",
                                           nullptr, nullptr, m_pManager);
    // Old children go before the new root is added, so a repeated call does not stack a second
    // layout in the row. If the layout cannot be built, the row stays empty.
    RemoveAll();
    if (root == nullptr)
        return;
    Add(root);
    // Looked up inside the row: every row has its own three children.
    m_pText1 = FindSubControl(u"text1");
    m_pText2 = FindSubControl(u"text2");
    m_pDelayEdit = FindSubControl(u"delay_edit");
}

// Timer and menu events go to the window with the row as sender and stop here, even when there is
// no manager to tell.
void CComboEditContainerElementUI::DoEvent(dui::TEventUI& event) {
    if (event.Type == dui::UIEVENT_TIMER) {
        if (m_pManager != nullptr)
            m_pManager->SendNotify(this, dui::DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
        return;
    }
    if (event.Type == dui::UIEVENT_CONTEXTMENU) {
        if (IsContextMenuUsed() && m_pManager != nullptr)
            m_pManager->SendNotify(this, dui::DUI_MSGTYPE_MENU, event.wParam, event.lParam);
        return;
    }
    CListContainerElementUI::DoEvent(event);
}

void CComboEditContainerElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (dui::EqualsNoCase(pstrName, u"normalimage") || dui::EqualsNoCase(pstrName, u"hotimage") ||
        dui::EqualsNoCase(pstrName, u"selectedimage"))
        return;  // the row draws no status images
    // Calls the container class directly, so the attribute handling of CListContainerElementUI is
    // skipped for this row.
    dui::CContainerUI::SetAttribute(pstrName, pstrValue);
}

void CComboEditContainerElementUI::Notify(dui::TNotifyUI& msg) {
    // A selection change counts from any sender, but "return" counts only from the delay edit. The
    // null test keeps a message without a sender from matching a delay edit that was not found.
    if (msg.sType == dui::DUI_MSGTYPE_SELECTCHANGED ||
        (msg.sType == u"return" && msg.pSender != nullptr && msg.pSender == m_pDelayEdit))
        m_bChanged = true;
}

}  // namespace ui
