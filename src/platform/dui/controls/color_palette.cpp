// CColorPaletteUI: colour model, picking and drawing.
#include "platform/dui/controls/color_palette.h"

#include <algorithm>
#include <cmath>

#include "platform/dui/colour.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"

namespace dui {

namespace {

// The panel is drawn as a grid of flat cells until the renderer offers gradients.
constexpr int kHueCells = 36;
// Rows of the panel, full saturation at the top. Cells are painted with the colour of their
// centre, so the 8 rows run from 0.9375 down to 0.0625.
constexpr int kSaturationCells = 8;
constexpr int kBarCells = 16;
constexpr int kGap = 4;

std::uint8_t ToByte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

}  // namespace

// c is the spread between the strongest and weakest channel, x the middle channel, and m the
// amount added to all three to reach the wanted value. Hue 210, saturation 0.5, value 0.8: c =
// 0.4, x = 0.2, m = 0.4, sector 3, so the channels are 0.4, 0.6, 0.8, or 102, 153, 204.
DWORD HsvToArgb(double hue, double saturation, double value) {
    // Brings any finite hue into 0 up to but not including 360: -30 becomes 330 and 360 becomes 0.
    // The second fmod is needed because the first keeps the sign of its argument.
    hue = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0);
    const double c = value * saturation;
    const double x = c * (1.0 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1.0));
    const double m = value - c;
    double r = 0;
    double g = 0;
    double b = 0;
    switch (static_cast<int>(hue / 60.0)) {
        case 0:
            r = c;
            g = x;
            break;
        case 1:
            r = x;
            g = c;
            break;
        case 2:
            g = c;
            b = x;
            break;
        case 3:
            g = x;
            b = c;
            break;
        case 4:
            r = x;
            b = c;
            break;
        // Sector 5, hues from 300 up to 360.
        default:
            r = c;
            b = x;
            break;
    }
    return MakeArgb(0xFF, ToByte(r + m), ToByte(g + m), ToByte(b + m));
}

// Inverse of HsvToArgb, within byte rounding; alpha is ignored. For 102, 153, 204 blue is largest
// and d = 0.4, so hue = 60 * (-0.2 / 0.4 + 4) = 210, saturation 0.5 and value 0.8. A grey has d =
// 0 and reports hue 0.
void ArgbToHsv(DWORD argb, double* hue, double* saturation, double* value) {
    const double r = ArgbRed(argb) / 255.0;
    const double g = ArgbGreen(argb) / 255.0;
    const double b = ArgbBlue(argb) / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double d = mx - mn;
    double h = 0;
    if (d > 0) {
        if (mx == r) {
            h = 60.0 * std::fmod((g - b) / d, 6.0);
        } else if (mx == g) {
            h = 60.0 * ((b - r) / d + 2.0);
        } else {
            h = 60.0 * ((r - g) / d + 4.0);
        }
    }
    // Reds that lean to blue come out negative: red 1, green 0, blue 0.5 gives -30, which becomes
    // 330.
    if (h < 0)
        h += 360.0;
    *hue = h;
    *saturation = mx > 0 ? d / mx : 0.0;
    *value = mx;
}

CColorPaletteUI::CColorPaletteUI() = default;

LPCTSTR CColorPaletteUI::GetClass() const {
    return u"ColorPaletteUI";
}

void* CColorPaletteUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"ColorPalette"))
        return static_cast<CColorPaletteUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

// Sets the colour from code: alpha is forced to opaque, the exact colour is stored, and the HSV
// fields behind the thumbs are derived from it. No colorchanged notification is sent from here.
void CColorPaletteUI::SetSelectColor(DWORD dwColor) {
    dwColor |= 0xFF000000;
    m_dwSelectColor = dwColor;
    double h = 0;
    double s = 0;
    double v = 0;
    ArgbToHsv(dwColor, &h, &s, &v);
    // Greys and black carry no hue (and black no saturation): keep what the thumbs showed.
    if (s > 0 && v > 0)
        m_hue = h;
    if (v > 0)
        m_saturation = s;
    m_value = v;
    Invalidate();
}

