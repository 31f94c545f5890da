// The main window's LED previews: each preview control takes its LED's colour from the device's
// software frame. Controls are only told the colour; the window's repaint draws them.
#pragma once

#include <span>

#include "lighting/light_types.h"

namespace dui {
class CControlUI;
}
namespace ui {
class CDeviceKeyButtonUI;
}

namespace lighting {

// Key buttons (keyboard, hub): the light overlay of every visible button; null entries are
// skipped. True when any button's colour changed, i.e. a repaint would show something new.
bool PaintKeyButtonPreview(const LightFrame& frame,
                           std::span<ui::CDeviceKeyButtonUI* const> buttons);

// Plain LED controls (mouse, mouse pad, headset): changer colour and alpha of control i from
// LED i; with `visibleOnly` hidden controls are left as they are. True when any changed.
bool PaintChangerPreview(const LightFrame& frame, std::span<dui::CControlUI* const> controls,
                         bool visibleOnly);

}  // namespace lighting
