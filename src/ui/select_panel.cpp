// The selection panel: the rubber band and the selection it applies to the key buttons.
#include "ui/select_panel.h"

#include <algorithm>

#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"
#include "ui/device_key_button.h"

namespace ui {

// Turns a mouse drag over the panel into a selection of its key buttons. DoEvent tracks the drag:
// a press records the start, a move opens and resizes the band, and the release applies it and
// notifies the listeners. DoPaint draws the band only while m_bDragging is set. Both work from
// m_rcBand, which is kept normalised with left and top as the smaller values.
void* CSelectPanelUI::GetInterface(dui::LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, u"SelectPanel"))
        return this;
    return CVerticalLayoutUI::GetInterface(pstrName);
}

void CSelectPanelUI::DoEvent(dui::TEventUI& event) {
    CVerticalLayoutUI::DoEvent(event);
    switch (event.Type) {
        case dui::UIEVENT_BUTTONDOWN:
            if (IsEnabled()) {
                m_bPressed = true;
                m_ptStart = event.ptMouse;
            }
            break;
        case dui::UIEVENT_BUTTONUP:
            m_bPressed = false;
            // A press and release with no move between them leaves the selection alone and sends
            // no notification.
            if (m_bDragging) {
                m_bDragging = false;
                m_ptStart = m_ptCurrent;
                ApplyBand();
                NeedUpdate();
                if (m_pManager != nullptr)
                    m_pManager->SendNotify(this, u"click_select_end");
            }
            break;
        case dui::UIEVENT_MOUSEMOVE:
            if (m_bPressed)
                m_bDragging = true;
            if (m_bDragging) {
                m_ptCurrent = event.ptMouse;
                // Dragging up and left works too: from 50, 80 to 20, 30 the band is 20, 30, 50,
                // 80.
                m_rcBand = dui::RECT{
                    std::min(m_ptStart.x, m_ptCurrent.x), std::min(m_ptStart.y, m_ptCurrent.y),
                    std::max(m_ptStart.x, m_ptCurrent.x), std::max(m_ptStart.y, m_ptCurrent.y)};
                NeedUpdate();
            }
            break;
        default:
            break;
    }
}

void CSelectPanelUI::ApplyBand() {
    // Only direct children: keys of a nested group keep their marks.
    for (int i = 0; i < GetCount(); ++i) {
        dui::CControlUI* child = GetItemAt(i);
        if (child == nullptr || dui::CDuiString(child->GetClass()) != u"DeviceKeyButton")
            continue;
        // Keys outside the band are unmarked, so each drag replaces the previous selection among
        // these children.
        if (auto* key = dynamic_cast<CDeviceKeyButtonUI*>(child))
            key->SetSelected(dui::CDuiRect(child->GetPos()).Intersect(m_rcBand));
    }
}

bool CSelectPanelUI::DoPaint(win::HDC hDC, const dui::RECT& rcPaint,
                             dui::CControlUI* pStopControl) {
    const bool more = CVerticalLayoutUI::DoPaint(hDC, rcPaint, pStopControl);
    if (m_bDragging) {
        // Drawn after the children so that the band lies on top; its alpha of 0x46 lets the keys
        // show through.
        dui::CRenderEngine::DrawColor(hDC, m_rcBand, 0x460099FF);
        dui::CRenderEngine::DrawRect(hDC, m_rcBand, 2, 0xFF00AEC7);
    }
    return more;
}

}  // namespace ui
