// The small custom controls: ring, breathing button, window host and chart.
#include "ui/small_controls.h"

#include <algorithm>
#include <array>

#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"
#include "platform/win/window.h"

namespace ui {

// CCircleProgressUI

int CCircleProgressUI::GetSweepDegrees() const {
    const int range = m_nMax - m_nMin;
    if (range == 0)
        return 0;  // an empty range has no share to show
    // The conversion to double keeps the division from truncating to 0. With a range of 0 to 100,
    // the value 25 gives 90 degrees; fractions of a degree are dropped.
    return static_cast<int>(static_cast<double>(m_nValue) / range * 360.0);
}

void CCircleProgressUI::PaintBkColor(win::HDC hDC) {
    if (dui::IRenderContext* rc = dui::FromHdc(hDC))
        rc->FillPie(m_rcItem, 0, 360, m_dwBackColor);
}

void CCircleProgressUI::PaintForeColor(win::HDC hDC) {
    dui::IRenderContext* rc = dui::FromHdc(hDC);
    if (rc == nullptr)
        return;
    // The ring is a full pie sector whose middle is then covered: the white disc, 10 pixels in
    // from each side, must be painted after it. A 100 by 100 item gets an 80 by 80 disc and a ring
    // 10 pixels wide.
    rc->FillPie(m_rcItem, 90, GetSweepDegrees(), m_dwForeColor);
    const dui::RECT inner{m_rcItem.left + 10, m_rcItem.top + 10, m_rcItem.right - 10,
                          m_rcItem.bottom - 10};
    rc->FillPie(inner, 0, 360, 0xFFFFFFFF);
}

// CRedioMacroButtonUI

void CRedioMacroButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (dui::EqualsNoCase(pstrName, u"redioimage"))
        SetRedioImage(pstrValue);
    else
        CButtonUI::SetAttribute(pstrName, pstrValue);
}

void CRedioMacroButtonUI::SetBreathing(bool breathing) {
    m_bBreathing = breathing;
    // Each switch starts again from full opacity. Switching off does not kill a timer that is
    // already set; its tick does that, and it sets a new one only while m_bBreathing is true.
    m_nFade = 255;
    if (breathing && m_pManager != nullptr)
        m_pManager->SetTimer(this, kBreathTimer, 200);
}

void CRedioMacroButtonUI::DoEvent(dui::TEventUI& event) {
    // The base class still gets the event afterwards, timer ticks included.
    if (event.Type == dui::UIEVENT_TIMER && event.wParam == kBreathTimer)
        OnBreathTimer();
    CButtonUI::DoEvent(event);
}

void CRedioMacroButtonUI::OnBreathTimer() {
    // Each tick ends its timer and sets the next one, which is how the first wait can be 200 ms
    // and the later ones 50 ms.
    if (m_pManager != nullptr)
        m_pManager->KillTimer(this, kBreathTimer);
    if (!m_sRedioImage.IsEmpty()) {
        // Direction 1 raises the fade and any other value lowers it, within 80 to 255. Falling
        // from 255 it passes 235 and so on to 95, and the ninth step, 75, is held at 80; rising
        // again, the ninth step, 260, is held at 255. A full breath is 18 ticks of 50 ms, about
        // 0.9 seconds.
        if (m_nFadeDirection == 1) {
            m_nFade += 20;
            if (m_nFade > 254) {
                m_nFade = 255;
                m_nFadeDirection = 0;
            }
        } else {
            m_nFade -= 20;
            if (m_nFade <= 80) {
                m_nFade = 80;
                m_nFadeDirection = 1;
            }
        }
        // The fade is part of the image string, so each step has to set the normal image anew.
        SetNormalImage(dui::FormatString(u"res='%s' ", m_sRedioImage.GetData()) +
                       dui::FormatString(u"fade='%d'", m_nFade));
    }
    if (m_bBreathing && m_pManager != nullptr)
        m_pManager->SetTimer(this, kBreathTimer, 50);
}

// CWndUI

void CWndUI::Attach(win::HWND hWnd) {
    // The window is moved to the control's place at once. Passing null detaches: SyncWindow then
    // does nothing, and the former window stays where it was.
    m_hWnd = hWnd;
    SyncWindow();
}

void CWndUI::SetPos(dui::RECT rc, bool bNeedInvalidate) {
    // The base call comes first because SyncWindow reads the rectangle and visibility that the
    // base class stores; the two visibility setters keep the same order.
    CControlUI::SetPos(rc, bNeedInvalidate);
    SyncWindow();
}

void CWndUI::SetVisible(bool bVisible) {
    CControlUI::SetVisible(bVisible);
    SyncWindow();
}

void CWndUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    SyncWindow();
}

