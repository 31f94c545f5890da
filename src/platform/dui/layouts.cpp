// Layout passes of the vertical, horizontal and tab layouts.
#include "platform/dui/layouts.h"

#include <algorithm>
#include <functional>

#include "platform/dui/paint_manager.h"

namespace dui {

namespace {

// One axis of a stacking layout. `main` is the stacking direction.
struct Axis {
    // Picks which RECT and SIZE members count as main and cross, so StackLayout needs just one
    // version of its arithmetic. The RECT accessors return references, which lets Run write a
    // child's rectangle through them as well.
    bool vertical;
    LONG& MainStart(RECT& r) const { return vertical ? r.top : r.left; }
    LONG& MainEnd(RECT& r) const { return vertical ? r.bottom : r.right; }
    LONG& CrossStart(RECT& r) const { return vertical ? r.left : r.top; }
    LONG& CrossEnd(RECT& r) const { return vertical ? r.right : r.bottom; }
    int Main(SIZE s) const { return vertical ? s.cy : s.cx; }
    int Cross(SIZE s) const { return vertical ? s.cx : s.cy; }
    int PadBefore(const RECT& p) const { return vertical ? p.top : p.left; }
    int PadAfter(const RECT& p) const { return vertical ? p.bottom : p.right; }
    int CrossPadBefore(const RECT& p) const { return vertical ? p.left : p.top; }
    int CrossPadAfter(const RECT& p) const { return vertical ? p.right : p.bottom; }
    int MinMain(const CControlUI* c) const {
        return vertical ? c->GetMinHeight() : c->GetMinWidth();
    }
    int MaxMain(const CControlUI* c) const {
        return vertical ? c->GetMaxHeight() : c->GetMaxWidth();
    }
    int MinCross(const CControlUI* c) const {
        return vertical ? c->GetMinWidth() : c->GetMinHeight();
    }
    int MaxCross(const CControlUI* c) const {
        return vertical ? c->GetMaxWidth() : c->GetMaxHeight();
    }
};

// Shared by the vertical and horizontal layouts: fixed children take their size, the others
// share what is left evenly (the last one takes the rounding remainder).
class StackLayout {
  public:
    // Works in three passes over the children: the first adds up fixed sizes, minimums and
    // paddings, the second finds the room for stretch children, and the third places everything.
    // Each pass calls EstimateSize again with the same available size, so a child must answer
    // consistently; one that switched between zero and nonzero would upset the share count. Hidden
    // children take no space, and floating ones go to floatPos without affecting the totals.
    static void Run(const std::vector<CControlUI*>& items, const RECT& client, int childPadding,
                    UINT crossAlign, UINT mainAlign, SIZE scrollPos, bool vertical, int* neededMain,
                    int* neededCross, const std::function<void(CControlUI*)>& floatPos) {
        const Axis ax{vertical};
        RECT rc = client;
        const int availMain = ax.MainEnd(rc) - ax.MainStart(rc);
        const int availCross = ax.CrossEnd(rc) - ax.CrossStart(rc);
        const SIZE available{client.right - client.left, client.bottom - client.top};

        int adjustables = 0;
        int fixed = 0;
        int counted = 0;
        for (CControlUI* item : items) {
            if (!item->IsVisible() || item->IsFloat())
                continue;
            const RECT pad = item->GetPadding();
            const int main = ax.Main(item->EstimateSize(available));
            // A main size of zero marks a stretch child. Only its minimum is counted for now,
            // which the second pass takes out again.
            if (main == 0) {
                ++adjustables;
                fixed += ax.MinMain(item);
            } else {
                fixed += ClampToLimits(main, ax.MinMain(item), ax.MaxMain(item));
            }
            fixed += ax.PadBefore(pad) + ax.PadAfter(pad);
            ++counted;
        }
        // Padding goes between children, so n children have n - 1 gaps.
        if (counted > 1)
            fixed += (counted - 1) * childPadding;

        // Stretch share: what is left over after fixed sizes, split evenly.
        int expand = 0;
        int remainder = 0;
        if (adjustables > 0) {
            int minSum = 0;
            for (CControlUI* item : items) {
                if (!item->IsVisible() || item->IsFloat())
                    continue;
                if (ax.Main(item->EstimateSize(available)) == 0)
                    minSum += ax.MinMain(item);
            }
            // The stretch minimums are taken back out of fixed, because a share covers the whole
            // child. With 301 available, one child of 100, two stretch children of minimum 20 and
            // gaps of 10, fixed is 160 and minSum 40, so room is 181: each share is 90 and the
            // remainder 1.
            const int room = std::max(0, availMain - (fixed - minSum));
            expand = room / adjustables;
            remainder = room % adjustables;
        }

        int pos = ax.MainStart(rc);
        // Alignment along the stacking direction matters only when no stretch child uses up the
        // space. For 100 of content in 300, centring shifts the block by 100 and end alignment by
        // 200. Content that is too long stays at the start, so scrolling begins with its first
        // child.
        if (adjustables == 0 && fixed < availMain) {
            if (mainAlign == (vertical ? DT_VCENTER : DT_CENTER)) {
                pos += (availMain - fixed) / 2;
            } else if (mainAlign == (vertical ? DT_BOTTOM : DT_RIGHT)) {
                pos += availMain - fixed;
            }
        }
        // Taken after alignment but before scrolling, so that the needed size computed at the end
        // depends on neither.
        const int start = pos;
        pos -= vertical ? scrollPos.cy : scrollPos.cx;
        const int crossScroll = vertical ? scrollPos.cx : scrollPos.cy;

        int seenAdjustables = 0;
        int maxCross = 0;
        for (CControlUI* item : items) {
            if (!item->IsVisible())
                continue;
            if (item->IsFloat()) {
                floatPos(item);
                continue;
            }
            const RECT pad = item->GetPadding();
            SIZE sz = item->EstimateSize(available);
            int main = ax.Main(sz);
            if (main == 0) {
                ++seenAdjustables;
                // The last stretch child gets the rounding remainder, so in the example above the
                // shares are 90 and 91.
                main = expand + (seenAdjustables == adjustables ? remainder : 0);
            }
            // Limits are applied after sharing; space gained or lost here is not shared out again
            // among the other children.
            main = ClampToLimits(main, ax.MinMain(item), ax.MaxMain(item));

            int cross = ax.Cross(sz);
            const int crossRoom = availCross - ax.CrossPadBefore(pad) - ax.CrossPadAfter(pad);
            // A cross size of zero fills the room between the child's paddings. A maximum can
            // still shrink it below, and then the alignment has an effect.
            if (cross == 0)
                cross = crossRoom;
            cross = ClampToLimits(cross, ax.MinCross(item), ax.MaxCross(item));

            int crossPos = ax.CrossStart(rc) + ax.CrossPadBefore(pad);
            if (crossAlign == (vertical ? DT_CENTER : DT_VCENTER)) {
                // With 200 across and paddings of 10 on both sides, crossRoom is 180; a child of
                // 100 is moved by 10 + 40 and starts at 50.
                crossPos = ax.CrossStart(rc) + ax.CrossPadBefore(pad) + (crossRoom - cross) / 2;
            } else if (crossAlign == (vertical ? DT_RIGHT : DT_BOTTOM)) {
                crossPos = ax.CrossEnd(rc) - ax.CrossPadAfter(pad) - cross;
            }
            crossPos -= crossScroll;

            RECT itemRc{};
            ax.MainStart(itemRc) = pos + ax.PadBefore(pad);
            ax.MainEnd(itemRc) = pos + ax.PadBefore(pad) + main;
            ax.CrossStart(itemRc) = crossPos;
            ax.CrossEnd(itemRc) = crossPos + cross;
            item->SetPos(itemRc, false);

            pos += main + ax.PadBefore(pad) + ax.PadAfter(pad) + childPadding;
            maxCross = std::max(maxCross, cross + ax.CrossPadBefore(pad) + ax.CrossPadAfter(pad));
        }
        // The loop adds a gap after each placed child, including the last, so one is taken off.
        // Then adding the scroll offset and subtracting start gives the content length: start 10,
        // scroll 30 and 200 of content end at pos 180, and 180 + 30 - 10 is 200.
        if (counted > 0)
            pos -= childPadding;
        *neededMain = pos + (vertical ? scrollPos.cy : scrollPos.cx) - start;
        *neededCross = maxCross;
    }
};

}  // namespace

LPCTSTR CVerticalLayoutUI::GetClass() const {
    return u"VerticalLayoutUI";
}

void* CVerticalLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"VerticalLayout"))
        return static_cast<CVerticalLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // Calls CControlUI directly, passing over CContainerUI, because the children are placed below.
    // It has to come first, since the client area is derived from m_rcItem.
    CControlUI::SetPos(rc, bNeedInvalidate);
    const RECT client = GetClientRect(m_rcItem);
    int neededMain = 0;
    int neededCross = 0;
    StackLayout::Run(m_items, client, GetChildPadding(), m_iChildAlign, m_iChildVAlign,
                     m_szScrollPos, true, &neededMain, &neededCross,
                     [this](CControlUI* item) { SetFloatPos(item); });
    // The needed width goes before the needed height, so a vertical layout passes its cross size
    // first and the horizontal layout its main size.
    ProcessScrollBar(client, neededCross, neededMain);
}

