// CContainerUI: children, inset, alignment, hit testing, painting and scrolling.
#include "platform/dui/container.h"

#include <algorithm>

#include "platform/dui/control_factory.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"

namespace dui {

namespace {

// Keeps an ordered list of child controls, lays them out over one another inside the inset, and
// scrolls, paints and searches them. SetPos drives the layout: it places the visible children,
// shifted by the scroll position, and passes the largest size needed to ProcessScrollBar, which
// sets the scroll range, shows or hides the bars and may run SetPos once more. Changes to the list
// or to layout settings ask for a later layout through NeedUpdate, while scrolling lays out at
// once. The scroll bars come from one maker function shared by all containers and are held apart
// from the child list.
ScrollBarMaker& MakerSlot() {
    static ScrollBarMaker maker = nullptr;
    return maker;
}

// Search callback for FindSubControl: data is the wanted name as a null-terminated string.
// Answering the control ends the search, null lets it go on.
CControlUI* FindByName(CControlUI* control, void* data) {
    return EqualsNoCase(control->GetName().view(), static_cast<const WCHAR*>(data)) ? control
                                                                                    : nullptr;
}

// A bar without a fixed width counts as 16 wide. GetClientRect and ProcessScrollBar both ask here,
// so the strip cut from the client area matches the bar placed in it.
int BarWidth(const CControlUI* bar) {
    const int w = bar->GetFixedWidth();
    return w > 0 ? w : 16;
}

int BarHeight(const CControlUI* bar) {
    const int h = bar->GetFixedHeight();
    return h > 0 ? h : 16;
}

}  // namespace

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
    // With auto destroy off, the children have to be deleted by whoever holds them; the two bars
    // belong to the container in either case.
    for (CControlUI* item : m_items) {
        if (m_bAutoDestroy)
            delete item;
    }
    m_items.clear();
    delete m_pVerticalScrollBar;
    delete m_pHorizontalScrollBar;
}

LPCTSTR CContainerUI::GetClass() const {
    return u"ContainerUI";
}

void* CContainerUI::GetInterface(LPCTSTR pstrName) {
    // The casts matter because the result is a void pointer: under multiple inheritance the
    // address of the interface part can differ from that of the object.
    if (EqualsNoCase(pstrName, u"IContainer"))
        return static_cast<IContainerUI*>(this);
    if (EqualsNoCase(pstrName, u"Container"))
        return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

CControlUI* CContainerUI::GetItemAt(int iIndex) const {
    // The null answer for a bad index also serves RemoveAt as its range check.
    if (iIndex < 0 || iIndex >= GetCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(iIndex)];
}

int CContainerUI::GetItemIndex(CControlUI* pControl) const {
    auto it = std::find(m_items.begin(), m_items.end(), pControl);
    // The -1 doubles as the membership test for Remove and the duplicate test for AddAt.
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool CContainerUI::SetItemIndex(CControlUI* pControl, int iNewIndex) {
    const int old = GetItemIndex(pControl);
    if (old < 0 || iNewIndex < 0 || iNewIndex >= GetCount())
        return false;
    // The item is taken out first, so iNewIndex is its place in the finished list: in A, B, C,
    // moving A to 2 gives B, C, A.
    m_items.erase(m_items.begin() + old);
    m_items.insert(m_items.begin() + iNewIndex, pControl);
    NeedUpdate();
    return true;
}

int CContainerUI::GetCount() const {
    return static_cast<int>(m_items.size());
}

bool CContainerUI::Add(CControlUI* pControl) {
    return AddAt(pControl, GetCount());
}

bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
    // An index equal to the count is valid and appends, which is what Add uses.
    if (pControl == nullptr || iIndex < 0 || iIndex > GetCount())
        return false;
    // A control listed twice would be laid out twice and, with auto destroy on, deleted twice.
    if (GetItemIndex(pControl) >= 0)
        return false;
    m_items.insert(m_items.begin() + iIndex, pControl);
    // Without a manager only the parent is set now; a later SetManager call on this container
    // reaches the child through the list.
    if (m_pManager != nullptr) {
        m_pManager->InitControls(pControl, this);
    } else {
        pControl->SetManager(nullptr, this, false);
    }
    if (IsVisible()) {
        NeedUpdate();
    } else {
        // A hidden container needs no layout yet, but the child has to learn that its parent hides
        // it.
        pControl->SetInternVisible(false);
    }
    return true;
}

void CContainerUI::DestroyChild(CControlUI* pControl) {
    // With a manager the delete is delayed, so a child that is removed from within its own event
    // handler is not freed while that handler still runs.
    if (m_pManager != nullptr) {
        m_pManager->AddDelayedCleanup(pControl);
    } else {
        delete pControl;
    }
}

bool CContainerUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    const int index = GetItemIndex(pControl);
    if (index < 0)
        return false;
    // The qualified name bypasses an override of RemoveAt, so a derived class that does extra work
    // on removal has to override Remove as well.
    return CContainerUI::RemoveAt(index, bDoNotDestroy);
}

