// CScrollBarUI: geometry and mouse handling.
#include "platform/dui/controls/scroll_bar.h"

#include <algorithm>

#include "platform/dui/colour.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"
#include "platform/dui/state_image.h"

namespace dui {

namespace {

// Thumbs never shrink below this (96-DPI pixels) so they stay grabbable on long content.
constexpr int kMinThumb = 12;
// Size across the bar that SetHorizontal and the constructor set: the width of a vertical bar, the
// height of a horizontal one.
constexpr int kDefaultThickness = 16;

}  // namespace

CScrollBarUI::CScrollBarUI() {
    SetFixedWidth(kDefaultThickness);
}

LPCTSTR CScrollBarUI::GetClass() const {
    return u"ScrollBarUI";
}

void* CScrollBarUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"ScrollBar"))
        return static_cast<CScrollBarUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

void CScrollBarUI::SetHorizontal(bool bHorizontal) {
    if (m_bHorizontal == bHorizontal)
        return;
    m_bHorizontal = bHorizontal;
    // Turning the bar clears one fixed dimension and resets the other to the default thickness. A
    // thickness set before the turn is lost, so set the orientation first.
    if (bHorizontal) {
        SetFixedWidth(0);
        SetFixedHeight(kDefaultThickness);
    } else {
        SetFixedHeight(0);
        SetFixedWidth(kDefaultThickness);
    }
    NeedParentUpdate();
}

int CScrollBarUI::GetScrollRange() const {
    // With an owner, the owner's range along this bar's axis counts and m_nRange is ignored.
    if (m_pOwner != nullptr) {
        const SIZE r = m_pOwner->GetScrollRange();
        return m_bHorizontal ? r.cx : r.cy;
    }
    return m_nRange;
}

void CScrollBarUI::SetScrollRange(int nRange) {
    m_nRange = std::max(0, nRange);
    // A shorter range pulls the position back with it: at position 80, a new range of 50 leaves
    // 50. This touches only the bar's own state, not the owner's.
    m_nPos = std::clamp(m_nPos, 0, m_nRange);
    Arrange();
    Invalidate();
}

int CScrollBarUI::GetScrollPos() const {
    if (m_pOwner != nullptr) {
        const SIZE p = m_pOwner->GetScrollPos();
        return m_bHorizontal ? p.cx : p.cy;
    }
    return m_nPos;
}

void CScrollBarUI::SetScrollPos(int nPos) {
    ScrollTo(nPos);
}

int CScrollBarUI::GetLineSize() const {
    // The line size is stored unscaled and scaled on each read.
    return Scale(m_nLineSize);
}

void CScrollBarUI::SetShowButtons(bool bShow) {
    m_bShowButtons = bShow;
    Arrange();
    Invalidate();
}

// The one path for position changes: arrows, paging, dragging and SetScrollPos all end here. With
// an owner the position is handed over without a clamp at this point; without one it is kept
// inside 0..m_nRange.
void CScrollBarUI::ScrollTo(int nPos) {
    if (m_pOwner != nullptr) {
        // Both axes are read and only this bar's one is replaced, so scrolling one way leaves the
        // other axis as it was.
        SIZE pos = m_pOwner->GetScrollPos();
        (m_bHorizontal ? pos.cx : pos.cy) = nPos;
        m_pOwner->SetScrollPos(pos);  // lays the owner out, which places this bar again
        return;
    }
    nPos = std::clamp(nPos, 0, m_nRange);
    if (nPos == m_nPos)
        return;
    m_nPos = nPos;
    Arrange();
    Invalidate();
}

int CScrollBarUI::TrackLength() const {
    return m_bHorizontal ? m_rcTrack.right - m_rcTrack.left : m_rcTrack.bottom - m_rcTrack.top;
}

int CScrollBarUI::ThumbLength() const {
    const int track = TrackLength();
    const int range = GetScrollRange();
    if (track <= 0)
        return 0;
    // The thumb shows the view's share of the content: view / (view + range).
    const long long view = track;
    // The track length stands in for the view. With a track of 200 and a range of 600 the thumb is
    // 200 * 200 / 800 = 50 long; with a range of 0 it fills the track.
    const int len = static_cast<int>(view * track / (view + std::max(0, range)));
    // The lower bound is itself capped at the track, since std::clamp needs low <= high and a tiny
    // bar can have a track shorter than the minimum thumb.
    return std::clamp(len, std::min(track, Scale(kMinThumb)), track);
}

