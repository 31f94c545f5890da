// The DPI step at which the main window is laid out on a monitor of a given size.
#pragma once

namespace app {

// 96, 144 or 192: 144 from 2176 pixels wide and more than 1350 high, 192 from more than 2900
// wide and 1800 high.
int DpiStepForMonitor(int width, int height);

}  // namespace app
