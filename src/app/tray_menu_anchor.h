// Where the tray menu opens: beside the desktop panel (the taskbar) rather than under it.
#pragma once

#include "platform/win/types.h"

namespace app {

// The menu point and alignment as asked for (the cursor, opening right and below).
struct MenuAnchor {
    win::POINT point;
    win::DWORD alignment;
};

// Moves the anchor off a panel along the top, left, bottom or right edge of the screen (its
// rectangle in `panel`); an empty panel or one not at an edge leaves it as it is.
[[nodiscard]] MenuAnchor TrayMenuAnchor(MenuAnchor anchor, const win::RECT& panel);

// The panel of a monitor: the strip between the monitor's edge and its work area; empty when the
// work area fills the monitor.
[[nodiscard]] win::RECT PanelOfMonitor(const win::RECT& monitor, const win::RECT& work);

}  // namespace app