bool CContainerUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    CControlUI* pControl = GetItemAt(iIndex);
    if (pControl == nullptr)
        return false;
    m_items.erase(m_items.begin() + iIndex);
    // The manager is told before the child can be destroyed, while the pointer is still good.
    if (m_pManager != nullptr)
        m_pManager->ReapObjects(pControl);
    if (!bDoNotDestroy && m_bAutoDestroy)
        DestroyChild(pControl);
    NeedUpdate();
    return true;
}

void CContainerUI::RemoveAll() {
    std::vector<CControlUI*> items;
    // Emptying the member list first means that code reached from the loop finds an empty
    // container, not pointers to children already deleted.
    items.swap(m_items);
    for (CControlUI* item : items) {
        if (m_pManager != nullptr)
            m_pManager->ReapObjects(item);
        if (m_bAutoDestroy)
            DestroyChild(item);
    }
    m_szScrollPos = SIZE{};
    NeedUpdate();
}

// Inset and child padding are stored as given and scaled on each read, so the setters take
// unscaled layout units.
RECT CContainerUI::GetInset() const {
    return Scale(m_rcInset);
}

void CContainerUI::SetInset(RECT rcInset) {
    m_rcInset = rcInset;
    NeedUpdate();
}

int CContainerUI::GetChildPadding() const {
    return Scale(m_iChildPadding);
}

void CContainerUI::SetChildPadding(int iPadding) {
    m_iChildPadding = iPadding;
    NeedUpdate();
}

void CContainerUI::SetChildAlign(UINT iAlign) {
    m_iChildAlign = iAlign;
    NeedUpdate();
}

void CContainerUI::SetChildVAlign(UINT iVAlign) {
    m_iChildVAlign = iVAlign;
    NeedUpdate();
}

void CContainerUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible)
        return;
    CControlUI::SetVisible(bVisible);
    // IsVisible is asked again, not bVisible passed on, because the container may still be hidden
    // through its own parent.
    for (CControlUI* item : m_items)
        item->SetInternVisible(IsVisible());
}

// Carries an ancestor's change of visibility down the subtree. There is no early return, so the
// children are told even if nothing changed for the container itself.
void CContainerUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    for (CControlUI* item : m_items)
        item->SetInternVisible(IsVisible());
}

void CContainerUI::SetEnabled(bool bEnable) {
    if (m_bEnabled == bEnable)
        return;
    CControlUI::SetEnabled(bEnable);
}

void CContainerUI::SetMouseEnabled(bool bEnable) {
    if (m_pVerticalScrollBar != nullptr)
        m_pVerticalScrollBar->SetMouseEnabled(bEnable);
    if (m_pHorizontalScrollBar != nullptr)
        m_pHorizontalScrollBar->SetMouseEnabled(bEnable);
    CControlUI::SetMouseEnabled(bEnable);
}

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // Children and bars get this container as their parent; pParent is the container's own. The
    // bars need separate calls because they are not in m_items.
    for (CControlUI* item : m_items)
        item->SetManager(pManager, this, bInit);
    if (m_pVerticalScrollBar != nullptr)
        m_pVerticalScrollBar->SetManager(pManager, this, bInit);
    if (m_pHorizontalScrollBar != nullptr) {
        m_pHorizontalScrollBar->SetManager(pManager, this, bInit);
    }
    CControlUI::SetManager(pManager, pParent, bInit);
}

void CContainerUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    std::u16string_view name = pstrName != nullptr ? pstrName : u"";
    auto is = [&](std::u16string_view n) { return EqualsNoCase(name, n); };
    if (is(u"inset")) {
        SetInset(ParseRect(pstrValue));
    } else if (is(u"mousechild")) {
        SetMouseChildEnabled(ParseBool(pstrValue));
    } else if (is(u"childpadding")) {
        SetChildPadding(ParseInt(pstrValue));
    } else if (is(u"childalign")) {
        std::u16string_view v = pstrValue != nullptr ? pstrValue : u"";
        SetChildAlign(EqualsNoCase(v, u"center")  ? DT_CENTER
                      : EqualsNoCase(v, u"right") ? DT_RIGHT
                                                  : DT_LEFT);
    } else if (is(u"childvalign")) {
        std::u16string_view v = pstrValue != nullptr ? pstrValue : u"";
        // Both spellings centre the children; other values, null included, mean top.
        SetChildVAlign(EqualsNoCase(v, u"vcenter") || EqualsNoCase(v, u"center") ? DT_VCENTER
                       : EqualsNoCase(v, u"bottom")                              ? DT_BOTTOM
                                                                                 : DT_TOP);
    } else if (is(u"vscrollbar")) {
        // EnableScrollBar sets both directions at once, so the other one's current value is passed
        // along to keep it.
        EnableScrollBar(ParseBool(pstrValue), m_bHScrollEnabled);
    } else if (is(u"hscrollbar")) {
        EnableScrollBar(m_bVScrollEnabled, ParseBool(pstrValue));
    } else if (is(u"vscrollbarstyle")) {
        // Giving a style switches the bar on, since the attributes are applied to the bar object
        // itself. Turning the bar off later deletes that object and the style with it. Without a
        // maker there is still no bar, hence the check.
        EnableScrollBar(true, m_bHScrollEnabled);
        if (m_pVerticalScrollBar != nullptr)
            m_pVerticalScrollBar->ApplyAttributeList(pstrValue);
    } else if (is(u"hscrollbarstyle")) {
        EnableScrollBar(m_bVScrollEnabled, true);
        if (m_pHorizontalScrollBar != nullptr) {
            m_pHorizontalScrollBar->ApplyAttributeList(pstrValue);
        }
    } else if (is(u"scrollstepsize")) {
        SetScrollStepSize(ParseInt(pstrValue));
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CContainerUI::DoEvent(TEventUI& event) {
    // With the mouse switched off, the container's mouse events, the wheel included if it lies
    // within these bounds, are left to the parent.
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pParent != nullptr) {
            m_pParent->DoEvent(event);
        } else {
            CControlUI::DoEvent(event);
        }
        return;
    }
    // The wheel is taken only if an enabled direction has something to scroll; otherwise the event
    // goes on to the base class.
    if (event.Type == UIEVENT_SCROLLWHEEL && ((m_bVScrollEnabled && m_szScrollRange.cy > 0) ||
                                              (m_bHScrollEnabled && m_szScrollRange.cx > 0))) {
        const bool down = win::LOWORD(event.wParam) == SB_LINEDOWN;
        // Vertical scrolling wins when both directions are possible.
        if (m_bVScrollEnabled && m_szScrollRange.cy > 0) {
            down ? LineDown() : LineUp();
        } else {
            down ? LineRight() : LineLeft();
        }
        // The event counts as handled even at the end of the range, where the line step changes
        // nothing.
        return;
    }
    CControlUI::DoEvent(event);
}