LPCTSTR CHorizontalLayoutUI::GetClass() const {
    return u"HorizontalLayoutUI";
}

void* CHorizontalLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"HorizontalLayout"))
        return static_cast<CHorizontalLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    const RECT client = GetClientRect(m_rcItem);
    int neededMain = 0;
    int neededCross = 0;
    // The alignments change places compared with the vertical layout: the vertical one now acts
    // across the stack and the horizontal one along it.
    StackLayout::Run(m_items, client, GetChildPadding(), m_iChildVAlign, m_iChildAlign,
                     m_szScrollPos, false, &neededMain, &neededCross,
                     [this](CControlUI* item) { SetFloatPos(item); });
    ProcessScrollBar(client, neededMain, neededCross);
}

LPCTSTR CTabLayoutUI::GetClass() const {
    return u"TabLayoutUI";
}

void* CTabLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"TabLayout"))
        return static_cast<CTabLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

bool CTabLayoutUI::Add(CControlUI* pControl) {
    return AddAt(pControl, GetCount());
}

// Keeps m_iCurSel on the same page while indices move. With page 1 current, inserting at 0 or 1
// makes it 2, and the new page is hidden. The old count is needed because m_iCurSel may hold an
// index stored by "selectedid" before that page exists; such an index must not be shifted.
bool CTabLayoutUI::AddAt(CControlUI* pControl, int iIndex) {
    const int before = GetCount();
    if (!CContainerUI::AddAt(pControl, iIndex))
        return false;
    // Inserted before the current page: the current page moved one on.
    if (m_iCurSel >= 0 && m_iCurSel < before && iIndex <= m_iCurSel)
        ++m_iCurSel;
    // With nothing selected, the first visible page added becomes current. A page arriving at an
    // index that was stored in advance matches neither branch and keeps its visibility.
    if (m_iCurSel == -1 && pControl->IsVisible()) {
        m_iCurSel = iIndex;
    } else if (m_iCurSel != iIndex) {
        pControl->SetVisible(false);
    }
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    const int index = GetItemIndex(pControl);
    if (index < 0)
        return false;
    // Goes through the index version so that m_iCurSel is corrected there.
    return RemoveAt(index, bDoNotDestroy);
}

