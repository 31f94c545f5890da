// CButtonUI: mouse and key handling, state images and colours.
#include "platform/dui/button.h"

#include "platform/dui/paint_manager.h"
#include "platform/dui/state_image.h"

namespace dui {

// Turns mouse, key and focus events into state bits, and lets the paint methods choose images and
// colours from those bits. DoEvent sets pushed and captured on a press, TrackPushedState updates
// pushed while the capture lasts, and a release over the button ends in Activate, which sends the
// click through the manager. Painting does not change the bits, so code that changes them also has
// to get the button repainted. A state without its own look falls back to the normal image or to
// what the label draws.
CButtonUI::CButtonUI() {
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}

LPCTSTR CButtonUI::GetClass() const {
    return u"ButtonUI";
}

void* CButtonUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"Button"))
        return static_cast<CButtonUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

// The tab stop follows the keyboard setting and the cursor flag follows the enabled state, so one
// can be present without the other.
UINT CButtonUI::GetControlFlags() const {
    return (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0) | (IsEnabled() ? UIFLAG_SETCURSOR : 0);
}

// Shared end point of a mouse release and of Space or Enter. If the base class refuses, no click
// is sent; without a manager the answer is still true, but there is nothing to send through.
bool CButtonUI::Activate() {
    if (!CControlUI::Activate())
        return false;
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
    return true;
}

void CButtonUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    // Clearing all bits also ends a press in progress, so a button disabled while held down
    // ignores the later release and sends no click.
    if (!IsEnabled())
        m_uButtonState = 0;
}

void CButtonUI::DoEvent(TEventUI& event) {
    // The two UIEVENT__ values are exclusive bounds around the mouse events. With the mouse
    // switched off these go to the parent, while key and focus events still reach the switch
    // below.
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pParent != nullptr) {
            m_pParent->DoEvent(event);
        } else {
            CLabelUI::DoEvent(event);
        }
        return;
    }
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            // Focus selects its own image and text colour, hence the repaint; the break then lets
            // the label see the event too.
            Invalidate();
            break;
        case UIEVENT_KEYDOWN:
            if (IsKeyboardEnabled() && IsEnabled() &&
                (event.chKey == win::VK_SPACE || event.chKey == win::VK_RETURN)) {
                Activate();
                return;
            }
            break;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            // A double click counts as a press, so the second of two quick presses gives its own
            // click on release. Captured remembers that the press began here, pushed only says how
            // to draw it.
            if (PtInRect(m_rcItem, event.ptMouse) && IsEnabled()) {
                m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSEMOVE:
            if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
                TrackPushedState(event.ptMouse);
                Invalidate();
            }
            return;
        case UIEVENT_BUTTONUP:
            // Without the captured bit the press began somewhere else, and the release is ignored.
            if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
                // Both bits go before Activate runs, so the button is already in its released
                // state when the click is sent.
                m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
                Invalidate();
                // Letting go outside the button cancels the press: it is redrawn but sends
                // nothing.
                if (PtInRect(m_rcItem, event.ptMouse))
                    Activate();
            }
            return;
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSELEAVE:
            // The state of a disabled button does not follow the mouse.
            if (IsEnabled())
                TrackHotState(*this, m_uButtonState, event);
            return;
        case UIEVENT_SETCURSOR:
            return;
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

void CButtonUI::TrackPushedState(POINT ptMouse) {
    if ((m_uButtonState & UISTATE_CAPTURED) == 0)
        return;
    if (PtInRect(m_rcItem, ptMouse)) {
        m_uButtonState |= UISTATE_PUSHED;
    } else {
        // Captured stays set here, so dragging out and back in shows the button pushed again.
        m_uButtonState &= ~UISTATE_PUSHED;
    }
}

