// Where the main window's tool windows open: beside its right edge, below its title bar.
#pragma once

#include "platform/win/types.h"

namespace ui {

// Moves `window`, its size kept, so that its right edge lies 30 pixels (at 96 DPI, scaled by
// `dpi`) left of `owner`'s right edge and its top 60 pixels below `owner`'s top. `extraFlags` are
// added to the move (SWP_HIDEWINDOW before a modal run shows it).
void PlaceBesideOwner(win::HWND window, win::HWND owner, int dpi, win::UINT extraFlags = 0);

}  // namespace ui