// The area left for children after the inset and the visible bars. A width of 200 with an inset of
// 10 on both sides and a bar of 16 leaves 164.
RECT CContainerUI::GetClientRect(RECT rc) const {
    CDuiRect client(rc);
    const RECT inset = GetInset();
    client.Deflate(inset.left, inset.top, inset.right, inset.bottom);
    if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) {
        client.right -= BarWidth(m_pVerticalScrollBar);
    }
    if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
        client.bottom -= BarHeight(m_pHorizontalScrollBar);
    }
    // When inset and bars take more than there is, the area collapses to empty, so widths and
    // heights computed from it are never negative.
    if (client.right < client.left)
        client.right = client.left;
    if (client.bottom < client.top)
        client.bottom = client.top;
    return client;
}

void CContainerUI::SetFloatPos(CControlUI* pControl) {
    const RECT pos = pControl->GetFloatPos();
    SIZE size = pControl->EstimateSize(SIZE{GetWidth(), GetHeight()});
    // An estimate of 0 or less means the child names no size, and the float rectangle supplies it.
    // With the container at left 100, a float rectangle from 20 to 80 gives 120 to 180.
    if (size.cx <= 0)
        size.cx = pos.right - pos.left;
    if (size.cy <= 0)
        size.cy = pos.bottom - pos.top;
    // Measured from the container's outer corner without inset or scroll position, so floating
    // children stay put when the rest scrolls.
    RECT rc{m_rcItem.left + pos.left, m_rcItem.top + pos.top, m_rcItem.left + pos.left + size.cx,
            m_rcItem.top + pos.top + size.cy};
    pControl->SetPos(rc, false);
}

void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    if (m_items.empty()) {
        // Even without children this has to run, so that bars left from an earlier layout are
        // hidden and the scroll position returns to 0.
        ProcessScrollBar(GetClientRect(m_rcItem), 0, 0);
        return;
    }
    const RECT client = GetClientRect(m_rcItem);
    int cxNeeded = 0;
    int cyNeeded = 0;
    for (CControlUI* item : m_items) {
        if (!item->IsVisible())
            continue;
        if (item->IsFloat()) {
            SetFloatPos(item);
            // Floating children do not count towards the size needed, so they cannot cause
            // scrolling.
            continue;
        }
        const RECT padding = item->GetPadding();
        // Starts as the whole client area less the padding. A child without an estimate keeps that
        // size; a positive estimate replaces it after clamping to the child's limits.
        RECT itemRc{client.left + padding.left, client.top + padding.top,
                    client.right - padding.right, client.bottom - padding.bottom};
        SIZE sz = item->EstimateSize(SIZE{itemRc.right - itemRc.left, itemRc.bottom - itemRc.top});
        if (sz.cx > 0) {
            itemRc.right =
                itemRc.left + ClampToLimits(sz.cx, item->GetMinWidth(), item->GetMaxWidth());
        }
        if (sz.cy > 0) {
            itemRc.bottom =
                itemRc.top + ClampToLimits(sz.cy, item->GetMinHeight(), item->GetMaxHeight());
        }
        // Both edges move by the same amount, so the sizes measured below do not depend on the
        // scroll position.
        itemRc.left -= m_szScrollPos.cx;
        itemRc.right -= m_szScrollPos.cx;
        itemRc.top -= m_szScrollPos.cy;
        itemRc.bottom -= m_szScrollPos.cy;
        // Children lie over one another, so the largest one counts, not the sum: heights of 100
        // and 150 without padding need 150.
        cxNeeded =
            std::max<int>(cxNeeded, itemRc.right - itemRc.left + padding.left + padding.right);
        cyNeeded =
            std::max<int>(cyNeeded, itemRc.bottom - itemRc.top + padding.top + padding.bottom);
        item->SetPos(itemRc, false);
    }
    ProcessScrollBar(client, cxNeeded, cyNeeded);
}

