// Value types the main window keeps for its LED previews.
#pragma once

#include <vector>

#include "platform/dui/control.h"
#include "profile/profile_records.h"

namespace ui {
class CDeviceKeyButtonUI;
}

namespace app {

// One LED's colour in a software light frame.
struct LedColor {
    win::BYTE r = 0;
    win::BYTE g = 0;
    win::BYTE b = 0;
    friend bool operator==(const LedColor&, const LedColor&) = default;
};

// One device's preview: the LED controls of the layout (null where the layout lacks one), its
// software frame and its per-LED light-list entries.
struct DeviceLightPreview {
    std::vector<dui::CControlUI*> leds;
    // The same controls as key buttons (null where one is none), for previews painted every
    // light tick.
    std::vector<ui::CDeviceKeyButtonUI*> keyButtons;
    std::vector<LedColor> frame;
    std::vector<profile::LightListEntry> lightList;
};

}  // namespace app
