// CListUI: rows, selection bookkeeping, keys and scrolling.
#include "platform/dui/controls/list.h"

#include <algorithm>

#include "platform/dui/paint_manager.h"

namespace dui {

// Keeps a vertical list of rows together with its selection. The selection lives in m_selected,
// row indexes in ascending order, and in m_iCurSel, the current row or -1; each selected row also
// carries its own flag. Adding and removing rows shifts the stored indexes so they keep naming the
// same rows. Arrow, Home and End keys look for a selectable row and pass it to SelectItem, which
// updates the state, scrolls, and then sends "itemselect".
CListUI::CListUI() {
    EnableScrollBar(true, false);
}

LPCTSTR CListUI::GetClass() const {
    return u"ListUI";
}

void* CListUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"List"))
        return static_cast<CListUI*>(this);
    if (EqualsNoCase(pstrName, u"IListOwner"))
        return static_cast<IListOwnerUI*>(this);
    return CVerticalLayoutUI::GetInterface(pstrName);
}

// Rows store their own index, so those from the changed position onward must be renumbered after
// an insert or a removal.
void CListUI::Reindex(int from) {
    for (int i = std::max(0, from); i < GetCount(); ++i) {
        if (IListItemUI* row = AsListItem(GetItemAt(i)))
            row->SetIndex(i);
    }
}

bool CListUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!CVerticalLayoutUI::AddAt(pControl, iIndex))
        return false;
    if (IListItemUI* row = AsListItem(pControl)) {
        row->SetOwner(this);
        // The new row's index is not in m_selected, so its flag must start out cleared to match.
        row->SetSelectedState(false);
    }
    Reindex(iIndex);
    // Inserting at 2 turns a selection of {1, 2, 4} into {1, 3, 5}; the order stays ascending.
    for (int& s : m_selected) {
        if (s >= iIndex)
            ++s;
    }
    if (m_iCurSel >= iIndex)
        ++m_iCurSel;
    return true;
}

bool CListUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    const int index = GetItemIndex(pControl);
    return index >= 0 && RemoveAt(index, bDoNotDestroy);
}

bool CListUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    CControlUI* control = GetItemAt(iIndex);
    if (control == nullptr)
        return false;
    // Done before the base call, which may destroy the control. A row that is kept alive must not
    // go on pointing to this list.
    if (IListItemUI* row = AsListItem(control)) {
        row->SetSelectedState(false);
        if (bDoNotDestroy)
            row->SetOwner(nullptr);
    }
    if (!CVerticalLayoutUI::RemoveAt(iIndex, bDoNotDestroy))
        return false;
    // Erase first, then shift: removing 2 from {1, 2, 3} gives {1, 2}. In the other order, old row
    // 3 would already be 2 and be erased too.
    std::erase(m_selected, iIndex);
    for (int& s : m_selected) {
        if (s > iIndex)
            --s;
    }
    if (m_iCurSel == iIndex) {
        // No neighbour takes over as the current row, and no notification is sent.
        m_iCurSel = -1;
    } else if (m_iCurSel > iIndex) {
        --m_iCurSel;
    }
    Reindex(iIndex);
    return true;
}

void CListUI::RemoveAll() {
    m_selected.clear();
    m_iCurSel = -1;
    CVerticalLayoutUI::RemoveAll();
}

bool CListUI::IsSelectable(int iIndex) const {
    CControlUI* control = GetItemAt(iIndex);
    return control != nullptr && AsListItem(control) != nullptr && control->IsEnabled();
}

void CListUI::SetRowSelected(int iIndex, bool bSelected) {
    if (IListItemUI* row = AsListItem(GetItemAt(iIndex)))
        row->SetSelectedState(bSelected);
    // Inserting at the lower bound keeps m_selected sorted and free of duplicates, which the
    // binary searches elsewhere rely on.
    auto it = std::lower_bound(m_selected.begin(), m_selected.end(), iIndex);
    const bool present = it != m_selected.end() && *it == iIndex;
    if (bSelected && !present)
        m_selected.insert(it, iIndex);
    if (!bSelected && present)
        m_selected.erase(it);
}

bool CListUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
    if (!IsSelectable(iIndex))
        return false;
    CControlUI* control = GetItemAt(iIndex);
    // When the row is already the only selected one, only the focus may change: no scrolling and
    // no event.
    if (iIndex == m_iCurSel && m_selected.size() == 1) {
        if (bTakeFocus)
            control->SetFocus();
        return true;
    }
    const int old = m_iCurSel;
    // Loops over a copy because SetRowSelected erases from m_selected, which would invalidate the
    // iterators.
    for (int s : std::vector<int>(m_selected)) {
        if (s != iIndex)
            SetRowSelected(s, false);
    }
    SetRowSelected(iIndex, true);
    m_iCurSel = iIndex;
    EnsureVisible(iIndex);
    if (bTakeFocus)
        control->SetFocus();
    // Sent last, so a handler already sees the new selection. The second value is the previous
    // current row, -1 if there was none.
    if (bTriggerEvent && m_pManager != nullptr)
        m_pManager->SendNotify(this, u"itemselect", static_cast<WPARAM>(iIndex),
                               static_cast<LPARAM>(old));
    return true;
}

