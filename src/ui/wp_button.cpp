// The game-mode tile: hot areas, notifications and painting.
#include "ui/wp_button.h"

#include <algorithm>

#include "platform/dui/colour.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"
#include "platform/dui/resource_manager.h"
#include "ui/hand_image.h"
#include "ui/hover_notify.h"

namespace ui {
namespace {

// "#AARRGGBB" or "AARRGGBB".
win::DWORD ParseHexAttribute(LPCTSTR value) {
    // A null value is read as empty text and gives 0.
    std::u16string_view v = value != nullptr ? value : u"";
    if (!v.empty() && v.front() == u'#')
        v.remove_prefix(1);
    win::DWORD out = 0;
    for (const char16_t c : v) {
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        // Reading ends at the first character that is no hex digit and keeps what came before:
        // "#FF0x" gives 0xFF0.
        if (digit < 0)
            break;
        // Each digit moves the earlier ones up by four bits. The length is not checked: six digits
        // leave the alpha byte 0, and past eight the first digits drop out.
        out = (out << 4) | static_cast<win::DWORD>(digit);
    }
    return out;
}

}  // namespace

// Works out the tile's areas from its current rectangle on each call, so they follow a move or a
// change of scale. Clicks, icon changes and painting share them, which keeps what is drawn and
// what reacts in step. The remove and edit squares hang on the right edge: unscaled, in a tile
// from 0 to 222, they span 157 to 182 and 187 to 212. The label keeps a fixed size of 162 by 44
// from the top left. Areas may overlap, so the order of tests matters.
CWPButton::HotRects CWPButton::GetHotRects() const {
    const int L = m_rcItem.left;
    const int T = m_rcItem.top;
    const int R = m_rcItem.right;
    const int B = m_rcItem.bottom;
    HotRects h{};
    h.picture = {L + Scale(10), T + Scale(40), R - Scale(10), B - Scale(80)};
    h.selection = {L, T + Scale(30), R, B - Scale(70)};
    h.remove = {R - Scale(65), T + Scale(2), R - Scale(40), T + Scale(27)};
    h.edit = {R - Scale(35), T + Scale(2), R - Scale(10), T + Scale(27)};
    h.editLabel = {L + Scale(30), T + Scale(190), L + Scale(192), T + Scale(234)};
    h.name = {L + Scale(10), B - Scale(72), R - Scale(10), B};
    h.led = {L + Scale(10), T + Scale(40), L + Scale(32), T + Scale(62)};
    return h;
}

// Names are compared without regard to case; a name not known here goes to the base button.
void CWPButton::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    auto is = [pstrName](const char16_t* name) { return dui::EqualsNoCase(pstrName, name); };
    if (is(u"wpimage")) {
        m_sWpImage = pstrValue;
        Invalidate();
    } else if (is(u"wptoolbarimage")) {
        m_sToolbarImage = pstrValue;
    } else if (is(u"wpfavimage")) {
        // This icon, like those of wpsetimage and wpeditimage, lasts until the first mouse move,
        // when UpdateIcons puts the normal or hot one in its place.
        m_sFavImage = pstrValue;
    } else if (is(u"wpsetimage")) {
        m_sSetImage = pstrValue;
    } else if (is(u"wpeditimage")) {
        m_sEditImage = pstrValue;
    } else if (is(u"wpfavnormalimage")) {
        m_sFavNormalImage = pstrValue;
    } else if (is(u"wpfavhotimage")) {
        m_sFavHotImage = pstrValue;
    } else if (is(u"wpsetnormalimage")) {
        m_sSetNormalImage = pstrValue;
    } else if (is(u"wpsethotimage")) {
        m_sSetHotImage = pstrValue;
    } else if (is(u"wpeditnormalimage")) {
        m_sEditNormalImage = pstrValue;
    } else if (is(u"wpedithotimage")) {
        m_sEditHotImage = pstrValue;
    } else if (is(u"gmnametextcolor")) {
        m_dwNameTextColor = ParseHexAttribute(pstrValue);
    } else if (is(u"gmconnectmodetextcolor")) {
        m_dwConnectModeTextColor = ParseHexAttribute(pstrValue);
    } else if (is(u"gmselectimage")) {
        m_sSelectImage = pstrValue;
    } else if (is(u"gmhandimage")) {
        m_sHandImage = pstrValue;
    } else if (is(u"gmaddimage")) {
        m_sAddImage = pstrValue;
    } else if (is(u"gmaddhotimage")) {
        m_sAddHotImage = pstrValue;
    } else if (is(u"gmaddPushimage")) {
        m_sAddPushImage = pstrValue;
    } else if (is(u"edittext")) {
        SetEditText(pstrValue);
    } else if (is(u"editfont")) {
        SetEditFont(dui::ParseInt(pstrValue, -1));
    } else {
        CButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

// The none type disables and hides the tile. The other types enable it but leave its visibility
// alone, so a tile that was none stays hidden until its owner shows it.
void CWPButton::SetButtonType(int type) {
    m_nType = type;
    if (type == WPBUTTON_NONE) {
        SetEnabled(false);
        SetVisible(false);
    } else {
        SetEnabled(true);
    }
    Invalidate();
}

void CWPButton::SetHandImage(LPCTSTR image) {
    m_sHandImage = image;
    Invalidate();
}

void CWPButton::SetGameModeName(LPCTSTR name) {
    m_sGameModeName = name;
    Invalidate();
}

void CWPButton::SetLedColor(win::DWORD argb) {
    m_dwLedColor = argb;
    Invalidate();
}

void CWPButton::SetSelected(bool selected) {
    if (m_bSelected == selected)
        return;
    m_bSelected = selected;
    Invalidate();
}

void CWPButton::ShowLedColor(bool show) {
    m_bShowLed = show;
    Invalidate();
}

void CWPButton::SetEditText(LPCTSTR text) {
    // Setting the same text again costs no repaint.
    if (m_sEditText == CDuiString(text))
        return;
    m_sEditText = text;
    Invalidate();
}

void CWPButton::SetEditFont(int font) {
    m_iEditFont = font;
    Invalidate();
}

// A text that is a resource key is looked up on each call, so measuring and drawing use the text
// the resource manager holds at that moment.
CDuiString CWPButton::GetEditText() const {
    if (IsResourceText())
        return dui::CResourceManager::GetInstance()->GetText(m_sEditText);
    return m_sEditText;
}

// Measures the label text without painting: with DT_CALCRECT the draw call only adjusts rc, which
// is why no device context is needed. The line width is the larger of `width` and the fixed width,
// less the padding: 162 with a padding of 4 on both sides leaves 4 to 158.
dui::RECT CWPButton::CalcEditTextSize(int width, int height) const {
    const dui::RECT padding = GetTextPadding();
    dui::RECT rc{padding.left, 0, std::max(width, GetFixedWidth()) - padding.right, height};
    const CDuiString text = GetEditText();
    const win::UINT style = m_uTextStyle | win::DT_CALCRECT;
    if (m_bShowHtml)
        dui::CRenderEngine::DrawHtmlText(nullptr, m_pManager, rc, text, 0, m_iEditFont, style);
    else
        dui::CRenderEngine::DrawText(nullptr, m_pManager, rc, text, 0, m_iEditFont, style);
    return rc;
}

// Chooses the hot or normal icon of the three small areas for PaintStatusImage to draw later. It
// does not repaint; the caller has to invalidate.
void CWPButton::UpdateIcons(dui::POINT pt) {
    const HotRects h = GetHotRects();
    m_sFavImage = dui::PtInRect(h.remove, pt) ? m_sFavHotImage : m_sFavNormalImage;
    m_sSetImage = dui::PtInRect(h.edit, pt) ? m_sSetHotImage : m_sSetNormalImage;
    m_sEditImage = dui::PtInRect(h.editLabel, pt) ? m_sEditHotImage : m_sEditNormalImage;
}

void CWPButton::DoEvent(dui::TEventUI& event) {
    switch (event.Type) {
        case dui::UIEVENT_BUTTONDOWN:
        case dui::UIEVENT_DBLCLICK:
            // Only a press inside an enabled tile sets the captured flag that the release asks
            // for. A double click counts as a press, so the second click of a quick pair is
            // reported too.
            if (dui::PtInRect(m_rcItem, event.ptMouse) && IsEnabled()) {
                m_uButtonState |= dui::UISTATE_PUSHED | dui::UISTATE_CAPTURED;
                Invalidate();
            }
            return;
        case dui::UIEVENT_BUTTONUP: {
            // A release whose press did not begin on this tile does nothing.
            if ((m_uButtonState & dui::UISTATE_CAPTURED) == 0)
                return;
            const HotRects h = GetHotRects();
            const dui::POINT pt = event.ptMouse;
            const char16_t* notify = nullptr;
            bool activate = false;
            // The place of the release decides, not that of the press. On an add tile the picture
            // is tested first; on the others the label comes before the picture, because they can
            // overlap. Unscaled, a tile 300 high has its picture from 40 to 220 and its label from
            // 190 to 234, so a release at height 200 within both activates the tile instead of
            // selecting it. A point in none of the areas sends nothing.
            if (m_nType != WPBUTTON_NONE) {
                // The first area that holds the point wins.
                if (m_nType == WPBUTTON_ADD && dui::PtInRect(h.picture, pt))
                    notify = u"click_wpadd";
                else if (m_nType == WPBUTTON_GAME && dui::PtInRect(h.remove, pt))
                    notify = u"click_wpremove";
                else if (dui::PtInRect(h.edit, pt))
                    notify = u"click_wpedit";
                else if (dui::PtInRect(h.editLabel, pt))
                    activate = true;
                else if (dui::PtInRect(h.picture, pt))
                    notify = u"click_wpselect";
            }
            // The window hears of the click while the tile still shows pushed.
            if (notify != nullptr && m_pManager != nullptr)
                m_pManager->SendNotify(this, notify);
            else if (activate)
                Activate();
            // The tile is used again here after the handler has run, so a handler must not delete
            // it directly.
            m_uButtonState &= ~(dui::UISTATE_PUSHED | dui::UISTATE_CAPTURED);
            Invalidate();
            return;
        }
        case dui::UIEVENT_MOUSEMOVE:
            UpdateIcons(event.ptMouse);
            TrackPushedState(event.ptMouse);
            Invalidate();
            return;
        case dui::UIEVENT_MOUSEENTER:
        case dui::UIEVENT_MOUSELEAVE:
            // Comes before the base class handles the event, so it gets the button state as it was
            // before the pointer came or went.
            NotifyHover(*this, m_uButtonState, event, m_pManager);
            CButtonUI::DoEvent(event);
            return;
        default:
            break;
    }
    CButtonUI::DoEvent(event);
}

// Pushed goes before hot, and a colour of 0 means none is set. A pushed tile without a pushed
// colour does not fall back to the hot one.
void CWPButton::PaintBkColor(win::HDC hDC) {
    if (m_nType != WPBUTTON_GAME && m_nType != WPBUTTON_SPECIAL)
        return;
    if ((m_uButtonState & dui::UISTATE_PUSHED) != 0) {
        if (m_dwPushedBkColor != 0)
            dui::CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwPushedBkColor);
    } else if ((m_uButtonState & dui::UISTATE_HOT) != 0) {
        if (m_dwHotBkColor != 0)
            dui::CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwHotBkColor);
    }
}

