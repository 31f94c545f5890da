// CComboUI: items, selection, the field's drawing and opening the drop list.
#include "platform/dui/controls/combo.h"

#include "platform/dui/colour.h"
#include "platform/dui/controls/combo_window.h"
#include "platform/dui/label.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"
#include "platform/dui/state_image.h"

namespace dui {

// Keeps child controls as the choices of a combo box and draws only the chosen one's text in its
// field. AddAt and RemoveAt keep m_iCurSel and the row indexes in step with the container, and
// SelectItem makes and announces a new choice. Activate lends the items to a CComboWnd popup and
// CloseDropDown takes them back, which has to happen before the item list changes, because the
// popup shows the same control objects. While the popup is open m_pWindow points to it, and the
// popup's Detach clears that pointer.
CComboUI::CComboUI() {
    m_info.rcTextPadding = RECT{4, 0, 4, 0};
}

// The popup lets go here, before the base class destructor runs, because Detach still walks this
// combo's items and sets their manager back. The pointer is copied since Detach clears m_pWindow.
CComboUI::~CComboUI() {
    if (m_pWindow != nullptr) {
        CComboWnd* window = m_pWindow;
        window->Detach();
        window->Close(0);
    }
}

LPCTSTR CComboUI::GetClass() const {
    return u"ComboUI";
}

void* CComboUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"Combo"))
        return static_cast<CComboUI*>(this);
    // The cast picks the address of the IListOwnerUI base, which can differ from that of the
    // CComboUI. The void* carries no type, so it has to hold exactly the pointer the caller will
    // cast back to.
    if (EqualsNoCase(pstrName, u"IListOwner"))
        return static_cast<IListOwnerUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

UINT CComboUI::GetControlFlags() const {
    return IsEnabled() ? UIFLAG_TABSTOP : 0;
}

// Children that are not list items are passed over but still count: a row behind one plain edit
// gets index 1, the number that GetItemAt and SelectItem use for it.
void CComboUI::Reindex() {
    for (int i = 0; i < GetCount(); ++i) {
        if (IListItemUI* row = AsListItem(GetItemAt(i)))
            row->SetIndex(i);
    }
}

bool CComboUI::AddAt(CControlUI* pControl, int iIndex) {
    // The open list shows the items as they were; it closes before they change.
    CloseDropDown();
    if (!CContainerUI::AddAt(pControl, iIndex))
        return false;
    if (IListItemUI* row = AsListItem(pControl)) {
        row->SetOwner(this);
        row->SetSelectedState(false);
    }
    Reindex();
    // An insert at or before the current item pushes it one place on: with 2 selected, an insert
    // at 1 gives 3, while an insert at 3 leaves 2. No event is sent, as the chosen item is still
    // the same.
    if (m_iCurSel >= iIndex)
        ++m_iCurSel;
    return true;
}

bool CComboUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    const int index = GetItemIndex(pControl);
    return index >= 0 && RemoveAt(index, bDoNotDestroy);
}

bool CComboUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    CControlUI* control = GetItemAt(iIndex);
    if (control == nullptr)
        return false;
    // Detach touches each item in turn, so the popup has to close while the item about to go is
    // still in the container.
    CloseDropDown();
    // The row is updated before the base call, which may destroy it. Its owner is cleared only
    // when the caller keeps the control, so that it does not point back to a combo it has left.
    if (IListItemUI* row = AsListItem(control)) {
        row->SetSelectedState(false);
        if (bDoNotDestroy)
            row->SetOwner(nullptr);
    }
    if (!CContainerUI::RemoveAt(iIndex, bDoNotDestroy))
        return false;
    // With 3 selected, removing 1 gives 2 and removing 3 gives -1. Losing the current item this
    // way sends no "itemselect".
    if (m_iCurSel == iIndex) {
        m_iCurSel = -1;
    } else if (m_iCurSel > iIndex) {
        --m_iCurSel;
    }
    Reindex();
    Invalidate();
    return true;
}

void CComboUI::RemoveAll() {
    CloseDropDown();
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
    Invalidate();
}

// The text is looked up at each call, so the combo holds no copy that would need refreshing when
// the item's text changes.
CDuiString CComboUI::GetText() const {
    if (CControlUI* item = GetItemAt(m_iCurSel))
        return item->GetText();
    return CContainerUI::GetText();
}