void CContainerUI::ProcessScrollBar(RECT rc, int cxRequired, int cyRequired) {
    const int viewW = rc.right - rc.left;
    const int viewH = rc.bottom - rc.top;
    // The range is how far the content exceeds the view: 500 needed in a view of 300 gives 200. A
    // disabled direction gets 0, which also forces its position to 0 below.
    m_szScrollRange.cy = m_bVScrollEnabled ? std::max(0, cyRequired - viewH) : 0;
    m_szScrollRange.cx = m_bHScrollEnabled ? std::max(0, cxRequired - viewW) : 0;
    SIZE clamped{std::clamp<LONG>(m_szScrollPos.cx, 0, m_szScrollRange.cx),
                 std::clamp<LONG>(m_szScrollPos.cy, 0, m_szScrollRange.cy)};
    // The children were placed with the old position just before, so a corrected one means placing
    // them again.
    bool relayout = clamped != m_szScrollPos;
    m_szScrollPos = clamped;

    if (m_pVerticalScrollBar != nullptr) {
        const bool show = m_szScrollRange.cy > 0;
        if (m_pVerticalScrollBar->IsVisible() != show) {
            m_pVerticalScrollBar->SetVisible(show);
            // Showing or hiding a bar changes what GetClientRect answers, and with it the space
            // the children were given.
            relayout = true;
        }
        if (show) {
            const RECT inset = GetInset();
            RECT bar{m_rcItem.right - inset.right - BarWidth(m_pVerticalScrollBar),
                     m_rcItem.top + inset.top, m_rcItem.right - inset.right,
                     m_rcItem.bottom - inset.bottom};
            m_pVerticalScrollBar->SetPos(bar, false);
        }
    }
    if (m_pHorizontalScrollBar != nullptr) {
        const bool show = m_szScrollRange.cx > 0;
        if (m_pHorizontalScrollBar->IsVisible() != show) {
            m_pHorizontalScrollBar->SetVisible(show);
            relayout = true;
        }
        if (show) {
            const RECT inset = GetInset();
            RECT bar{m_rcItem.left + inset.left,
                     m_rcItem.bottom - inset.bottom - BarHeight(m_pHorizontalScrollBar),
                     m_rcItem.right - inset.right, m_rcItem.bottom - inset.bottom};
            m_pHorizontalScrollBar->SetPos(bar, false);
        }
    }
    // The inner SetPos comes back into this method. The flag allows just one extra pass, since a
    // bar whose appearance makes the content fit, and so hides it again, would otherwise recurse
    // without end.
    if (relayout && !m_bInScrollRelayout) {
        m_bInScrollRelayout = true;
        SetPos(m_rcItem, false);
        m_bInScrollRelayout = false;
    }
}

