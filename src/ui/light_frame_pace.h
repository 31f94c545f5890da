// How often a light frame is pushed to a wired device: once per light tick (15.625 ms) rounded up
// to whole milliseconds. The light threads change a frame no more often, so a faster push only
// sends the same bytes again; shared by the main window's frame timers and the device entries.
#pragma once

#include "platform/win/types.h"

namespace ui {

constexpr win::UINT kLightFramePushMs = 16;

}  // namespace ui
