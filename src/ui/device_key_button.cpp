// The key button: overlays and the double-click notification.
#include "ui/device_key_button.h"

#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"

namespace ui {

// Paints a key as a button with two optional layers above its normal look: a tinted light picture
// and a mark for a changed assignment. Layout attributes or setters supply the pictures, callers
// set the colour and flags, and PaintStatusImage combines them at the next paint. Double clicks
// become a notification of their own before the base button sees them.
void* CDeviceKeyButtonUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, u"DeviceKeyButton"))
        return this;
    return CButtonUI::GetInterface(pstrName);
}

void CDeviceKeyButtonUI::DoEvent(dui::TEventUI& event) {
    if (event.Type == dui::UIEVENT_DBLCLICK) {
        // A double click outside the key or on a disabled one sets no state and sends nothing, but
        // it still ends here without reaching the base class.
        if (dui::PtInRect(m_rcItem, event.ptMouse) && IsEnabled()) {
            m_uButtonState |= dui::UISTATE_PUSHED | dui::UISTATE_CAPTURED;
            if (m_pManager != nullptr)
                m_pManager->SendNotify(this, u"dbclick");
            Invalidate();
        }
        // The release that follows reaches the button as usual and sends "click".
        return;
    }
    CButtonUI::DoEvent(event);
}

void CDeviceKeyButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (dui::EqualsNoCase(pstrName, u"lightimage"))
        SetLightImage(pstrValue);
    else if (dui::EqualsNoCase(pstrName, u"keysetimage"))
        SetKeySetImage(pstrValue);
    else if (dui::EqualsNoCase(pstrName, u"gmnametextcolor"))
        return;  // shared styles carry it; a key has no name to colour
    else
        CButtonUI::SetAttribute(pstrName, pstrValue);
}

bool CDeviceKeyButtonUI::SetLightColor(win::DWORD color, int alpha, bool shown) {
    if (m_dwLightColor == color && m_nLightAlpha == alpha && m_bLightShown == shown)
        return false;
    m_dwLightColor = color;
    m_nLightAlpha = alpha;
    m_bLightShown = shown;
    return true;
}

void CDeviceKeyButtonUI::SetKeyDefault(bool isDefault) {
    // The flag starts out true, so a first call with true returns here and asks for no repaint.
    if (m_bKeySetHidden == isDefault)
        return;
    m_bKeySetHidden = isDefault;
    Invalidate();
}

void CDeviceKeyButtonUI::SetLightImage(LPCTSTR image) {
    m_sLightImage = image;
    Invalidate();
}

void CDeviceKeyButtonUI::EnsureLightImage() {
    if (m_sLightImage.IsEmpty())
        SetLightImage(kSharedLightImage);
}

void CDeviceKeyButtonUI::SetKeySetImage(LPCTSTR image) {
    m_sKeySetImage = image;
    Invalidate();
}

void CDeviceKeyButtonUI::DrawLightImage(win::HDC hDC) {
    dui::CRenderEngine::DrawImageStringTinted(hDC, m_rcItem, m_rcPaint, m_sLightImage, nullptr,
                                              m_dwLightColor, m_nLightAlpha);
}

void CDeviceKeyButtonUI::PaintStatusImage(win::HDC hDC) {
    CButtonUI::PaintStatusImage(hDC);
    // The light goes over the button's own picture and the mark goes last, so the tint cannot
    // cover the mark.
    if (m_bLightShown && !m_sLightImage.IsEmpty())
        DrawLightImage(hDC);
    if (!m_bKeySetHidden && !m_sKeySetImage.IsEmpty())
        DrawImage(hDC, m_sKeySetImage);
}

}  // namespace ui