bool CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    RECT rcTemp{};
    // False means that pStopControl was reached and painting has to end; having nothing to draw
    // counts as success.
    if (!IntersectRect(&rcTemp, rcPaint, m_rcItem))
        return true;
    IRenderContext* render = FromHdc(hDC);
    // The container's own look comes first, then the children in list order, then the bars on top.
    CControlUI::DoPaint(hDC, rcPaint, pStopControl);
    if (render != nullptr)
        render->PushClip(rcTemp);
    const RECT client = GetClientRect(m_rcItem);
    for (CControlUI* item : m_items) {
        if (item == pStopControl) {
            // The clip has to be popped on each way out after PushClip, or it would keep cutting
            // off what is painted next.
            if (render != nullptr)
                render->PopClip();
            return false;
        }
        if (!item->IsVisible())
            continue;
        RECT childPaint{};
        if (!IntersectRect(&childPaint, rcPaint, item->GetPos()))
            continue;
        // Floating children are exempt from the client area and may cover the inset; the clip set
        // above still holds them inside the container.
        if (!item->IsFloat() && !IntersectRect(&childPaint, childPaint, client))
            continue;
        if (!item->Paint(hDC, childPaint, pStopControl)) {
            if (render != nullptr)
                render->PopClip();
            return false;
        }
    }
    if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) {
        m_pVerticalScrollBar->Paint(hDC, rcPaint, pStopControl);
    }
    if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
        m_pHorizontalScrollBar->Paint(hDC, rcPaint, pStopControl);
    }
    if (render != nullptr)
        render->PopClip();
    return true;
}

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags) {
    if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible())
        return nullptr;
    if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled())
        return nullptr;
    const bool hitTest = (uFlags & UIFIND_HITTEST) != 0;
    if (hitTest) {
        // With UIFIND_HITTEST pData must point to a POINT, because it is read here as well as in
        // the callback.
        const POINT pt = *static_cast<POINT*>(pData);
        if (!PtInRect(m_rcItem, pt))
            return nullptr;
        // With mouse children off, the container answers for its whole area, or nobody does if its
        // own mouse handling is off too.
        if (!m_bMouseChildEnabled) {
            return IsMouseEnabled() ? Proc(this, pData) : nullptr;
        }
    }
    if ((uFlags & UIFIND_ME_FIRST) != 0) {
        if (CControlUI* self = CControlUI::FindControl(Proc, pData, uFlags))
            return self;
    }
    if (hitTest) {
        const POINT pt = *static_cast<POINT*>(pData);
        // The bars lie outside the client area and are not in the list, so they are asked
        // separately and before the children.
        for (CControlUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar}) {
            if (bar != nullptr && bar->IsVisible() && PtInRect(bar->GetPos(), pt)) {
                if (CControlUI* hit = bar->FindControl(Proc, pData, uFlags))
                    return hit;
            }
        }
    }
    const RECT client = GetClientRect(m_rcItem);
    auto visit = [&](CControlUI* item) -> CControlUI* {
        // A child scrolled partly out of the client area must not be hit where it is not painted;
        // floating children are exempt, as in DoPaint.
        if (hitTest && !item->IsFloat() && !PtInRect(client, *static_cast<POINT*>(pData))) {
            return nullptr;
        }
        return item->FindControl(Proc, pData, uFlags);
    };
    if ((uFlags & UIFIND_TOP_FIRST) != 0) {
        // Later items are painted over earlier ones, so walking backwards finds the one on top.
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
            if (CControlUI* found = visit(*it))
                return found;
        }
    } else {
        for (CControlUI* item : m_items) {
            if (CControlUI* found = visit(item))
                return found;
        }
    }
    // The container itself comes last, unless it already had its turn above.
    if ((uFlags & UIFIND_ME_FIRST) == 0)
        return CControlUI::FindControl(Proc, pData, uFlags);
    return nullptr;
}

CControlUI* CContainerUI::FindSubControl(LPCTSTR pstrSubControlName) {
    if (pstrSubControlName == nullptr)
        return nullptr;
    // The container's own name is not tested, and the first match in list order wins. The
    // const_cast only fits the name to the void pointer; FindByName does not write to it.
    for (CControlUI* item : m_items) {
        if (CControlUI* found =
                item->FindControl(FindByName, const_cast<WCHAR*>(pstrSubControlName), UIFIND_ALL)) {
            return found;
        }
    }
    return nullptr;
}

int CContainerUI::GetScrollStepSize() const {
    // A step of 0 or less counts as not set and becomes 20 before scaling.
    return Scale(m_nScrollStepSize > 0 ? m_nScrollStepSize : 20);
}

void CContainerUI::SetScrollPos(SIZE szPos) {
    // The line, page, home and end methods all pass through here and may ask for too much: from
    // 10, a step up of 20 asks for -10 and gets 0. The range is at least 0, as clamp requires.
    szPos.cx = std::clamp<LONG>(szPos.cx, 0, m_szScrollRange.cx);
    szPos.cy = std::clamp<LONG>(szPos.cy, 0, m_szScrollRange.cy);
    if (szPos == m_szScrollPos)
        return;
    m_szScrollPos = szPos;
    // The children's rectangles include the scroll position, so they have to be placed again
    // before the repaint, not just drawn shifted.
    SetPos(m_rcItem, false);
    Invalidate();
}

void CContainerUI::LineUp() {
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy - GetScrollStepSize()});
}

void CContainerUI::LineDown() {
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy + GetScrollStepSize()});
}

void CContainerUI::PageUp() {
    const RECT client = GetClientRect(m_rcItem);
    // A page is the height of the client area, so a visible horizontal bar makes it shorter.
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy - (client.bottom - client.top)});
}