void CWndUI::SyncWindow() {
    // The hosted window may be destroyed independently of this control, so its handle is tested on
    // each use. Before the control has a manager there is no paint window to place it against.
    if (m_hWnd == nullptr || win::IsWindow(m_hWnd) == win::FALSE || m_pManager == nullptr)
        return;
    dui::RECT rc = m_rcItem;
    const win::HWND paint = m_pManager->GetPaintWindow();
    if (win::GetParent(m_hWnd) != paint) {
        // A window that is not our child is placed in screen coordinates.
        dui::RECT window{};
        win::GetWindowRect(paint, &window);
        // With the paint window at 200, 100, an item at 10, 20 goes to 210, 120 on the screen.
        rc = dui::RECT{rc.left + window.left, rc.top + window.top, rc.right + window.left,
                       rc.bottom + window.top};
    }
    // Neither the move nor the show activates the hosted window, so a layout change does not take
    // the focus from the user.
    win::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                      win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    win::ShowWindow(m_hWnd, IsVisible() ? win::SW_SHOWNOACTIVATE : win::SW_HIDE);
}

// CChartViewUI

win::DWORD CChartViewUI::PieColor(std::size_t index) {
    static constexpr std::array<win::DWORD, 18> kColors{
        0xFF3F96F5, 0xFFFF5A01, 0xFF6AF4C0, 0xFFF5EA6A, 0xFFFC7B97, 0xFFA2F53F,
        0xFF9D90FC, 0xFFD290FC, 0xFF7FB0CB, 0xFFF4C471, 0xFFA2C285, 0xFFBD1717,
        0xFFBD17B3, 0xFF6117BD, 0xFF172BBD, 0xFF12884C, 0xFF887912, 0xFF882612};
    // Colours repeat after 18 items: index 18 gets the colour of index 0.
    return kColors[index % kColors.size()];
}

void CChartViewUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    CControlUI::SetAttribute(pstrName, pstrValue);
    const std::u16string_view name = pstrName != nullptr ? pstrName : u"";
    const std::u16string_view value = pstrValue != nullptr ? pstrValue : u"";
    // Names and the values below are compared with case, as the layouts write them.
    if (name == u"view") {
        // Only these exact spellings change the view; any other value keeps the current one.
        if (value == u"pie")
            m_nView = 0;
        else if (value == u"histpgram")
            m_nView = 1;
    } else if (name == u"shadowimage") {
        m_sShadowImage = pstrValue;
    } else if (name == u"shadowimageheight") {
        m_nShadowImageHeight = dui::ParseInt(pstrValue);
    } else if (name == u"pillarimage") {
        m_sPillarImage = pstrValue;
    } else if (name == u"pillarimagewidth") {
        m_nPillarImageWidth = dui::ParseInt(pstrValue);
    } else if (name == u"showhtml") {
        m_bShowHtml = value == u"true";
    } else if (name == u"showtext") {
        m_bShowText = value == u"true";
    } else if (name == u"font") {
        m_iFont = dui::ParseInt(pstrValue, -1);
    } else if (name == u"textcolor") {
        m_dwTextColor = dui::ParseColour(value);
    }
}

bool CChartViewUI::DoPaint(win::HDC hDC, const dui::RECT& rcPaint, dui::CControlUI* pStopControl) {
    dui::RECT area{std::max(rcPaint.left, m_rcItem.left), std::max(rcPaint.top, m_rcItem.top),
                   std::min(rcPaint.right, m_rcItem.right),
                   std::min(rcPaint.bottom, m_rcItem.bottom)};
    // Nothing of the chart lies in the area to repaint. True tells the caller to go on painting
    // the other controls.
    if (area.left >= area.right || area.top >= area.bottom)
        return true;
    const bool more = CControlUI::DoPaint(hDC, rcPaint, pStopControl);
    if (m_nView == 0)
        PaintPie(hDC);
    else
        PaintHistogram(hDC);
    return more;
}

