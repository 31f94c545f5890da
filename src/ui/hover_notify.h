// The "msenter" / "msleave" notifications of the picture buttons that report the mouse coming
// and going.
#pragma once

#include "platform/dui/button.h"
#include "platform/dui/paint_manager.h"

namespace ui {

// After the button's own enter/leave handling: tells the window, unless the button is disabled.
inline void NotifyHover(dui::CButtonUI& button, const dui::TEventUI& event,
                        dui::CPaintManagerUI* pm) {
    if (pm == nullptr || !button.IsEnabled())
        return;
    pm->SendNotify(&button, event.Type == dui::UIEVENT_MOUSEENTER ? u"msenter" : u"msleave");
}

}  // namespace ui
