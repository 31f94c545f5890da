// Hover, context menu and activation of list rows.
#include "ui/hover_list_row.h"

#include "platform/dui/paint_manager.h"

namespace ui {

// Turns mouse and activation events of a list row into a hot flag for painting and into
// notifications to the window, sent only when the base class accepted the activation.
bool CHoverListRowUI::Activate() {
    if (!dui::CControlUI::Activate())
        return false;
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, u"itemactivate");
    return true;
}

void CHoverListRowUI::DoEvent(dui::TEventUI& event) {
    switch (event.Type) {
        case dui::UIEVENT_MOUSEENTER:
            if (IsEnabled()) {
                m_bHot = true;
                Invalidate();
            }
            return;
        case dui::UIEVENT_MOUSELEAVE:
            // Tests the flag rather than IsEnabled, so a row disabled while hot still loses its
            // highlight.
            if (m_bHot) {
                m_bHot = false;
                Invalidate();
            }
            return;
        case dui::UIEVENT_CONTEXTMENU:
            if (IsContextMenuUsed() && m_pManager != nullptr)
                m_pManager->SendNotify(this, dui::DUI_MSGTYPE_MENU, event.wParam, event.lParam);
            return;
        default:
            CListContainerElementUI::DoEvent(event);
    }
}

}  // namespace ui