void CChartViewUI::PaintPie(win::HDC hDC) {
    dui::IRenderContext* rc = dui::FromHdc(hDC);
    if (rc == nullptr || m_items.empty())
        return;
    double total = 0;
    for (const Item& item : m_items)
        total += item.value;
    // Also guards the division by total below.
    if (total <= 0)
        return;  // nothing to share out
    const int L = m_rcItem.left;
    const int T = m_rcItem.top;
    const int legend = m_bShowText ? 100 : 0;
    // The legend's width is reserved before the circle is sized. A 400 by 200 item with text
    // leaves 290 by 190, so d is 190, x is 55 and y is 5 from the item's corner, and the legend
    // starts at 255.
    const int availW = m_rcItem.right - L - (legend + 10);
    const int availH = m_rcItem.bottom - T - 10;
    const int d = std::min(availW, availH);
    const int x = L + (availW - d) / 2 + 5;
    const int y = T + (availH - d) / 2 + 5;
    // Two translucent discs, 4 and 1 pixels larger than the pie, are painted first so that only
    // their rims remain visible around it.
    rc->FillEllipse(dui::RECT{x - 4, y - 4, x + d + 4, y + d + 4}, 0x1E1E1E1E);
    rc->FillEllipse(dui::RECT{x - 1, y - 1, x + d + 1, y + d + 1}, 0x64646464);
    // Rows are 22 pixels apart and centred as a block: five rows in a height of 190 start 40
    // pixels down. A list too long to centre starts 5 pixels below the top.
    int legendTop = std::max(T + (availH - 22 * static_cast<int>(m_items.size())) / 2, T + 5);
    double start = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // Angles stay in double so that the slices close the circle without adding up rounding
        // errors; values 1, 1 and 2 give 90, 90 and 180 degrees.
        const double sweep = m_items[i].value / total * 360.0;
        rc->FillPie(dui::RECT{x, y, x + d, y + d}, start, sweep, PieColor(i));
        start += sweep;
        if (!m_bShowText)
            continue;
        const dui::RECT row{x + d + 10, legendTop, x + d + 10 + legend + 18, legendTop + 18};
        // A row is drawn only if it overlaps the item; legendTop advances either way.
        if (row.left < m_rcItem.right && row.right > m_rcItem.left && row.top < m_rcItem.bottom &&
            row.bottom > m_rcItem.top) {
            // The colour box uses the same index as the slice, which is what ties a name to its
            // share.
            rc->FillRect(dui::RECT{row.left, row.top, row.left + 18, row.top + 18}, PieColor(i));
            dui::RECT text{row.left + 23, row.top, row.right, row.bottom};
            const win::UINT style = win::DT_SINGLELINE | win::DT_VCENTER;
            if (m_bShowHtml)
                dui::CRenderEngine::DrawHtmlText(hDC, m_pManager, text, m_items[i].name,
                                                 m_dwTextColor, m_iFont, style);
            else
                dui::CRenderEngine::DrawText(hDC, m_pManager, text, m_items[i].name, m_dwTextColor,
                                             m_iFont, style);
        }
        legendTop += 22;
    }
}

void CChartViewUI::PaintHistogram(win::HDC hDC) {
    const int L = m_rcItem.left;
    const int T = m_rcItem.top;
    const int R = m_rcItem.right;
    const int B = m_rcItem.bottom;
    const int band = m_bShowText ? 25 : 0;
    if (!m_sShadowImage.IsEmpty()) {
        const dui::RECT shadow{L, B - band - m_nShadowImageHeight, R, B - band};
        // An image that cannot be drawn is forgotten, so later paints do not try it again. The
        // shadow is drawn before the checks below and so appears even without items.
        if (!dui::CRenderEngine::DrawImageString(hDC, m_pManager, shadow, m_rcPaint,
                                                 m_sShadowImage))
            m_sShadowImage.Empty();
    }
    // The pillar width is a divisor further down, so zero must not get past this point.
    if (m_items.empty() || m_nPillarImageWidth <= 0)
        return;
    double max = 0;
    for (const Item& item : m_items)
        max = std::max(max, item.value);
    if (max <= 0)
        return;
    // The gap follows from the item's width and the pillar's width, not from the number of items:
    // 400 and 40 give a gap of 20, so pillars start at 20, 80 and 140 from the left edge.
    const int gap = 2 * ((R - L) / m_nPillarImageWidth);
    int left = L + gap;
    for (const Item& item : m_items) {
        if (!m_sPillarImage.IsEmpty()) {
            // Heights are relative to the largest value, whose pillar fills the space above the
            // text band. In a 200-high item with the 25-pixel band, half the maximum gives 87
            // pixels.
            const int top = B - band - static_cast<int>((B - T - band) * item.value / max);
            const dui::RECT pillar{left, top, left + m_nPillarImageWidth, B - band};
            if (!dui::CRenderEngine::DrawImageString(hDC, m_pManager, pillar, m_rcPaint,
                                                     m_sPillarImage))
                m_sPillarImage.Empty();
        }
        if (m_bShowText) {
            // The name may use the gap on both sides of its pillar, since it is centred and often
            // wider than the pillar.
            dui::RECT text{left - gap, B - band, left + m_nPillarImageWidth + gap, B};
            dui::CRenderEngine::DrawText(hDC, m_pManager, text, item.name, m_dwTextColor, m_iFont,
                                         win::DT_SINGLELINE | win::DT_VCENTER | win::DT_CENTER);
        }
        left += gap + m_nPillarImageWidth;
    }
}

}  // namespace ui