int CColorPaletteUI::GetPalletHeight() const {
    return Scale(m_nPalletHeight);
}

void CColorPaletteUI::SetPalletHeight(int nHeight) {
    m_nPalletHeight = std::max(0, nHeight);
    Invalidate();
}

int CColorPaletteUI::GetBarHeight() const {
    return Scale(m_nBarHeight);
}

void CColorPaletteUI::SetBarHeight(int nHeight) {
    m_nBarHeight = std::max(0, nHeight);
    Invalidate();
}

void CColorPaletteUI::SetThumbImage(LPCTSTR pszImage) {
    m_sThumbImage = pszImage;
    Invalidate();
}

// A pallet height of 0 means the panel takes what the bar and the gap leave: at 96 DPI, a control
// 200 high with a bar of 20 gets a panel of 176. The clamp to the top makes the panel empty, not
// inverted, when there is no room.
RECT CColorPaletteUI::GetPanelRect() const {
    RECT rc = m_rcItem;
    const int bar = GetBarHeight();
    const int pallet = GetPalletHeight();
    rc.bottom = pallet > 0 ? std::min<LONG>(rc.top + pallet, rc.bottom)
                           : std::max<LONG>(rc.top, rc.bottom - bar - Scale(kGap));
    return rc;
}

RECT CColorPaletteUI::GetBarRect() const {
    RECT rc = m_rcItem;
    rc.top = std::max<LONG>(rc.top, rc.bottom - GetBarHeight());
    return rc;
}

// Maps hue to x and saturation to y, with full saturation at the top. The extent is width or
// height minus one, so the end values land on the last pixel inside. PickFromPoint uses the same
// extents, and the two must stay matched or the thumb drifts from the mouse.
POINT CColorPaletteUI::GetPanelThumb() const {
    const RECT p = GetPanelRect();
    const double w = std::max<LONG>(1, p.right - p.left - 1);
    const double h = std::max<LONG>(1, p.bottom - p.top - 1);
    return POINT{p.left + static_cast<LONG>(std::lround(m_hue / 360.0 * w)),
                 p.top + static_cast<LONG>(std::lround((1.0 - m_saturation) * h))};
}

POINT CColorPaletteUI::GetBarThumb() const {
    const RECT b = GetBarRect();
    const double w = std::max<LONG>(1, b.right - b.left - 1);
    return POINT{b.left + static_cast<LONG>(std::lround(m_value * w)), (b.top + b.bottom) / 2};
}

// Goes from HSV to colour only, without reading the colour back. Dragging the bar to black
// therefore keeps hue and saturation, and dragging it up again restores the tint.
void CColorPaletteUI::UpdateColourFromHsv() {
    m_dwSelectColor = HsvToArgb(m_hue, m_saturation, m_value);
    Invalidate();
}

// The part being dragged is decided by m_drag, not by where the point lies, so a drag that leaves
// the rectangle goes on with its position clamped to the edge. The minimum extent of 1 avoids
// dividing by zero on a tiny control.
void CColorPaletteUI::PickFromPoint(POINT pt) {
    if (m_drag == Drag::Panel) {
        const RECT p = GetPanelRect();
        const double w = std::max<LONG>(1, p.right - p.left - 1);
        const double h = std::max<LONG>(1, p.bottom - p.top - 1);
        m_hue = std::clamp((pt.x - p.left) / w, 0.0, 1.0) * 360.0;
        // Keeps the stored hue below 360, while the thumb still rounds to the right edge.
        if (m_hue >= 360.0)
            m_hue = 359.999;
        m_saturation = 1.0 - std::clamp((pt.y - p.top) / h, 0.0, 1.0);
    } else if (m_drag == Drag::Bar) {
        const RECT b = GetBarRect();
        const double w = std::max<LONG>(1, b.right - b.left - 1);
        m_value = std::clamp((pt.x - b.left) / w, 0.0, 1.0);
    }
    UpdateColourFromHsv();
}

