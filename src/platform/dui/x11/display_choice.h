// Picks the display for the process: VELMO_DISPLAY=headless forces the headless one (with
// pixels); otherwise X11 when DISPLAY is set and the server answers, headless when not.
#pragma once

#include <memory>

#include "platform/dui/display.h"

namespace dui {

[[nodiscard]] std::shared_ptr<Display> CreateDisplayForEnvironment();

// Program start: installs that display, the screen metrics it answers and, on X, the input
// settings backend. Answers the display.
std::shared_ptr<Display> InstallDisplayForEnvironment();

}  // namespace dui
