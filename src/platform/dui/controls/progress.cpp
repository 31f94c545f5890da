// CProgressUI: value range and the covered part.
#include "platform/dui/controls/progress.h"

#include <algorithm>

#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"

namespace dui {

// Keeps a value between a minimum and a maximum and paints the share of the control it covers.
// Setters and layout attributes change the range, value or direction and invalidate; painting then
// asks GetForeRect for the covered rectangle and fills it with a colour or an image. The range
// setters push the opposite bound along when the two would cross, so the minimum stays at or below
// the maximum, which std::clamp requires.
CProgressUI::CProgressUI() {
    m_uTextStyle = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
}

LPCTSTR CProgressUI::GetClass() const {
    return u"ProgressUI";
}

void* CProgressUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"Progress"))
        return static_cast<CProgressUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

void CProgressUI::SetHorizontal(bool bHorizontal) {
    m_bHorizontal = bHorizontal;
    Invalidate();
}

void CProgressUI::SetMinValue(int nMin) {
    m_nMin = nMin;
    // A minimum above the maximum drags the maximum up: on 0..100, SetMinValue(150) gives the
    // range 150..150 and the value 150.
    if (m_nMax < m_nMin)
        m_nMax = m_nMin;
    m_nValue = std::clamp(m_nValue, m_nMin, m_nMax);
    Invalidate();
}

void CProgressUI::SetMaxValue(int nMax) {
    m_nMax = nMax;
    if (m_nMin > m_nMax)
        m_nMin = m_nMax;
    m_nValue = std::clamp(m_nValue, m_nMin, m_nMax);
    Invalidate();
}

void CProgressUI::SetValue(int nValue) {
    nValue = std::clamp(nValue, m_nMin, m_nMax);
    if (nValue == m_nValue)
        return;
    m_nValue = nValue;
    Invalidate();
}

RECT CProgressUI::GetForeRect() const {
    RECT rc = m_rcItem;
    // 64-bit arithmetic, because the difference of two ints and its product with the width can
    // overflow an int.
    const long long span = static_cast<long long>(m_nMax) - m_nMin;
    const long long done = static_cast<long long>(m_nValue) - m_nMin;
    if (m_bHorizontal) {
        const long long w = rc.right - rc.left;
        // 200 pixels wide at 25 of 0..100 covers 200 * 25 / 100 = 50 pixels. An empty range covers
        // nothing, which also avoids a division by zero.
        rc.right = rc.left + static_cast<LONG>(span > 0 ? w * done / span : 0);
    } else {
        const long long h = rc.bottom - rc.top;
        // The bottom edge stays put and the top moves, so a vertical bar fills upwards.
        rc.top = rc.bottom - static_cast<LONG>(span > 0 ? h * done / span : 0);
    }
    return rc;
}

void CProgressUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    std::u16string_view name = pstrName != nullptr ? pstrName : u"";
    auto is = [&](std::u16string_view n) { return EqualsNoCase(name, n); };
    if (is(u"hor")) {
        SetHorizontal(ParseBool(pstrValue));
    } else if (is(u"min")) {
        SetMinValue(ParseInt(pstrValue));
    } else if (is(u"max")) {
        SetMaxValue(ParseInt(pstrValue));
    } else if (is(u"value")) {
        // Clamped to the range known so far: value 150 read before max 200 ends up as 100, the
        // default maximum.
        SetValue(ParseInt(pstrValue));
    } else if (is(u"isstretchfore")) {
        SetStretchForeImage(ParseBool(pstrValue));
    } else {
        CLabelUI::SetAttribute(pstrName, pstrValue);
    }
}

void CProgressUI::PaintForeColor(HDC hDC) {
    if (m_dwForeColor == 0)
        return;
    const CDuiRect fore(GetForeRect());
    if (!fore.IsEmpty())
        CRenderEngine::DrawColor(hDC, fore, m_dwForeColor);
}

void CProgressUI::PaintForeImage(HDC hDC) {
    if (m_sForeImage.IsEmpty())
        return;
    const CDuiRect fore(GetForeRect());
    if (fore.IsEmpty())
        return;
    if (m_bStretchForeImage) {
        CRenderEngine::DrawImageString(hDC, m_pManager, fore, m_rcPaint, m_sForeImage);
        return;
    }
    // Reveal: the image keeps its place over the whole control, only the covered part shows.
    const RECT dest{fore.left - m_rcItem.left, fore.top - m_rcItem.top, fore.right - m_rcItem.left,
                    fore.bottom - m_rcItem.top};
    // Source and destination are the same rectangle, measured from the control's corner, so the
    // image is cut off rather than squeezed as the value changes.
    const CDuiString modify =
        FormatString(u"dest='%d,%d,%d,%d' source='%d,%d,%d,%d'", dest.left, dest.top, dest.right,
                     dest.bottom, dest.left, dest.top, dest.right, dest.bottom);
    CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, m_sForeImage, modify);
}

}  // namespace dui