void CContainerUI::PageDown() {
    const RECT client = GetClientRect(m_rcItem);
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy + (client.bottom - client.top)});
}

void CContainerUI::HomeUp() {
    SetScrollPos(SIZE{m_szScrollPos.cx, 0});
}

void CContainerUI::EndDown() {
    // The range is also the largest position allowed, so this is the end of the content.
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollRange.cy});
}

void CContainerUI::LineLeft() {
    SetScrollPos(SIZE{m_szScrollPos.cx - GetScrollStepSize(), m_szScrollPos.cy});
}

void CContainerUI::LineRight() {
    SetScrollPos(SIZE{m_szScrollPos.cx + GetScrollStepSize(), m_szScrollPos.cy});
}

void CContainerUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal) {
    EnsureControlTagsRegistered();
    ScrollBarMaker maker = MakerSlot();
    // Without a maker no bar appears, but the direction is still enabled below and the wheel can
    // scroll it.
    if (bEnableVertical && m_pVerticalScrollBar == nullptr && maker != nullptr) {
        m_pVerticalScrollBar = maker(this, false);
        if (m_pVerticalScrollBar != nullptr) {
            // A new bar starts hidden; ProcessScrollBar shows it once the content exceeds the
            // view.
            m_pVerticalScrollBar->SetVisible(false);
            m_pVerticalScrollBar->SetManager(m_pManager, this, m_pManager != nullptr);
        }
    } else if (!bEnableVertical && m_pVerticalScrollBar != nullptr) {
        // The manager is told while the bar still exists, and the pointer is cleared after the
        // delete because layout, painting and hit tests check it for null.
        if (m_pManager != nullptr)
            m_pManager->ReapObjects(m_pVerticalScrollBar);
        delete m_pVerticalScrollBar;
        m_pVerticalScrollBar = nullptr;
    }
    if (bEnableHorizontal && m_pHorizontalScrollBar == nullptr && maker != nullptr) {
        m_pHorizontalScrollBar = maker(this, true);
        if (m_pHorizontalScrollBar != nullptr) {
            m_pHorizontalScrollBar->SetVisible(false);
            m_pHorizontalScrollBar->SetManager(m_pManager, this, m_pManager != nullptr);
        }
    } else if (!bEnableHorizontal && m_pHorizontalScrollBar != nullptr) {
        if (m_pManager != nullptr)
            m_pManager->ReapObjects(m_pHorizontalScrollBar);
        delete m_pHorizontalScrollBar;
        m_pHorizontalScrollBar = nullptr;
    }
    m_bVScrollEnabled = bEnableVertical;
    m_bHScrollEnabled = bEnableHorizontal;
    // Dropping the offset now lets the next layout start unshifted, without a second pass to
    // correct it.
    if (!m_bVScrollEnabled)
        m_szScrollPos.cy = 0;
    if (!m_bHScrollEnabled)
        m_szScrollPos.cx = 0;
    NeedUpdate();
}

void CContainerUI::EnsureVisibleControl(CControlUI* pControl) {
    // Only direct children are accepted, not controls nested deeper.
    if (pControl == nullptr || GetItemIndex(pControl) < 0)
        return;
    const RECT client = GetClientRect(m_rcItem);
    const RECT item = pControl->GetPos();
    // The child's rectangle already includes the current scroll, so the overhang is added to the
    // current position: at 50, a child ending at 340 in an area ending at 300 asks for 90.
    SIZE pos = m_szScrollPos;
    if (item.top < client.top) {
        pos.cy -= client.top - item.top;
    } else if (item.bottom > client.bottom) {
        pos.cy += item.bottom - client.bottom;
    }
    if (item.left < client.left) {
        pos.cx -= client.left - item.left;
    } else if (item.right > client.right) {
        pos.cx += item.right - client.right;
    }
    SetScrollPos(pos);
}

// The maker gets the owning container and a flag that is true for a horizontal bar, and the
// container later deletes what it returns. Bars that already exist are not replaced.
void CContainerUI::SetScrollBarMaker(ScrollBarMaker maker) {
    MakerSlot() = maker;
}

}  // namespace dui
