// CSliderUI: thumb geometry, dragging and the two value notifications.
#include "platform/dui/controls/slider.h"

#include <algorithm>

#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"
#include "platform/dui/state_image.h"

namespace dui {

// Makes the progress bar a control the user can drag, click and step. PointFromValue turns a value
// into the thumb's centre and ValueFromPoint turns a mouse point back into a value; both work over
// the item's length less one thumb, so the thumb stays inside at either end. A press sets the
// captured state, moves while it is set report movevaluechanged, and the release reports
// valuechanged. Wheel and arrow keys report valuechanged as soon as the value changes.
CSliderUI::CSliderUI() {
    m_uTextStyle = DT_SINGLELINE | DT_CENTER;
}

LPCTSTR CSliderUI::GetClass() const {
    return u"SliderUI";
}

void* CSliderUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"Slider"))
        return static_cast<CSliderUI*>(this);
    return CProgressUI::GetInterface(pstrName);
}

UINT CSliderUI::GetControlFlags() const {
    return IsEnabled() ? UIFLAG_SETCURSOR : 0;
}

void CSliderUI::SetEnabled(bool bEnable) {
    CProgressUI::SetEnabled(bEnable);
    // Disabling in the middle of a drag ends it: later moves no longer change the value, and the
    // release sends no valuechanged.
    if (!bEnable)
        m_uButtonState = 0;
}

SIZE CSliderUI::GetThumbSize() const {
    return Scale(m_szThumb);
}

void CSliderUI::SetThumbSize(SIZE szXY) {
    m_szThumb = szXY;
    Invalidate();
}

RECT CSliderUI::GetThumbRect() const {
    const SIZE thumb = GetThumbSize();
    const POINT c = PointFromValue(m_nValue);
    // The far edges are the near edges plus the full size, so odd sizes lose no pixel: a thumb 15
    // wide runs from centre - 7 to centre + 8.
    return RECT{c.x - thumb.cx / 2, c.y - thumb.cy / 2, c.x - thumb.cx / 2 + thumb.cx,
                c.y - thumb.cy / 2 + thumb.cy};
}

POINT CSliderUI::PointFromValue(int nValue) const {
    const SIZE thumb = GetThumbSize();
    const long long span = static_cast<long long>(m_nMax) - m_nMin;
    const long long done = static_cast<long long>(std::clamp(nValue, m_nMin, m_nMax)) - m_nMin;
    if (m_bHorizontal) {
        // An item shorter than its thumb has no travel, which leaves the thumb at the minimum
        // position.
        const long long travel = std::max<long long>(0, m_rcItem.right - m_rcItem.left - thumb.cx);
        // Half the span is added to round to the nearest pixel. With a travel of 200 and a range
        // of 0..3, value 1 lands at (200 + 1) / 3 = 67.
        const long long x = span > 0 ? (travel * done + span / 2) / span : 0;
        return POINT{m_rcItem.left + thumb.cx / 2 + static_cast<LONG>(x),
                     (m_rcItem.top + m_rcItem.bottom) / 2};
    }
    const long long travel = std::max<long long>(0, m_rcItem.bottom - m_rcItem.top - thumb.cy);
    const long long y = span > 0 ? (travel * done + span / 2) / span : 0;
    // Vertical sliders count from the bottom, so larger values sit higher.
    return POINT{(m_rcItem.left + m_rcItem.right) / 2,
                 m_rcItem.bottom - thumb.cy / 2 - static_cast<LONG>(y)};
}

int CSliderUI::ValueFromPoint(POINT pt) const {
    const SIZE thumb = GetThumbSize();
    const long long span = static_cast<long long>(m_nMax) - m_nMin;
    long long travel = 0;
    long long at = 0;
    if (m_bHorizontal) {
        travel = m_rcItem.right - m_rcItem.left - thumb.cx;
        // Measured from where the thumb's centre sits at the minimum, to match PointFromValue.
        at = pt.x - (m_rcItem.left + thumb.cx / 2);
    } else {
        travel = m_rcItem.bottom - m_rcItem.top - thumb.cy;
        at = (m_rcItem.bottom - thumb.cy / 2) - pt.y;
    }
    // Without room to move, every point means the minimum; this also guards the division below.
    if (travel <= 0)
        return m_nMin;
    // Dragging past either end holds the value at that end.
    at = std::clamp<long long>(at, 0, travel);
    // Rounds to the nearest value, so a thumb position leads back to its value: 67 of 200 on 0..3
    // gives (201 + 100) / 200 = 1.
    return m_nMin + static_cast<int>((at * span + travel / 2) / travel);
}