void CButtonUI::SetNormalImage(LPCTSTR pStrImage) {
    m_sNormalImage = pStrImage;
    Invalidate();
}
void CButtonUI::SetHotImage(LPCTSTR pStrImage) {
    m_sHotImage = pStrImage;
    Invalidate();
}
void CButtonUI::SetPushedImage(LPCTSTR pStrImage) {
    m_sPushedImage = pStrImage;
    Invalidate();
}
void CButtonUI::SetFocusedImage(LPCTSTR pStrImage) {
    m_sFocusedImage = pStrImage;
    Invalidate();
}
void CButtonUI::SetDisabledImage(LPCTSTR pStrImage) {
    m_sDisabledImage = pStrImage;
    Invalidate();
}
void CButtonUI::SetHotForeImage(LPCTSTR pStrImage) {
    m_sHotForeImage = pStrImage;
    Invalidate();
}
void CButtonUI::SetHotBkColor(DWORD dwColor) {
    m_dwHotBkColor = dwColor;
    Invalidate();
}
void CButtonUI::SetPushedBkColor(DWORD dwColor) {
    m_dwPushedBkColor = dwColor;
    Invalidate();
}
void CButtonUI::SetHotTextColor(DWORD dwColor) {
    m_dwHotTextColor = dwColor;
    Invalidate();
}
void CButtonUI::SetPushedTextColor(DWORD dwColor) {
    m_dwPushedTextColor = dwColor;
    Invalidate();
}
void CButtonUI::SetFocusedTextColor(DWORD dwColor) {
    m_dwFocusedTextColor = dwColor;
    Invalidate();
}

void CButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    // A null name becomes an empty one, because a string view cannot be built from null; it
    // matches no branch and goes on to the label.
    std::u16string_view name = pstrName != nullptr ? pstrName : u"";
    auto is = [&](std::u16string_view n) { return EqualsNoCase(name, n); };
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
    } else if (is(u"hotforeimage")) {
        SetHotForeImage(pstrValue);
    } else if (is(u"hotbkcolor")) {
        SetHotBkColor(ParseColour(pstrValue));
    } else if (is(u"pushedbkcolor")) {
        SetPushedBkColor(ParseColour(pstrValue));
    } else if (is(u"hottextcolor")) {
        SetHotTextColor(ParseColour(pstrValue));
    } else if (is(u"pushedtextcolor")) {
        SetPushedTextColor(ParseColour(pstrValue));
    } else if (is(u"focusedtextcolor")) {
        SetFocusedTextColor(ParseColour(pstrValue));
    } else {
        CLabelUI::SetAttribute(pstrName, pstrValue);
    }
}

void CButtonUI::PaintBkColor(HDC hDC) {
    // A colour of 0 means not set. Pushed and hot can both be set, and a pushed button without a
    // pushed colour goes on to try the hot one.
    if ((m_uButtonState & UISTATE_PUSHED) != 0 && m_dwPushedBkColor != 0) {
        CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwPushedBkColor);
        return;
    }
    if ((m_uButtonState & UISTATE_HOT) != 0 && m_dwHotBkColor != 0) {
        CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwHotBkColor);
        return;
    }
    CLabelUI::PaintBkColor(hDC);
}

void CButtonUI::PaintStatusImage(HDC hDC) {
    // The state decides the image; a state without one (or one that fails) shows the normal one.
    const CDuiString* image =
        HeldStateImage(CurrentUiState(*this, m_uButtonState), {{UISTATE_DISABLED, m_sDisabledImage},
                                                               {UISTATE_PUSHED, m_sPushedImage},
                                                               {UISTATE_HOT, m_sHotImage},
                                                               {UISTATE_FOCUSED, m_sFocusedImage}});
    if (image != nullptr && !image->IsEmpty() && DrawImage(hDC, *image))
        return;
    if (!m_sNormalImage.IsEmpty())
        DrawImage(hDC, m_sNormalImage);
}

void CButtonUI::PaintForeImage(HDC hDC) {
    if ((m_uButtonState & UISTATE_HOT) != 0 && !m_sHotForeImage.IsEmpty()) {
        DrawImage(hDC, m_sHotForeImage);
        return;
    }
    CLabelUI::PaintForeImage(hDC);
}

void CButtonUI::PaintText(HDC hDC) {
    DWORD colour = 0;
    if (IsEnabledInTree()) {
        // The first matching state decides alone, unlike in PaintBkColor: a pushed button without
        // a pushed text colour gets the label's colour even if a hot text colour is set.
        if ((m_uButtonState & UISTATE_PUSHED) != 0) {
            colour = m_dwPushedTextColor;
        } else if ((m_uButtonState & UISTATE_HOT) != 0) {
            colour = m_dwHotTextColor;
        } else if (IsFocused()) {
            colour = m_dwFocusedTextColor;
        }
    }
    if (colour == 0) {
        CLabelUI::PaintText(hDC);
        return;
    }
    DrawTextWithColour(hDC, colour);
}

}  // namespace dui
