// The "msenter" / "msleave" notifications of the picture buttons that report the mouse coming
// and going.
#pragma once

#include "platform/dui/button.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/state_image.h"

namespace ui {

// Mouse enter or leave on a picture button: its hot state is set or cleared and the window is
// told ("msenter" / "msleave", not for a disabled button), before the button's base handling.
inline void NotifyHover(dui::CButtonUI& button, dui::UINT& uButtonState, const dui::TEventUI& event,
                        dui::CPaintManagerUI* pm) {
    dui::TrackHotState(button, uButtonState, event);
    if (pm == nullptr || !button.IsEnabled())
        return;
    pm->SendNotify(&button, event.Type == dui::UIEVENT_MOUSEENTER ? u"msenter" : u"msleave");
}

}  // namespace ui
