// How layouts create device pages: the library's control factory and the main window's
// control-creation callback.
#pragma once

#include "platform/dui/control.h"

namespace pages {

// Registers the bare page (tag "SorvanelUSBDevice") and the mouse-pad page (tag
// "SorvanelMousePadDevice") with the control factory; idempotent. Start-up calls it before the
// first layout is built.
void RegisterPageControls();

// A new page for the tags "SorvanelKeyboardDevice", "SorvanelMouseDevice" and
// "SorvanelMousePadDevice" (without case), null for any other tag. For the main window's
// control-creation callback.
[[nodiscard]] dui::CControlUI* CreatePageControl(dui::LPCTSTR tag);

}  // namespace pages
