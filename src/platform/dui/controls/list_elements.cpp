// The label row and the container row.
#include "platform/dui/controls/list_elements.h"

#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"

namespace dui {

namespace {

// Rows without a fixed height take the height of one line of text plus some air.
constexpr int kRowAir = 8;

}  // namespace

// The base only stores the pointer here; later it reaches the enabled state, the manager and
// Invalidate through it.
CListLabelElementUI::CListLabelElementUI() : CListItemBase(this) {}

LPCTSTR CListLabelElementUI::GetClass() const {
    return u"ListLabelElementUI";
}

void* CListLabelElementUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"ListItem"))
        return static_cast<IListItemUI*>(this);
    if (EqualsNoCase(pstrName, u"ListLabelElement") || EqualsNoCase(pstrName, u"ListElement"))
        return static_cast<CListLabelElementUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

bool CListLabelElementUI::Activate() {
    return ActivateRow();
}

// HandleRowEvent sets the hot mark only when the mouse enters an enabled row. Dropping it here
// keeps a row that is enabled again from looking hot until the next enter.
void CListLabelElementUI::SetEnabled(bool bEnable) {
    CLabelUI::SetEnabled(bEnable);
    if (!bEnable)
        m_bHot = false;
}

// The row rules come first; the label sees just the events that HandleRowEvent leaves unconsumed.
void CListLabelElementUI::DoEvent(TEventUI& event) {
    if (HandleRowEvent(event))
        return;
    CLabelUI::DoEvent(event);
}

// Without a fixed height the row measures "Xg" in the owner's font, not its own text, so empty and
// filled rows come out equally high. A 16 pixel line with 2 pixels of padding above and below
// gives 16 + 4 + 8 = 28 at scale 1. The width is the fixed width as it stands, so the text never
// widens the row.
SIZE CListLabelElementUI::EstimateSize(SIZE szAvailable) {
    SIZE sz = CLabelUI::EstimateSize(szAvailable);
    if (GetFixedHeight() > 0)
        return SIZE{GetFixedWidth(), GetFixedHeight()};
    const TListInfoUI* info = m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr;
    RECT rc{0, 0, 9999, 100};
    CRenderEngine::DrawText(nullptr, m_pManager, rc, u"Xg", 0,
                            info != nullptr ? info->nFont : m_iFont, DT_CALCRECT | DT_SINGLELINE);
    const RECT pad = info != nullptr ? Scale(info->rcTextPadding) : GetTextPadding();
    sz.cy = rc.bottom - rc.top + pad.top + pad.bottom + Scale(kRowAir);
    sz.cx = GetFixedWidth();
    return sz;
}

bool CListLabelElementUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    RECT visible{};
    if (!IntersectRect(&visible, rcPaint, m_rcItem))
        return true;
    // The background must go down before the label paints, or it would cover the text.
    DrawItemBk(hDC, m_rcItem);
    return CLabelUI::DoPaint(hDC, rcPaint, pStopControl);
}

void CListLabelElementUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
    DrawRowBk(hDC, rcItem);
}

// With an owner, font, style and padding come from its settings, not from the label. Zero means
// "no colour" at each step: first the colour for the row state, then the label's own, then the
// manager's default for enabled or disabled text.
void CListLabelElementUI::PaintText(HDC hDC) {
    const TListInfoUI* info = m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr;
    if (info == nullptr) {
        CLabelUI::PaintText(hDC);
        return;
    }
    const CDuiString text = GetText();
    if (text.IsEmpty())
        return;
    DWORD colour = RowTextColor();
    if (colour == 0)
        colour = m_dwTextColor;
    if (colour == 0 && m_pManager != nullptr)
        colour =
            IsEnabled() ? m_pManager->GetDefaultFontColor() : m_pManager->GetDefaultDisabledColor();
    CDuiRect rc(m_rcItem);
    const RECT pad = Scale(info->rcTextPadding);
    rc.Deflate(pad.left, pad.top, pad.right, pad.bottom);
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, colour, info->nFont, info->uTextStyle);
}

CListContainerElementUI::CListContainerElementUI() : CListItemBase(this) {}

LPCTSTR CListContainerElementUI::GetClass() const {
    return u"ListContainerElementUI";
}

void* CListContainerElementUI::GetInterface(LPCTSTR pstrName) {
    // The conversion to IListItemUI* must happen before the pointer becomes void*, since
    // AsListItem casts it straight back to that type.
    if (EqualsNoCase(pstrName, u"ListItem"))
        return static_cast<IListItemUI*>(this);
    if (EqualsNoCase(pstrName, u"ListContainerElement"))
        return static_cast<CListContainerElementUI*>(this);
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

bool CListContainerElementUI::Activate() {
    return ActivateRow();
}

void CListContainerElementUI::SetEnabled(bool bEnable) {
    CHorizontalLayoutUI::SetEnabled(bEnable);
    if (!bEnable)
        m_bHot = false;
}

// Events the row rules do not consume, such as a key press in a row without an owner, go on to the
// layout.
void CListContainerElementUI::DoEvent(TEventUI& event) {
    if (HandleRowEvent(event))
        return;
    CHorizontalLayoutUI::DoEvent(event);
}

bool CListContainerElementUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    RECT visible{};
    if (!IntersectRect(&visible, rcPaint, m_rcItem))
        return true;
    // Painted ahead of the layout so that the child controls end up on top of the row colour and
    // image.
    DrawItemBk(hDC, m_rcItem);
    return CHorizontalLayoutUI::DoPaint(hDC, rcPaint, pStopControl);
}

void CListContainerElementUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
    DrawRowBk(hDC, rcItem);
}

}  // namespace dui