// Shared by mouse and arrow keys. The value is clamped before the comparison, so pushing on at a
// limit reports nothing, and it is stored before the notification, so the receiver can already
// read it.
void CSliderUI::UserValue(int nValue, LPCTSTR type) {
    nValue = std::clamp(nValue, m_nMin, m_nMax);
    if (nValue == m_nValue)
        return;
    SetValue(nValue);
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, type);
}

void CSliderUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        CProgressUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (!IsEnabled())
                return;
            // Set before any notification goes out, so a handler that disables the slider really
            // cancels the drag. A press on the track starts a drag as well.
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            // Grabbing the thumb keeps the value; a press on the track jumps there.
            if (!PtInRect(GetThumbRect(), event.ptMouse))
                UserValue(ValueFromPoint(event.ptMouse), u"movevaluechanged");
            Invalidate();
            return;
        case UIEVENT_MOUSEMOVE:
            if ((m_uButtonState & UISTATE_CAPTURED) != 0)
                UserValue(ValueFromPoint(event.ptMouse), u"movevaluechanged");
            return;
        case UIEVENT_BUTTONUP:
            // Only a release that ends a drag reports, but it does so even if the value never
            // changed, as after a plain click on the thumb.
            if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
                m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
                Invalidate();
                // The value is where the drag left it; the release stores it.
                if (m_pManager != nullptr)
                    m_pManager->SendNotify(this, u"valuechanged");
            }
            return;
        case UIEVENT_SCROLLWHEEL:
            if (IsEnabled()) {
                const bool down = win::LOWORD(event.wParam) == SB_LINEDOWN;
                // SetValue clamps, so comparing before and after tells whether the wheel moved
                // anything; at a limit nothing is sent.
                const int before = m_nValue;
                SetValue(m_nValue + (down ? -m_nStep : m_nStep));
                if (m_nValue != before && m_pManager != nullptr)
                    m_pManager->SendNotify(this, u"valuechanged");
            }
            return;
        case UIEVENT_KEYDOWN:
            if (IsEnabled() && (event.chKey == win::VK_LEFT || event.chKey == win::VK_RIGHT ||
                                event.chKey == win::VK_UP || event.chKey == win::VK_DOWN)) {
                // Right and up raise the value for both orientations. Other keys, and arrows on a
                // disabled slider, go on to the base class.
                const bool up = event.chKey == win::VK_RIGHT || event.chKey == win::VK_UP;
                UserValue(m_nValue + (up ? m_nStep : -m_nStep), u"valuechanged");
                return;
            }
            break;
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSELEAVE:
            TrackHotState(*this, m_uButtonState, event);
            return;
        default:
            break;
    }
    CProgressUI::DoEvent(event);
}

void CSliderUI::SetThumbImage(LPCTSTR pStrImage) {
    m_sThumbImage = pStrImage;
    Invalidate();
}

void CSliderUI::SetThumbHotImage(LPCTSTR pStrImage) {
    m_sThumbHotImage = pStrImage;
    Invalidate();
}

void CSliderUI::SetThumbPushedImage(LPCTSTR pStrImage) {
    m_sThumbPushedImage = pStrImage;
    Invalidate();
}

void CSliderUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    std::u16string_view name = pstrName != nullptr ? pstrName : u"";
    auto is = [&](std::u16string_view n) { return EqualsNoCase(name, n); };
    if (is(u"thumbimage")) {
        SetThumbImage(pstrValue);
    } else if (is(u"thumbhotimage")) {
        SetThumbHotImage(pstrValue);
    } else if (is(u"thumbpushedimage")) {
        SetThumbPushedImage(pstrValue);
    } else if (is(u"thumbsize")) {
        SetThumbSize(ParseSize(pstrValue));
    } else if (is(u"step")) {
        SetChangeStep(ParseInt(pstrValue, 1));
    } else {
        CProgressUI::SetAttribute(pstrName, pstrValue);
    }
}

void CSliderUI::PaintForeImage(HDC hDC) {
    // The base class paints first so that the thumb lies on top of the bar. The thumb is drawn
    // even when there is no fore image.
    CProgressUI::PaintForeImage(hDC);
    // The thumb shows pushed for the whole drag, wherever the mouse is.
    const CDuiString& image = PickStateImage(
        m_uButtonState, {{UISTATE_CAPTURED, m_sThumbPushedImage}, {UISTATE_HOT, m_sThumbHotImage}},
        m_sThumbImage);
    if (!image.IsEmpty()) {
        const RECT thumb = GetThumbRect();
        CRenderEngine::DrawImageString(hDC, m_pManager, thumb, m_rcPaint, image);
    }
}

}  // namespace dui