// A press chooses panel or bar and picks at once, moves keep picking, and the release ends the
// drag. The mouse events handled here do not reach the base class unless mouse input is disabled.
void CColorPaletteUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        CControlUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
            if (!IsEnabled())
                return;
            // Must be saved before PickFromPoint changes the colour, since the release compares
            // against it.
            m_dwColourAtPress = m_dwSelectColor;
            if (PtInRect(GetPanelRect(), event.ptMouse)) {
                m_drag = Drag::Panel;
            } else if (PtInRect(GetBarRect(), event.ptMouse)) {
                m_drag = Drag::Bar;
            } else {
                m_drag = Drag::None;
                return;
            }
            PickFromPoint(event.ptMouse);
            return;
        case UIEVENT_MOUSEMOVE:
            if (m_drag != Drag::None)
                PickFromPoint(event.ptMouse);
            return;
        case UIEVENT_BUTTONUP:
            if (m_drag != Drag::None) {
                m_drag = Drag::None;
                // At most one notification per drag, and none when the drag ends on the colour it
                // began with.
                if (m_dwSelectColor != m_dwColourAtPress && m_pManager != nullptr)
                    m_pManager->SendNotify(this, u"colorchanged");
            }
            return;
        default:
            break;
    }
    CControlUI::DoEvent(event);
}

void CColorPaletteUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    std::u16string_view name = pstrName != nullptr ? pstrName : u"";
    if (EqualsNoCase(name, u"palletheight")) {
        SetPalletHeight(ParseInt(pstrValue));
    } else if (EqualsNoCase(name, u"barheight")) {
        SetBarHeight(ParseInt(pstrValue));
    } else if (EqualsNoCase(name, u"thumbimage")) {
        SetThumbImage(pstrValue);
    } else if (EqualsNoCase(name, u"selectcolor")) {
        SetSelectColor(ParseColour(pstrValue != nullptr ? pstrValue : u""));
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CColorPaletteUI::PaintBkColor(HDC hDC) {
    CControlUI::PaintBkColor(hDC);
    if (FromHdc(hDC) == nullptr)
        return;
    const CDuiRect panel(GetPanelRect());
    if (!panel.IsEmpty()) {
        for (int col = 0; col < kHueCells; ++col) {
            for (int row = 0; row < kSaturationCells; ++row) {
                // Multiplying before dividing makes neighbouring cells share an edge and the last
                // one end exactly at the panel's edge. With a width of 100, the first columns span
                // 0 to 2 and 2 to 5.
                const RECT cell{panel.left + panel.GetWidth() * col / kHueCells,
                                panel.top + panel.GetHeight() * row / kSaturationCells,
                                panel.left + panel.GetWidth() * (col + 1) / kHueCells,
                                panel.top + panel.GetHeight() * (row + 1) / kSaturationCells};
                // Samples the middle of the cell: columns are 10 degrees wide, so the first shows
                // hue 5. The current m_value is used for the whole panel, so it darkens as the bar
                // is dragged left.
                const double hue = 360.0 * (col + 0.5) / kHueCells;
                const double sat = 1.0 - (row + 0.5) / kSaturationCells;
                CRenderEngine::DrawColor(hDC, cell, HsvToArgb(hue, sat, m_value));
            }
        }
    }
    const CDuiRect bar(GetBarRect());
    if (!bar.IsEmpty()) {
        for (int i = 0; i < kBarCells; ++i) {
            const RECT cell{bar.left + bar.GetWidth() * i / kBarCells, bar.top,
                            bar.left + bar.GetWidth() * (i + 1) / kBarCells, bar.bottom};
            CRenderEngine::DrawColor(hDC, cell,
                                     HsvToArgb(m_hue, m_saturation, (i + 0.5) / kBarCells));
        }
    }
}

// Draws the same image centred on both thumb points, in a square of 10 units at 96 DPI. Near an
// edge the square extends past the panel or bar.
void CColorPaletteUI::PaintStatusImage(HDC hDC) {
    if (m_sThumbImage.IsEmpty())
        return;
    const int half = Scale(5);
    for (POINT c : {GetPanelThumb(), GetBarThumb()}) {
        const RECT thumb{c.x - half, c.y - half, c.x + half, c.y + half};
        CRenderEngine::DrawImageString(hDC, m_pManager, thumb, m_rcPaint, m_sThumbImage);
    }
}

}  // namespace dui
