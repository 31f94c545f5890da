// Saving what a window shows as a PNG, on any display that keeps window pictures.
#pragma once

#include "platform/dui/dui_string.h"
#include "platform/win/types.h"

namespace dui {

// False when the display keeps no picture of the window (not painted yet, or a display without
// pixels) or the file cannot be written.
bool SaveSnapshot(win::HWND hwnd, const CDuiString& path);

}  // namespace dui
