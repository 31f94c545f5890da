// COptionUI / CCheckBoxUI: selection, groups and tab binding.
#include "platform/dui/option.h"

#include "platform/dui/layouts.h"
#include "platform/dui/paint_manager.h"

namespace dui {

// Adds a lasting selected state to a button, with optional groups in which selecting one option
// clears the others, and an optional tab page to show. Clicks and the "selected" attribute both
// end in Selected, which updates the flag and the button state, clears the group, switches the tab
// and then notifies. Group lists live in the paint manager, so SetManager and SetGroup must keep
// the registration in step with m_pManager and m_sGroupName. The paint methods try the selected
// look first and fall back to CButtonUI.
LPCTSTR COptionUI::GetClass() const {
    return u"OptionUI";
}

void* COptionUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"Option"))
        return static_cast<COptionUI*>(this);
    return CButtonUI::GetInterface(pstrName);
}

void COptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // Must run before the base call, while m_pManager still points to the manager that holds the
    // old registration.
    if (m_pManager != nullptr && m_pManager != pManager && !m_sGroupName.IsEmpty()) {
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
    }
    CButtonUI::SetManager(pManager, pParent, bInit);
    if (m_pManager != nullptr && !m_sGroupName.IsEmpty()) {
        m_pManager->AddOptionGroup(m_sGroupName, this);
    }
}

void COptionUI::SetGroup(LPCTSTR pStrGroupName) {
    CDuiString group(pStrGroupName);
    if (group == m_sGroupName)
        return;
    // Leaves the old group before the name is overwritten, because the name is the key for the
    // removal.
    if (m_pManager != nullptr && !m_sGroupName.IsEmpty()) {
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
    }
    m_sGroupName = group;
    if (m_pManager != nullptr && !m_sGroupName.IsEmpty()) {
        m_pManager->AddOptionGroup(m_sGroupName, this);
    }
}

void COptionUI::Selected(bool bSelected, bool bTriggerEvent) {
    // Without a change there is no notification, no tab switch and no repaint.
    if (m_bSelected == bSelected)
        return;
    m_bSelected = bSelected;
    if (m_bSelected) {
        m_uButtonState |= UISTATE_SELECTED;
    } else {
        m_uButtonState &= ~UISTATE_SELECTED;
    }
    if (m_pManager != nullptr) {
        if (m_bSelected && !m_sGroupName.IsEmpty()) {
            // Members are cleared through Selected as well, so with events on, an option losing
            // its selection reports that before this one reports its own. Without a manager no
            // other member is touched.
            for (CControlUI* member : m_pManager->GetOptionGroup(m_sGroupName)) {
                auto* option = static_cast<COptionUI*>(member->GetInterface(u"Option"));
                if (option != nullptr && option != this && option->IsSelected()) {
                    option->Selected(false, bTriggerEvent);
                }
            }
        }
        // The tab switches before this option's own notification, so a handler for it finds the
        // bound page already chosen.
        if (m_bSelected)
            BindTriggerTabSel();
        if (bTriggerEvent)
            m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    }
    Invalidate();
}

void COptionUI::BindTriggerTabSel(int iSetSelectIndex) {
    if (m_pManager == nullptr || m_sBindTabLayoutName.IsEmpty())
        return;
    // An index passed by the caller wins over the bound one; if both are negative there is nothing
    // to show.
    const int index = iSetSelectIndex >= 0 ? iSetSelectIndex : m_iBindTabIndex;
    if (index < 0)
        return;
    CControlUI* target = m_pManager->FindControl(m_sBindTabLayoutName);
    if (target == nullptr)
        return;
    if (auto* tab = static_cast<CTabLayoutUI*>(target->GetInterface(u"TabLayout"))) {
        // SelectItem keeps its default of sending "tabselect", even when the option was selected
        // without events.
        tab->SelectItem(index);
    }
}