bool CListUI::SelectMultiItem(int iIndex, bool bTakeFocus) {
    if (!m_bMultiSelect)
        return SelectItem(iIndex, bTakeFocus);
    if (!IsSelectable(iIndex))
        return false;
    CControlUI* control = GetItemAt(iIndex);
    // Choosing a row that is already selected leaves the current row as it was and sends nothing.
    if (std::binary_search(m_selected.begin(), m_selected.end(), iIndex)) {
        if (bTakeFocus)
            control->SetFocus();
        return true;
    }
    const int old = m_iCurSel;
    SetRowSelected(iIndex, true);
    m_iCurSel = iIndex;
    EnsureVisible(iIndex);
    if (bTakeFocus)
        control->SetFocus();
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, u"itemselect", static_cast<WPARAM>(iIndex),
                               static_cast<LPARAM>(old));
    return true;
}

bool CListUI::UnSelectItem(int iIndex, bool bOthers) {
    // With bOthers the row iIndex keeps whatever state it has; it is not selected here.
    if (bOthers) {
        for (int s : std::vector<int>(m_selected)) {
            if (s != iIndex)
                SetRowSelected(s, false);
        }
    } else {
        if (GetItemAt(iIndex) == nullptr)
            return false;
        SetRowSelected(iIndex, false);
    }
    // If the current row lost its selection, the highest selected index replaces it: with {1, 4}
    // left, that is 4.
    if (!std::binary_search(m_selected.begin(), m_selected.end(), m_iCurSel))
        m_iCurSel = m_selected.empty() ? -1 : m_selected.back();
    return true;
}

void CListUI::UnSelectAllItems() {
    for (int s : std::vector<int>(m_selected))
        SetRowSelected(s, false);
    m_iCurSel = -1;
}

bool CListUI::SelectItemActivate(int iIndex) {
    if (!SelectItem(iIndex, true))
        return false;
    return GetItemAt(iIndex)->Activate();
}

void CListUI::SetMultiSelect(bool bMulti) {
    m_bMultiSelect = bMulti;
    if (!bMulti && m_selected.size() > 1) {
        const int keep = m_iCurSel;
        // Keeps just the current row. If that is -1, it matches no index and the whole selection
        // is dropped.
        UnSelectItem(keep, true);
    }
}

void CListUI::EnsureVisible(int iIndex) {
    CControlUI* control = GetItemAt(iIndex);
    if (control == nullptr)
        return;
    // Rows added since the last layout have no place yet: lay out first.
    if (IsUpdateNeeded() && m_rcItem.right > m_rcItem.left)
        SetPos(m_rcItem, false);
    EnsureVisibleControl(control);
}

int CListUI::LineStep() const {
    // A step set explicitly wins. Otherwise the first visible, non-floating row with a height sets
    // it: height 24 with padding 2 scrolls by 26.
    if (m_nScrollStepSize > 0)
        return GetScrollStepSize();
    for (CControlUI* item : m_items) {
        if (item->IsVisible() && !item->IsFloat()) {
            const int h = item->GetHeight();
            if (h > 0)
                return h + GetChildPadding();
        }
    }
    return GetScrollStepSize();
}

void CListUI::LineUp() {
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy - LineStep()});
}

void CListUI::LineDown() {
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy + LineStep()});
}

void CListUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (ApplyListInfoAttribute(m_info, pstrName, pstrValue)) {
        Invalidate();
        return;
    }
    std::u16string_view name = pstrName != nullptr ? pstrName : u"";
    if (EqualsNoCase(name, u"multiselect") || EqualsNoCase(name, u"multipleselect")) {
        SetMultiSelect(ParseBool(pstrValue));
    } else {
        CVerticalLayoutUI::SetAttribute(pstrName, pstrValue);
    }
}

int CListUI::FindSelectable(int iIndex, int step) const {
    // The start may lie outside the list: Down on the last row starts at GetCount(), so the loop
    // never runs and -1 is returned.
    for (int i = iIndex; i >= 0 && i < GetCount(); i += step) {
        if (IsSelectable(i) && GetItemAt(i)->IsVisible())
            return i;
    }
    return -1;
}

void CListUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_KEYDOWN && IsEnabled()) {
        int target = -1;
        switch (event.chKey) {
            case win::VK_UP:
                target = FindSelectable(m_iCurSel - 1, -1);
                break;
            case win::VK_DOWN:
                // With no current row (-1), Down starts at row 0.
                target = FindSelectable(m_iCurSel + 1, +1);
                break;
            case win::VK_HOME:
                target = FindSelectable(0, +1);
                break;
            case win::VK_END:
                target = FindSelectable(GetCount() - 1, -1);
                break;
            default:
                CVerticalLayoutUI::DoEvent(event);
                return;
        }
        // These keys are consumed even when no row was found, so they do not reach the base class.
        if (target >= 0)
            SelectItem(target, true);
        return;
    }
    CVerticalLayoutUI::DoEvent(event);
}

}  // namespace dui