// Recomputes every part rectangle from m_rcItem and the current range and position. It must run
// after a change to any of these, or painting and hit testing use stale rectangles.
void CScrollBarUI::Arrange() {
    const CDuiRect rc(m_rcItem);
    const int thickness = m_bHorizontal ? rc.GetHeight() : rc.GetWidth();
    const int button = m_bShowButtons ? thickness : 0;
    if (m_bHorizontal) {
        // Buttons are as long as the bar is thick, but at most half its length each, so they never
        // overlap. A bar 20 long and 16 thick gets two buttons of 10 and an empty track.
        const int b = std::min(button, rc.GetWidth() / 2);
        m_rcButton1 = RECT{rc.left, rc.top, rc.left + b, rc.bottom};
        m_rcButton2 = RECT{rc.right - b, rc.top, rc.right, rc.bottom};
        m_rcTrack = RECT{rc.left + b, rc.top, rc.right - b, rc.bottom};
    } else {
        const int b = std::min(button, rc.GetHeight() / 2);
        m_rcButton1 = RECT{rc.left, rc.top, rc.right, rc.top + b};
        m_rcButton2 = RECT{rc.left, rc.bottom - b, rc.right, rc.bottom};
        m_rcTrack = RECT{rc.left, rc.top + b, rc.right, rc.bottom - b};
    }
    // m_rcTrack has to be set by now: TrackLength reads it, and ThumbLength does so through
    // TrackLength.
    const int track = TrackLength();
    const int range = GetScrollRange();
    const int thumb = ThumbLength();
    const int travel = track - thumb;
    // Maps the position onto the room the thumb can move in. With a track of 200, a thumb of 50, a
    // range of 600 and position 300, the offset is 300 * 150 / 600 = 75, halfway along.
    const int offset =
        range > 0 ? static_cast<int>(static_cast<long long>(GetScrollPos()) * travel / range) : 0;
    if (m_bHorizontal) {
        m_rcThumb =
            RECT{m_rcTrack.left + offset, rc.top, m_rcTrack.left + offset + thumb, rc.bottom};
    } else {
        m_rcThumb = RECT{rc.left, m_rcTrack.top + offset, rc.right, m_rcTrack.top + offset + thumb};
    }
}

void CScrollBarUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    // Runs after the base call because Arrange works from m_rcItem.
    Arrange();
}

void CScrollBarUI::DoEvent(TEventUI& event) {
    // With the mouse switched off, mouse events go to the base class and not to the owner.
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        CControlUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK: {
            if (!IsEnabled())
                return;
            const POINT pt = event.ptMouse;
            const int pos = GetScrollPos();
            if (PtInRect(m_rcButton1, pt)) {
                ScrollTo(pos - GetLineSize());
            } else if (PtInRect(m_rcButton2, pt)) {
                // The thumb is tested before the track, because it lies inside the track and a
                // press on it must start a drag, not a page step.
                ScrollTo(pos + GetLineSize());
            } else if (PtInRect(m_rcThumb, pt)) {
                // A drag is measured from this point and position on every move, so rounding
                // errors don't add up.
                m_ptDragStart = pt;
                m_nDragStartPos = pos;
                m_uThumbState |= UISTATE_PUSHED | UISTATE_CAPTURED;
                Invalidate();
            } else if (PtInRect(m_rcTrack, pt)) {
                const int page = TrackLength();
                const bool before = m_bHorizontal ? pt.x < m_rcThumb.left : pt.y < m_rcThumb.top;
                ScrollTo(before ? pos - page : pos + page);
            }
            return;
        }
        case UIEVENT_MOUSEMOVE:
            if ((m_uThumbState & UISTATE_CAPTURED) != 0) {  // dragging the thumb
                const int travel = TrackLength() - ThumbLength();
                const int range = GetScrollRange();
                // No travel means the thumb fills the track; there is nothing to drag and the
                // division below would be by zero.
                if (travel > 0) {
                    const int moved = m_bHorizontal ? event.ptMouse.x - m_ptDragStart.x
                                                    : event.ptMouse.y - m_ptDragStart.y;
                    // The reverse of the offset in Arrange: with a travel of 150 and a range of
                    // 600, moving 30 pixels scrolls by 120.
                    ScrollTo(m_nDragStartPos +
                             static_cast<int>(static_cast<long long>(moved) * range / travel));
                }
            }
            return;
        case UIEVENT_BUTTONUP:
            // The hot state is left alone, as only entering and leaving change it.
            m_uThumbState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            return;
        case UIEVENT_MOUSEENTER:
            m_uThumbState |= UISTATE_HOT;
            Invalidate();
            return;
        case UIEVENT_MOUSELEAVE:
            m_uThumbState &= ~UISTATE_HOT;
            Invalidate();
            return;
        default:
            break;
    }
    // The wheel and everything else goes on to the owner.
    if (m_pOwner != nullptr) {
        m_pOwner->DoEvent(event);
        return;
    }
    CControlUI::DoEvent(event);
}

void CScrollBarUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    std::u16string_view name = pstrName != nullptr ? pstrName : u"";
    auto is = [&](std::u16string_view n) { return EqualsNoCase(name, n); };
    if (is(u"hor")) {
        SetHorizontal(ParseBool(pstrValue));
    } else if (is(u"range")) {
        SetScrollRange(ParseInt(pstrValue));
    } else if (is(u"value")) {
        SetScrollPos(ParseInt(pstrValue));
    } else if (is(u"linesize")) {
        SetLineSize(ParseInt(pstrValue));
    } else if (is(u"showbutton1") || is(u"showbutton2") || is(u"showbuttons")) {
        // The three names share one switch, so both buttons show or hide together and the last
        // attribute read wins.
        SetShowButtons(ParseBool(pstrValue));
    } else if (is(u"bknormalimage") || is(u"bkimage")) {
        m_sBkImage = pstrValue;
    } else if (is(u"button1normalimage")) {
        m_sButton1Image = pstrValue;
    } else if (is(u"button2normalimage")) {
        m_sButton2Image = pstrValue;
    } else if (is(u"thumbnormalimage")) {
        m_sThumbImage = pstrValue;
    } else if (is(u"thumbhotimage")) {
        m_sThumbHotImage = pstrValue;
    } else if (is(u"thumbpushedimage")) {
        m_sThumbPushedImage = pstrValue;
    } else if (is(u"railnormalimage")) {
        m_sRailImage = pstrValue;
    } else if (is(u"thumbcolor")) {
        m_dwThumbColor = ParseColour(pstrValue != nullptr ? pstrValue : u"");
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CScrollBarUI::PaintStatusImage(HDC hDC) {
    if (!m_sBkImage.IsEmpty())
        CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, m_sBkImage);
    if (m_bShowButtons) {
        CRenderEngine::DrawImageString(hDC, m_pManager, m_rcButton1, m_rcPaint, m_sButton1Image);
        CRenderEngine::DrawImageString(hDC, m_pManager, m_rcButton2, m_rcPaint, m_sButton2Image);
    }
    // Without a thumb, the rail image is skipped too.
    if (CDuiRect(m_rcThumb).IsEmpty())
        return;
    const CDuiString& thumb = PickStateImage(
        m_uThumbState, {{UISTATE_PUSHED, m_sThumbPushedImage}, {UISTATE_HOT, m_sThumbHotImage}},
        m_sThumbImage);
    // The colour goes under the thumb image; 0 means no colour.
    if (m_dwThumbColor != 0)
        CRenderEngine::DrawColor(hDC, m_rcThumb, m_dwThumbColor);
    CRenderEngine::DrawImageString(hDC, m_pManager, m_rcThumb, m_rcPaint, thumb);
    // Drawn into the thumb's rectangle, not the track's, and last, so it lies on top of the thumb
    // and moves with it.
    CRenderEngine::DrawImageString(hDC, m_pManager, m_rcThumb, m_rcPaint, m_sRailImage);
}

}  // namespace dui
