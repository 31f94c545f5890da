// Shared row behaviour of list and combo rows.
#include "platform/dui/controls/list_item_base.h"

#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"

namespace dui {

// Turns mouse and key events on a row into selection, activation and notifications, and picks its
// colours from the owner's settings. A row with an owner does not mark itself: Select and
// SelectMulti hand its index to the owner, and SetSelectedState is the way to set the mark
// directly. The index must therefore match the row's place in the owner. A control that answers
// null for "IListOwner" leaves the row without an owner, and the row then keeps its own mark.
void CListItemBase::SetOwner(CControlUI* pOwner) {
    m_pOwner = pOwner != nullptr ? static_cast<IListOwnerUI*>(pOwner->GetInterface(u"IListOwner"))
                                 : nullptr;
}

// A disabled row refuses both directions, so it cannot be unselected through this call either.
bool CListItemBase::Select(bool bSelect, bool bTriggerEvent) {
    if (!m_pSelf->IsEnabled())
        return false;
    if (m_pOwner == nullptr) {
        SetSelectedState(bSelect);
        return true;
    }
    if (bSelect)
        return m_pOwner->SelectItem(m_iIndex, false, bTriggerEvent);
    return m_pOwner->UnSelectItem(m_iIndex);
}

bool CListItemBase::SelectMulti(bool bSelect) {
    if (!m_pSelf->IsEnabled())
        return false;
    if (m_pOwner == nullptr) {
        SetSelectedState(bSelect);
        return true;
    }
    if (bSelect)
        return m_pOwner->SelectMultiItem(m_iIndex, false);
    return m_pOwner->UnSelectItem(m_iIndex);
}

void CListItemBase::SetSelectedState(bool bSelected) {
    // Setting the same state again costs no repaint.
    if (m_bSelected == bSelected)
        return;
    m_bSelected = bSelected;
    m_pSelf->Invalidate();
}

// True means the row was fit to be activated, even when there is no manager to send the
// notification.
bool CListItemBase::ActivateRow() {
    if (!m_pSelf->IsVisible() || !m_pSelf->IsEnabled())
        return false;
    if (CPaintManagerUI* pm = m_pSelf->GetManager())
        pm->SendNotify(m_pSelf, u"itemactivate");
    return true;
}

bool CListItemBase::HandleRowEvent(TEventUI& event) {
    const bool mouse = event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND;
    // A row that takes no mouse consumes the event even without an owner, so the control
    // underneath never handles it.
    if (mouse && !m_pSelf->IsMouseEnabled()) {
        if (m_pOwner != nullptr)
            m_pOwner->DoEvent(event);
        return true;
    }
    CPaintManagerUI* pm = m_pSelf->GetManager();
    switch (event.Type) {
        case UIEVENT_DBLCLICK:
            if (m_pSelf->IsEnabled())
                m_pSelf->Activate();
            return true;
        case UIEVENT_KEYDOWN:
            if (event.chKey == win::VK_RETURN) {
                if (m_pSelf->IsEnabled()) {
                    m_pSelf->Activate();
                    // A handler of "itemactivate" may move the row to another manager, so "return"
                    // is sent only if the row still reports the manager read before the
                    // activation.
                    if (pm != nullptr && m_pSelf->GetManager() == pm)
                        pm->SendNotify(m_pSelf, u"return");
                }
                return true;
            }
            // Without an owner the key stays unconsumed and the row's control class gets it.
            if (m_pOwner != nullptr) {
                m_pOwner->DoEvent(event);
                return true;
            }
            return false;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_RBUTTONDOWN:
            if (m_pSelf->IsEnabled()) {
                const bool ctrl = (event.wKeyState & win::MK_CONTROL) != 0;
                // Ctrl toggles this one row: a selected row is taken out, an unselected one is
                // added. If the owner has no multiple selection, Ctrl is ignored and the row is
                // simply selected.
                if (ctrl && m_pOwner != nullptr && m_pOwner->IsMultiSelect()) {
                    SelectMulti(!m_bSelected);
                } else {
                    Select();
                }
            }
            return true;
        case UIEVENT_BUTTONUP:
            if (m_pSelf->IsEnabled() && pm != nullptr)
                pm->SendNotify(m_pSelf, u"itemclick");
            return true;
        case UIEVENT_MOUSEENTER:
            if (m_pSelf->IsEnabled()) {
                m_bHot = true;
                m_pSelf->Invalidate();
            }
            return true;
        case UIEVENT_MOUSELEAVE:
            // Not tied to the enabled state, so the hot mark is cleared in any case.
            if (m_bHot) {
                m_bHot = false;
                m_pSelf->Invalidate();
            }
            return true;
        case UIEVENT_MOUSEMOVE:
            return true;
        default:
            return false;
    }
}

// A state without a colour falls through to the next: a selected row under the mouse with no
// selected colour takes the hot one, then the normal one. Disabled does not fall through; its zero
// goes back to the caller, which chooses a default.
DWORD CListItemBase::RowTextColor() const {
    TListInfoUI* info = m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr;
    if (info == nullptr)
        return 0;
    if (!m_pSelf->IsEnabled())
        return info->dwDisabledTextColor;
    if (m_bSelected && info->dwSelectedTextColor != 0)
        return info->dwSelectedTextColor;
    if (m_bHot && info->dwHotTextColor != 0)
        return info->dwHotTextColor;
    return info->dwTextColor;
}

void CListItemBase::DrawRowBk(HDC hDC, const RECT& rcItem) {
    TListInfoUI* info = m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr;
    if (info == nullptr)
        return;
    CPaintManagerUI* pm = m_pSelf->GetManager();
    DWORD colour = 0;
    const CDuiString* image = nullptr;
    // Exactly one state supplies both colour and image, with no falling through as for text: a
    // selected row without a selected colour gets no fill at all.
    if (!m_pSelf->IsEnabled()) {
        colour = info->dwDisabledBkColor;
        image = &info->sDisabledImage;
    } else if (m_bSelected) {
        colour = info->dwSelectedBkColor;
        image = &info->sSelectedImage;
    } else if (m_bHot) {
        colour = info->dwHotBkColor;
        image = &info->sHotImage;
    } else {
        // With alternation on, rows 1, 3 and 5 get the background colour and rows 0, 2 and 4 none;
        // the image is used for both.
        colour = info->bAlternateBk && (m_iIndex % 2) == 1 ? info->dwBkColor : 0;
        if (!info->bAlternateBk)
            colour = info->dwBkColor;
        image = &info->sBkImage;
    }
    if (colour != 0)
        CRenderEngine::DrawColor(hDC, rcItem, colour);
    if (image != nullptr && !image->IsEmpty())
        CRenderEngine::DrawImageString(hDC, pm, rcItem, rcItem, *image);
    if (info->dwLineColor != 0) {
        // The line takes the last pixel row inside the item: with a bottom of 40 it covers 39 to
        // 40. It is drawn last, so it stays visible over colour and image.
        const RECT line{rcItem.left, rcItem.bottom - 1, rcItem.right, rcItem.bottom};
        CRenderEngine::DrawColor(hDC, line, info->dwLineColor);
    }
}

}  // namespace dui