bool COptionUI::Activate() {
    if (!CControlUI::Activate())
        return false;
    if (m_pManager != nullptr) {
        // Both click notifications go out before the selection changes, so their handlers still
        // see the old state.
        m_pManager->SendNotify(this, DUI_MSGTYPE_CHECKCLICK);
        m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
    }
    if (!m_sGroupName.IsEmpty()) {
        // An option in a group can only be switched on by a click; it goes off when another member
        // is selected. Without a group, each click toggles it.
        Selected(true);
    } else {
        Selected(!m_bSelected);
    }
    return true;
}

void COptionUI::SetEnabled(bool bEnable) {
    CButtonUI::SetEnabled(bEnable);
    // Assigns rather than adds, so a disabled option keeps its selected bit and loses others such
    // as hot.
    if (!IsEnabled() && m_bSelected)
        m_uButtonState = UISTATE_SELECTED;
}

void COptionUI::SetSelectedImage(LPCTSTR pStrImage) {
    m_sSelectedImage = pStrImage;
    Invalidate();
}

void COptionUI::SetSelectedHotImage(LPCTSTR pStrImage) {
    m_sSelectedHotImage = pStrImage;
    Invalidate();
}

void COptionUI::SetSelectedBkColor(DWORD dwBkColor) {
    m_dwSelectedBkColor = dwBkColor;
    Invalidate();
}

void COptionUI::SetSelectedTextColor(DWORD dwTextColor) {
    m_dwSelectedTextColor = dwTextColor;
    Invalidate();
}

void COptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    std::u16string_view name = pstrName != nullptr ? pstrName : u"";
    auto is = [&](std::u16string_view n) { return EqualsNoCase(name, n); };
    if (is(u"group")) {
        SetGroup(pstrValue);
    } else if (is(u"selected")) {
        // Setting the state from an attribute sends no "selectchanged".
        Selected(ParseBool(pstrValue), false);
    } else if (is(u"selectedimage")) {
        SetSelectedImage(pstrValue);
    } else if (is(u"selectedhotimage")) {
        SetSelectedHotImage(pstrValue);
    } else if (is(u"selectedbkcolor")) {
        SetSelectedBkColor(ParseColour(pstrValue));
    } else if (is(u"selectedtextcolor")) {
        SetSelectedTextColor(ParseColour(pstrValue));
    } else if (is(u"bindtabindex")) {
        BindTabIndex(ParseInt(pstrValue, -1));
    } else if (is(u"bindtablayoutname")) {
        BindTabLayoutName(pstrValue);
    } else {
        CButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

void COptionUI::PaintBkColor(HDC hDC) {
    if (m_bSelected && m_dwSelectedBkColor != 0) {
        CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwSelectedBkColor);
        return;
    }
    CButtonUI::PaintBkColor(hDC);
}

void COptionUI::PaintStatusImage(HDC hDC) {
    if (m_bSelected) {
        // An image that is not set or that DrawImage reports as not drawn falls through to the
        // next choice: selected hot, selected, then the button's own images.
        if ((m_uButtonState & UISTATE_HOT) != 0 && !m_sSelectedHotImage.IsEmpty() &&
            DrawImage(hDC, m_sSelectedHotImage)) {
            return;
        }
        if (!m_sSelectedImage.IsEmpty() && DrawImage(hDC, m_sSelectedImage))
            return;
    }
    CButtonUI::PaintStatusImage(hDC);
}

void COptionUI::PaintText(HDC hDC) {
    // A disabled option skips the selected colour, so the base class decides how its text looks.
    if (m_bSelected && m_dwSelectedTextColor != 0 && IsEnabledInTree()) {
        DrawTextWithColour(hDC, m_dwSelectedTextColor);
        return;
    }
    CButtonUI::PaintText(hDC);
}

CCheckBoxUI::CCheckBoxUI() {
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
}

LPCTSTR CCheckBoxUI::GetClass() const {
    return u"CheckBoxUI";
}

void* CCheckBoxUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"CheckBox"))
        return static_cast<CCheckBoxUI*>(this);
    return COptionUI::GetInterface(pstrName);
}

}  // namespace dui