// Paints from back to front, so the order of the calls decides what covers what.
void CWPButton::PaintStatusImage(win::HDC hDC) {
    const HotRects h = GetHotRects();
    auto draw = [&](const dui::RECT& rc, const CDuiString& image) {
        if (!image.IsEmpty())
            DrawImageStringEx(this, hDC, m_pManager, rc, m_rcPaint, image);
    };
    const bool tile = m_nType == WPBUTTON_GAME || m_nType == WPBUTTON_SPECIAL;
    const bool pushed = (m_uButtonState & dui::UISTATE_PUSHED) != 0;
    const bool hot = (m_uButtonState & dui::UISTATE_HOT) != 0;
    if (m_nType == WPBUTTON_NONE)
        draw(h.picture, m_sWpImage);
    if (tile) {
        draw(h.picture, m_sHandImage);
        if (m_bSelected)
            draw(h.selection, m_sSelectImage);
    } else if (m_nType == WPBUTTON_ADD) {
        draw(h.picture, m_sAddImage);
    }
    if (hot || pushed) {
        if (m_nType == WPBUTTON_ADD) {
            draw(h.picture, pushed ? m_sAddPushImage : m_sAddHotImage);
        } else if (tile) {
            // Drawn a second time because the selection image, whose area encloses the picture,
            // may already lie over it; the hot image then goes on top.
            draw(h.picture, m_sHandImage);
            draw(h.picture, m_sHotImage);
            // Only a game tile shows the remove icon, matching DoEvent, which reports a removal
            // for that type alone.
            if (m_nType == WPBUTTON_GAME)
                draw(h.remove, m_sFavImage);
            draw(h.edit, m_sSetImage);
            draw(h.editLabel, m_sEditImage);
            // The text is placed by hand from its measured height. In a label 44 high, text of 20
            // starts 12 below the top; text of 60 would give -8 and so starts at the top.
            const int labelHeight = h.editLabel.bottom - h.editLabel.top;
            const dui::RECT size =
                CalcEditTextSize(h.editLabel.right - h.editLabel.left, labelHeight);
            // Centred in the label, but never above its top.
            const int down = std::max(0, (labelHeight - (size.bottom - size.top)) / 2);
            dui::RECT text{h.editLabel.left, h.editLabel.top + down, h.editLabel.right,
                           h.editLabel.bottom};
            // DT_RIGHT has to go, as it and DT_CENTER are rival horizontal alignments.
            const win::UINT style = (m_uTextStyle & ~win::DT_RIGHT) | win::DT_CENTER;
            if (m_bShowHtml)
                dui::CRenderEngine::DrawHtmlText(hDC, m_pManager, text, GetEditText(),
                                                 m_dwNameTextColor, m_iEditFont, style);
            else
                dui::CRenderEngine::DrawText(hDC, m_pManager, text, GetEditText(),
                                             m_dwNameTextColor, m_iEditFont, style);
        }
    }
    if (!tile)
        return;
    // The name's colour: pushed first, then hot or selected, then the plain or disabled one. A
    // colour of 0 is passed over, so a pushed tile without its own colour can take the hot one,
    // and a disabled but selected tile takes it as well.
    win::DWORD colour = IsEnabled() ? m_dwNameTextColor : m_dwDisabledTextColor;
    if (pushed && m_dwPushedTextColor != 0)
        colour = m_dwPushedTextColor;
    else if ((hot || m_bSelected) && m_dwHotTextColor != 0)
        colour = m_dwHotTextColor;
    // A copy, since the draw call takes a rectangle it may change and the areas are const.
    dui::RECT name = h.name;
    dui::CRenderEngine::DrawText(hDC, m_pManager, name, m_sGameModeName, colour, m_iFont,
                                 m_uTextStyle);
    // Painted last because it shares the picture's top left corner and would be covered otherwise.
    if (m_bShowLed)
        dui::CRenderEngine::DrawColor(hDC, h.led, m_dwLedColor);
}

}  // namespace ui
