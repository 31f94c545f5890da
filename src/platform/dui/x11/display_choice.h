// Picks the display for the process: VELMO_DISPLAY=headless forces the headless one (with
// pixels); otherwise the X server named by DISPLAY, which must answer.
#pragma once

#include <memory>
#include <string>

#include "platform/dui/display.h"

namespace dui {

// Null when no X server can be used and headless was not asked for; *failure (may be null) then
// says in one line what failed and how to start the program instead.
[[nodiscard]] std::shared_ptr<Display> CreateDisplayForEnvironment(std::string* failure = nullptr);

// Program start: installs that display, the screen metrics it answers and, on X, the input
// settings backend. Answers the display, or null (nothing installed) as above.
std::shared_ptr<Display> InstallDisplayForEnvironment(std::string* failure = nullptr);

}  // namespace dui