bool CTabLayoutUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (iIndex < 0 || iIndex >= GetCount())
        return false;
    const bool wasCurrent = iIndex == m_iCurSel;
    if (!CContainerUI::RemoveAt(iIndex, bDoNotDestroy))
        return false;
    if (GetCount() == 0) {
        m_iCurSel = -1;
    } else if (wasCurrent) {
        // Clearing the selection first keeps SelectItem from returning early when the page that
        // moved into this index is already visible. Removing current page 2 of three selects
        // min(2, 1), that is page 1, without a notification.
        m_iCurSel = -1;
        SelectItem(std::min(iIndex, GetCount() - 1), false);
    } else if (iIndex < m_iCurSel) {
        // The current page moved down by one, as when page 0 goes and current page 2 becomes 1.
        --m_iCurSel;
    }
    return true;
}

void CTabLayoutUI::RemoveAll() {
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

bool CTabLayoutUI::SelectItem(int iIndex, bool bTriggerEvent) {
    if (iIndex < 0 || iIndex >= GetCount())
        return false;
    // The index alone is not enough: it may be stored already while its page is still hidden, and
    // then the loop below must run. An early return sends no notification.
    if (iIndex == m_iCurSel && m_items[static_cast<std::size_t>(iIndex)]->IsVisible())
        return true;
    const int old = m_iCurSel;
    m_iCurSel = iIndex;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* page = m_items[static_cast<std::size_t>(i)];
        if (i == iIndex) {
            page->SetVisible(true);
        } else {
            page->SetVisible(false);
        }
    }
    // SetPos skips hidden pages, so the page just shown needs a layout pass to get its rectangle.
    NeedParentUpdate();
    if (m_pManager != nullptr) {
        if (CControlUI* focus = m_pManager->GetFocus()) {
            // Focus must not stay on a hidden page.
            for (CControlUI* p = focus; p != nullptr; p = p->GetParent()) {
                // The focused control can be visible itself while the page above it is hidden, so
                // its whole parent chain is checked.
                if (!p->IsVisible()) {
                    m_pManager->SetFocus(nullptr);
                    break;
                }
            }
        }
        if (bTriggerEvent) {
            // Sent after the switch, so a handler reading GetCurSel sees the new page; the
            // previous index travels as the last argument and is -1 when there was none.
            m_pManager->SendNotify(this, DUI_MSGTYPE_TABSELECT, static_cast<WPARAM>(m_iCurSel),
                                   static_cast<LPARAM>(old));
        }
    }
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* pControl, bool bTriggerEvent) {
    return SelectItem(GetItemIndex(pControl), bTriggerEvent);
}

void CTabLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    const RECT client = GetClientRect(m_rcItem);
    for (CControlUI* item : m_items) {
        // Hidden pages keep their old rectangles until they are selected and laid out.
        if (!item->IsVisible())
            continue;
        if (item->IsFloat()) {
            SetFloatPos(item);
            continue;
        }
        const RECT pad = item->GetPadding();
        RECT itemRc{client.left + pad.left, client.top + pad.top, client.right - pad.right,
                    client.bottom - pad.bottom};
        item->SetPos(itemRc, false);
    }
}

void CTabLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (EqualsNoCase(pstrName, u"selectedid")) {
        const int index = ParseInt(pstrValue, -1);
        if (index >= 0 && index < GetCount()) {
            SelectItem(index, false);
        } else {
            // The attribute can arrive before the pages do, so an index without a page is stored
            // as it is. With "2" on an empty tab, AddAt hides pages 0 and 1 and leaves page 2
            // showing.
            m_iCurSel = index;
        }
        return;
    }
    CContainerUI::SetAttribute(pstrName, pstrValue);
}

}  // namespace dui