void CComboUI::SetEnabled(bool bEnable) {
    CContainerUI::SetEnabled(bEnable);
    if (!IsEnabled()) {
        m_uButtonState = 0;
        CloseDropDown();
    }
}

// The event goes out last, so a handler that calls GetCurSel already gets the new index. An index
// without an item returns false and leaves the choice alone; choosing the current item again
// returns true without an event. Going from no selection to item 2 sends wParam 2 and lParam -1.
bool CComboUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
    CControlUI* item = GetItemAt(iIndex);
    if (item == nullptr)
        return false;
    if (iIndex == m_iCurSel) {
        if (bTakeFocus)
            SetFocus();
        return true;
    }
    const int old = m_iCurSel;
    if (IListItemUI* previous = AsListItem(GetItemAt(old)))
        previous->SetSelectedState(false);
    if (IListItemUI* row = AsListItem(item))
        row->SetSelectedState(true);
    m_iCurSel = iIndex;
    // Keeps the new item in view while the list is open. The layout is tested too, because it does
    // not exist until the popup's OnCreate has run.
    if (m_pWindow != nullptr && m_pWindow->GetLayout() != nullptr)
        m_pWindow->GetLayout()->EnsureVisibleControl(item);
    if (bTakeFocus)
        SetFocus();
    Invalidate();
    if (bTriggerEvent && m_pManager != nullptr)
        m_pManager->SendNotify(this, u"itemselect", static_cast<WPARAM>(iIndex),
                               static_cast<LPARAM>(old));
    return true;
}

bool CComboUI::SelectMultiItem(int iIndex, bool bTakeFocus) {
    return SelectItem(iIndex, bTakeFocus);
}

// With 2 selected, (2, false) and (1, true) both clear the selection, while (2, true) and (1,
// false) leave it. The result is true either way, and no event is sent.
bool CComboUI::UnSelectItem(int iIndex, bool bOthers) {
    if (bOthers ? iIndex != m_iCurSel : iIndex == m_iCurSel) {
        if (IListItemUI* row = AsListItem(GetItemAt(m_iCurSel)))
            row->SetSelectedState(false);
        m_iCurSel = -1;
        Invalidate();
    }
    return true;
}

bool CComboUI::Activate() {
    if (!CControlUI::Activate() || m_pWindow != nullptr || m_pManager == nullptr || GetCount() == 0)
        return false;
    auto* window = new CComboWnd(this);
    // Stored before Open, because creating the window already runs its WM_CREATE code, and the
    // combo counts as open from then on. After a failed Open the object is gone, so the pointer
    // has to be dropped.
    m_pWindow = window;
    if (!window->Open()) {  // deletes itself on failure
        m_pWindow = nullptr;
        return false;
    }
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, u"dropdown");
    return true;
}

void CComboUI::CloseDropDown() {
    if (m_pWindow == nullptr)
        return;
    // The copy is needed because Detach clears m_pWindow. The items are back with the combo before
    // Close is called, so callers may change them at once, whenever the window itself goes.
    CComboWnd* window = m_pWindow;
    window->Detach();  // clears m_pWindow
    window->Close(0);
}

// PlaceUnderOwner reads a width of 0 as the width of the field and a height of 0 as no limit.
SIZE CComboUI::GetDropBoxSize() const {
    return Scale(m_szDropBox);
}

void CComboUI::SetNormalImage(LPCTSTR pStrImage) {
    m_sNormalImage = pStrImage;
    Invalidate();
}
void CComboUI::SetHotImage(LPCTSTR pStrImage) {
    m_sHotImage = pStrImage;
    Invalidate();
}
void CComboUI::SetPushedImage(LPCTSTR pStrImage) {
    m_sPushedImage = pStrImage;
    Invalidate();
}
void CComboUI::SetFocusedImage(LPCTSTR pStrImage) {
    m_sFocusedImage = pStrImage;
    Invalidate();
}
void CComboUI::SetDisabledImage(LPCTSTR pStrImage) {
    m_sDisabledImage = pStrImage;
    Invalidate();
}

// Goes past CContainerUI on purpose: its layout would move the items, whose places belong to the
// popup's layout.
void CComboUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
}

bool CComboUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    return CControlUI::DoPaint(hDC, rcPaint, pStopControl);
}

CControlUI* CComboUI::FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags) {
    // Hit tests see the field only; walks over the tree (names, cleanup) still reach the items.
    if ((uFlags & UIFIND_HITTEST) != 0)
        return CControlUI::FindControl(Proc, pData, uFlags);
    return CContainerUI::FindControl(Proc, pData, uFlags);
}

void CComboUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        CControlUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (IsEnabled()) {
                if (m_pWindow != nullptr) {
                    CloseDropDown();
                } else {
                    m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
                    Activate();
                }
                Invalidate();
            }
            return;
        case UIEVENT_BUTTONUP:
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            return;
        case UIEVENT_KEYDOWN:
            if (!IsEnabled())
                break;
            // With nothing selected (-1) Up fails its test, while Down passes with 0 and picks the
            // first item. At either end the key goes on to the base class, so the choice does not
            // wrap round.
            if (event.chKey == win::VK_UP && m_iCurSel > 0) {
                SelectItem(m_iCurSel - 1, false, true);
                return;
            }
            if (event.chKey == win::VK_DOWN && m_iCurSel + 1 < GetCount()) {
                SelectItem(m_iCurSel + 1, false, true);
                return;
            }
            if (event.chKey == win::VK_F4 || event.chKey == win::VK_SPACE) {
                Activate();
                return;
            }
            break;
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSELEAVE:
            TrackHotState(*this, m_uButtonState, event);
            return;
        case UIEVENT_MOUSEMOVE:
            return;
        default:
            break;
    }
    CControlUI::DoEvent(event);
}

void CComboUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    // The shared list attributes are tried first; a name accepted there does not reach the chain
    // below.
    if (ApplyListInfoAttribute(m_info, pstrName, pstrValue)) {
        Invalidate();
        return;
    }
    std::u16string_view name = pstrName != nullptr ? pstrName : u"";
    auto is = [&](std::u16string_view n) { return EqualsNoCase(name, n); };
    const std::u16string_view value = pstrValue != nullptr ? pstrValue : u"";
    if (is(u"normalimage")) {
        SetNormalImage(pstrValue);
    } else if (is(u"hotimage")) {
        SetHotImage(pstrValue);
    } else if (is(u"pushedimage")) {
        SetPushedImage(pstrValue);
    } else if (is(u"focusedimage")) {
        SetFocusedImage(pstrValue);
    } else if (is(u"disabledimage")) {
        SetDisabledImage(pstrValue);
    } else if (is(u"dropbox")) {
        SetDropBoxAttributeList(pstrValue);
    } else if (is(u"dropboxsize")) {
        SetDropBoxSize(ParseSize(pstrValue));
    } else if (is(u"textpadding")) {
        m_rcTextPadding = ParseRect(pstrValue);
        Invalidate();
    } else if (is(u"font")) {
        m_iFont = ParseInt(pstrValue, -1);
    } else if (is(u"textcolor")) {
        m_dwTextColor = ParseColour(value);
    } else if (is(u"disabledtextcolor")) {
        m_dwDisabledTextColor = ParseColour(value);
    } else {
        CContainerUI::SetAttribute(pstrName, pstrValue);
    }
}

void CComboUI::PaintStatusImage(HDC hDC) {
    const CDuiString& image = PickStateImage(CurrentUiState(*this, m_uButtonState),
                                             {{UISTATE_DISABLED, m_sDisabledImage},
                                              {UISTATE_PUSHED, m_sPushedImage},
                                              {UISTATE_HOT, m_sHotImage},
                                              {UISTATE_FOCUSED, m_sFocusedImage}},
                                             m_sNormalImage);
    if (!image.IsEmpty())
        CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, image);
}

void CComboUI::PaintText(HDC hDC) {
    const CDuiString text = GetText();
    if (text.IsEmpty())
        return;
    const bool enabled = IsEnabledInTree();
    // A colour of 0 means "not set". The search goes from the combo's own colour to the list's and
    // then to the manager's default, each time for the enabled or the disabled look.
    DWORD colour = enabled ? m_dwTextColor : m_dwDisabledTextColor;
    if (colour == 0)
        colour = enabled ? m_info.dwTextColor : m_info.dwDisabledTextColor;
    if (colour == 0 && m_pManager != nullptr)
        colour =
            enabled ? m_pManager->GetDefaultFontColor() : m_pManager->GetDefaultDisabledColor();
    CDuiRect rc(m_rcItem);
    const RECT pad = Scale(m_rcTextPadding);
    rc.Deflate(pad.left, pad.top, pad.right, pad.bottom);
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, colour,
                            m_iFont >= 0 ? m_iFont : m_info.nFont,
                            DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

}  // namespace dui
